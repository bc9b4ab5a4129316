#include "images/polices.h"
#include "images/chronogramme_geometrie.h"
#include "images/export_chronogramme.h"
#include "modele/enregistreur.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QtTest>

#include <atomic>

using namespace moteur;

namespace {

constexpr std::int64_t MS = 1'000'000;
constexpr std::int64_t ORIGINE = 1'000'000 * MS;

// Wave drive at 30 ms a step, 10 cycles: the needle swings and steps are lost.
struct Enregistrement
{
    Enregistrement() : enregistreur(journal, nullptr, {}, ORIGINE)
    {
        int ms = 10;
        for (int cycle = 0; cycle < 10; ++cycle) {
            for (std::uint8_t octet : {2, 4, 3, 12}) {
                journal.consigner(octet, ORIGINE + ms * MS);
                ms += 30;
            }
        }
        journal.consigner(0, ORIGINE + ms * MS);
        enregistreur.avancerJusqua(ORIGINE + (ms + 500) * MS);
    }
    const HistoriqueChronogramme &h() const { return enregistreur.historique(); }

    JournalEcritures journal{4096};
    EnregistreurChronogramme enregistreur;
};

QImage peindre(const HistoriqueChronogramme &h, QSize taille, const VueTemps &vue)
{
    QImage image(taille, QImage::Format_RGB32);
    OptionsPeinture options;
    options.origineNs = ORIGINE;
    QPainter p(&image);
    peindreChronogramme(p, taille, h, vue, options);
    return image;
}

DonneesExport donnees(const HistoriqueChronogramme &h, QSize taille)
{
    DonneesExport d;
    d.plage = {h.debutNs, h.finNs};
    d.historique = extraitHistorique(h, d.plage.debutNs, d.plage.finNs);
    d.taille = taille;
    d.vue = VueTemps::ajustee(millisecondesDepuis(h.debutNs, ORIGINE), millisecondesDepuis(h.finNs, ORIGINE),
                              taille.width() - chronogramme::largeurEtiquettes);
    d.peinture.origineNs = ORIGINE;
    d.peinture.entete = QStringLiteral("essai");
    return d;
}

} // namespace

class TestExportChronogramme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void extraitPeintPareil();
    void taillePngBornee_data();
    void taillePngBornee();
    void pngALaTailleDite();
    void annuleSansOctets_data();
    void annuleSansOctets();
    void formats();
};

void TestExportChronogramme::initTestCase()
{
    // The program's fonts, as at start; pictures set every attribute of theirs.
    installerSubstitutionsPolices();
    QGuiApplication::setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
}

// The copy of the visible span paints what the whole history paints there:
// the traces, the needle and the lost steps.
void TestExportChronogramme::extraitPeintPareil()
{
    const Enregistrement e;
    QVERIFY(e.h().pertes.taille() > 0);
    const QSize taille(700, 400);
    VueTemps vue;
    vue.debutMs = 400;
    vue.msParPixel = 0.5;
    const double largeur = taille.width() - chronogramme::largeurEtiquettes;
    const HistoriqueChronogramme copie = extraitHistorique(e.h(), instantDe(vue.debutMs, ORIGINE),
                                                           instantDe(vue.finMs(largeur), ORIGINE));
    QVERIFY(copie.points.taille() < e.h().points.taille());
    QVERIFY(copie.aiguille.taille() < e.h().aiguille.taille());
    QCOMPARE(peindre(copie, taille, vue), peindre(e.h(), taille, vue));
}

void TestExportChronogramme::taillePngBornee_data()
{
    QTest::addColumn<QSize>("vue");
    QTest::addColumn<double>("echelle");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("reduite");
    QTest::newRow("fenêtre") << QSize(888, 470) << 2.0 << QSize(1776, 940) << false;
    QTest::newRow("juste à la borne") << QSize(4096, 300) << 2.0 << QSize(8192, 600) << false;
    QTest::newRow("8000 de large") << QSize(8000, 500) << 2.0 << QSize(8192, 512) << true;
    QTest::newRow("8000 × 8000") << QSize(8000, 8000) << 2.0 << QSize(8192, 8192) << true;
    QTest::newRow("haute, écran à 1,5") << QSize(600, 7000) << 3.0 << QSize(702, 8192) << true;
}

void TestExportChronogramme::taillePngBornee()
{
    QFETCH(QSize, vue);
    QFETCH(double, echelle);
    QFETCH(QSize, pixels);
    QFETCH(bool, reduite);
    const TaillePng t = taillePng(vue, echelle);
    QCOMPARE(t.pixels, pixels);
    QCOMPARE(t.reduite, reduite);
    QVERIFY(std::max(t.pixels.width(), t.pixels.height()) <= COTE_MAX_PNG);
    QVERIFY(std::abs(t.echelle * std::max(vue.width(), vue.height()) - std::max(t.pixels.width(), t.pixels.height()))
            < 1.0);
}

// The PNG made is the size the dialog announces, and what the view shows.
void TestExportChronogramme::pngALaTailleDite()
{
    const Enregistrement e;
    DonneesExport d = donnees(e.h(), QSize(5000, 300));
    const ResultatExport r = ProducteurExport().produire(FormatExport::Png, d);
    QVERIFY2(r.reussi(), qPrintable(r.raison));
    const QImage image = QImage::fromData(r.octets, "PNG");
    QCOMPARE(image.size(), taillePng(d.taille, d.echellePng).pixels);
    QCOMPARE(image.width(), COTE_MAX_PNG);
    // Painted, not left blank: the ground, the texts and the traces.
    QSet<QRgb> couleurs;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            couleurs.insert(image.pixel(x, y));
    }
    QVERIFY(couleurs.size() > 3);
}

void TestExportChronogramme::annuleSansOctets_data()
{
    QTest::addColumn<int>("format");
    for (const DescriptionFormat &f : formatsExport())
        QTest::newRow(qPrintable(f.suffixe)) << int(f.format);
}

// Cancelled before it starts, an export of each format gives no bytes and
// no reason: the thread has nothing to write.
void TestExportChronogramme::annuleSansOctets()
{
    QFETCH(int, format);
    const Enregistrement e;
    std::atomic<bool> annule{true};
    bool encodeur = false;
    OutilsExport outils;
    outils.encoderPng = [&](const QImage &image, QIODevice &sortie, const Avancement &a) {
        encodeur = true;
        return ProducteurExport::encoderPngQt(image, sortie, a);
    };
    const ResultatExport r = ProducteurExport(outils).produire(FormatExport(format), donnees(e.h(), QSize(900, 400)),
                                                               Avancement(&annule, {}));
    QVERIFY(r.annule);
    QVERIFY(!r.reussi());
    QVERIFY(r.octets.isEmpty());
    QVERIFY(r.raison.isEmpty());
    QVERIFY(!encodeur); // stopped before the compression
}

// The table of the dialog: a filter per format, each read back as its
// format, with its suffix.
void TestExportChronogramme::formats()
{
    QCOMPARE(filtresExport(), (QStringList{"Image PNG (*.png)", "Image vectorielle SVG (*.svg)", "Tableau CSV (*.csv)",
                                           "Chronogramme VCD (*.vcd)"}));
    const QStringList suffixes{"png", "svg", "csv", "vcd"};
    for (const DescriptionFormat &f : formatsExport()) {
        QCOMPARE(formatDuFiltre(f.filtre), f.format);
        QVERIFY(f.filtre.contains(QStringLiteral("*.") + suffixeExport(f.format)));
        QCOMPARE(suffixeExport(f.format), suffixes.at(int(f.format)));
    }
    QVERIFY(!formatDuFiltre(QStringLiteral("Tous les fichiers (*)")).has_value());
}

QTEST_MAIN(TestExportChronogramme)
#include "test_export_chronogramme.moc"
