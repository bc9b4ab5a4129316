/*
 * Turns a copied DonneesExport into the bytes of one export format. produire() sends CSV and step
 * CSV to the text writers after a UTF-8 byte order mark, VCD to its writer, and PNG and SVG to
 * private painters that draw with peindreChronogramme() into an image or an SVG generator.
 * Encoders write through SortieAnnulable, an in-memory device that refuses writes after a
 * cancellation or a failed allocation, so a cancelled export stops soon and running out of memory
 * becomes a reason. The image allocator and the PNG encoder come from OutilsExport, filled with
 * the Qt defaults when empty.
 */
#include "images/export_chronogramme.h"

#include <QIODevice>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <new>

namespace moteur {

namespace {

// The bytes of an encoder, in memory: refuses every write once the export
// is cancelled (the encoder then gives up at once), and turns a lack of
// memory into a refused write rather than an exception through the
// encoder's C code.
class SortieAnnulable : public QIODevice
{
public:
    // Opened at construction so an encoder can write at once; bytes go into the caller's array,
    // which must outlive the device.
    SortieAnnulable(QByteArray &octets, const Avancement &avancement) : octets_(octets), avancement_(avancement)
    {
        open(QIODevice::WriteOnly);
    }
    bool memoireManquee() const { return memoireManquee_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Returning -1 is how QIODevice reports a failed write; once a write is refused, every later
    // one is refused too.
    qint64 writeData(const char *donnees, qint64 taille) override
    {
        if (avancement_.annule() || memoireManquee_)
            return -1;
        try {
            octets_.append(donnees, qsizetype(taille));
        } catch (const std::bad_alloc &) {
            memoireManquee_ = true;
            return -1;
        }
        return taille;
    }

private:
    QByteArray &octets_;
    const Avancement &avancement_;
    bool memoireManquee_ = false;
};

// Builds the three kinds of result: a reason with no bytes, a cancellation, or bytes; reussi()
// holds only for the last.
ResultatExport echec(const QString &raison)
{
    ResultatExport r;
    r.raison = raison;
    return r;
}

ResultatExport annule()
{
    ResultatExport r;
    r.annule = true;
    return r;
}

ResultatExport octets(QByteArray contenu)
{
    ResultatExport r;
    r.octets = std::move(contenu);
    return r;
}

QString memoireManquante()
{
    return QStringLiteral("mémoire insuffisante");
}

} // namespace

// Keeps the wanted scale when the longest scaled side fits. Otherwise the longest logical side is
// mapped to exactly COTE_MAX_PNG: 5000 × 1000 at 2.0 would be 10000 × 2000, so echelle = 8192 /
// 5000 = 1.6384 and the image is 8192 × 1638.
TaillePng taillePng(const QSize &taille, double echelleVoulue)
{
    // QSize times a double rounds each side to the nearest integer.
    const QSize voulue = taille * echelleVoulue;
    if (std::max(voulue.width(), voulue.height()) <= COTE_MAX_PNG)
        return {voulue, echelleVoulue, false};
    const double echelle = double(COTE_MAX_PNG) / double(std::max(taille.width(), taille.height()));
    const auto cote = [&](int logique) {
        // The 1e-9 stops a product that should be whole but lands just under it from losing a
        // pixel; the clamp keeps at least one pixel on a thin side and never passes the cap.
        return std::clamp(int(std::floor(double(logique) * echelle + 1e-9)), 1, COTE_MAX_PNG);
    };
    return {QSize(cote(taille.width()), cote(taille.height())), echelle, true};
}

// Empty steps are replaced by the static defaults so png() can call them without checking.
ProducteurExport::ProducteurExport(OutilsExport outils) : outils_(std::move(outils))
{
    if (!outils_.allouerImage)
        outils_.allouerImage = &ProducteurExport::allouerImageRgb32;
    if (!outils_.encoderPng)
        outils_.encoderPng = &ProducteurExport::encoderPngQt;
}

QImage ProducteurExport::allouerImageRgb32(const QSize &pixels)
{
    // Null, not an exception, when the memory cannot be had.
    return QImage(pixels, QImage::Format_RGB32);
}

bool ProducteurExport::encoderPngQt(const QImage &image, QIODevice &sortie, const Avancement &)
{
    QImageWriter ecrivain(&sortie, "png");
    return ecrivain.write(image);
}

ResultatExport ProducteurExport::produire(FormatExport format, const DonneesExport &d,
                                          const Avancement &avancement) const
{
    // A bad_alloc while building any format's text lands in the handler below, which reports a
    // cancellation instead if one was asked meanwhile.
    try {
        switch (format) {
        case FormatExport::Csv:
        case FormatExport::Pas: {
            // Spreadsheets read the accents as UTF-8 only after the mark.
            std::string t = BOM_UTF8;
            if (d.debutExecutionNs)
                t += ligneDebutExecution(*d.debutExecutionNs, d.origineProgrammeNs, d.csv) + "\r\n";
            t += format == FormatExport::Csv
                     ? texteCsv(d.historique, d.plage, d.peinture.origineNs, d.csv, d.aiguilleCsv, avancement)
                     : texteCsvPas(d.historique, d.plage, d.peinture.origineNs, d.csv, avancement);
            // A cancellation seen once the text is built discards it, so partial text is never
            // returned as bytes.
            return avancement.annule() ? annule() : octets(QByteArray::fromStdString(t));
        }
        case FormatExport::Vcd: {
            const std::string t = texteVcd(d.historique, d.plage, d.peinture.origineNs, d.commentaireVcd, avancement);
            return avancement.annule() ? annule() : octets(QByteArray::fromStdString(t));
        }
        case FormatExport::Png:
            return png(d, avancement);
        case FormatExport::Svg:
            return svg(d, avancement);
        case FormatExport::Xlsx:
            // The workbook falls to the unknown-format failure below.
            break;
        }
    } catch (const std::bad_alloc &) {
        return avancement.annule() ? annule() : echec(memoireManquante());
    }
    return echec(QStringLiteral("format inconnu"));
}

// Allocates the canvas at taillePng()'s size, paints with the first half of the progress, then
// encodes into memory with progress unmeasured. The inner scope frees the image and painter before
// the bytes are returned.
ResultatExport ProducteurExport::png(const DonneesExport &d, const Avancement &avancement) const
{
    const TaillePng t = taillePng(d.taille, d.echellePng);
    QByteArray contenu;
    {
        QImage image = outils_.allouerImage(t.pixels);
        // The size check also rejects an injected allocator that hands back an image of the wrong
        // size.
        if (image.isNull() || image.size() != t.pixels)
            return echec(QStringLiteral("mémoire insuffisante pour une image de %1 × %2 pixels")
                             .arg(t.pixels.width())
                             .arg(t.pixels.height()));
        // The ratio lets the painting use the logical pixels of d.taille while the image holds
        // t.pixels.
        image.setDevicePixelRatio(t.echelle);
        QPainter p;
        if (!p.begin(&image))
            return echec(QStringLiteral("l'image n'a pas pu être dessinée"));
        p.setRenderHint(QPainter::Antialiasing);
        OptionsPeinture options = d.peinture;
        // Painting reports into 0 to 0.5 of the whole progress.
        const Avancement dessin = avancement.partie(0.0, 0.5);
        options.avancement = &dessin;
        peindreChronogramme(p, d.taille, d.historique, d.vue, options);
        if (!p.end())
            return echec(QStringLiteral("l'image n'a pas pu être dessinée"));
        if (avancement.annule())
            return annule();

        // How far the compression is is not known: the bytes come out as
        // they will.
        avancement.sansMesure();
        SortieAnnulable sortie(contenu, avancement);
        const bool encodee = outils_.encoderPng(image, sortie, avancement);
        // Cancellation is checked before memory and failure, so a cancelled export whose writes
        // were refused is not reported as failed.
        if (avancement.annule())
            return annule();
        if (sortie.memoireManquee())
            return echec(QStringLiteral("mémoire insuffisante pour l'image compressée"));
        // Empty content counts as a failure even when the encoder returned true.
        if (!encodee || contenu.isEmpty())
            return echec(QStringLiteral("la compression de l'image PNG a échoué"));
    }
    // Progress reaches 1.0 only on success.
    avancement.signaler(1.0);
    return octets(std::move(contenu));
}

// Paints straight into an SVG generator writing through SortieAnnulable; unlike png(), the
// painting gets the whole progress range.
ResultatExport ProducteurExport::svg(const DonneesExport &d, const Avancement &avancement) const
{
    QByteArray contenu;
    {
        SortieAnnulable sortie(contenu, avancement);
        QSvgGenerator svg;
        svg.setOutputDevice(&sortie);
        svg.setSize(d.taille);
        // The view box matches the size, so one SVG unit is one logical pixel.
        svg.setViewBox(QRect(QPoint(0, 0), d.taille));
        svg.setTitle(QStringLiteral("Chronogramme"));
        svg.setDescription(d.peinture.entete);
        QPainter p;
        if (!p.begin(&svg))
            return echec(QStringLiteral("le dessin vectoriel n'a pas pu commencer"));
        OptionsPeinture options = d.peinture;
        options.avancement = &avancement;
        peindreChronogramme(p, d.taille, d.historique, d.vue, options);
        // The result of end() is kept but judged only after cancellation and memory, in the same
        // order as png().
        const bool fini = p.end();
        if (avancement.annule())
            return annule();
        if (sortie.memoireManquee())
            return echec(memoireManquante());
        if (!fini || contenu.isEmpty())
            return echec(QStringLiteral("le dessin vectoriel n'a pas pu être terminé"));
    }
    return octets(std::move(contenu));
}

} // namespace moteur
