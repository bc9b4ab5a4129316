#pragma once
// The bytes of a timing diagram export, in each format, made from a copy of
// what is exported, so that another thread makes them while the recording
// goes on: CSV and VCD from the model's writers, PNG and SVG painted by
// peindreChronogramme(). Each step is checked (the image's memory, the
// painter, the encoding, the bytes' memory); a step that fails gives a
// French reason and no bytes.

#include "images/chronogramme.h"
#include "images/formats_export.h"
#include "modele/avancement.h"
#include "modele/exports.h"
#include "modele/historique.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QIODevice;

namespace moteur {

// What is exported, copied on the interface thread.
struct DonneesExport
{
    HistoriqueChronogramme historique{CapacitesHistorique{1, 1, 1}}; // extraitHistorique() of the span
    PlageExport plage;                                               // CSV and VCD: the writes of this span
    VueTemps vue;                                                    // PNG and SVG: what they show
    QSize taille;                                                    // of the view, in logical pixels
    double echellePng = 2.0;                                         // image pixels to a logical pixel, wanted
    OptionsPeinture peinture;                                        // header, needle, the axis's zero
    FormatCsv csv;
    bool aiguilleCsv = true;    // false on a real port: the needle's column stays empty
    std::string commentaireVcd; // ASCII
    // A run's export, whose times count from its first write: that write's
    // time, said in the CSV's first line, and the program's start.
    std::optional<std::int64_t> debutExecutionNs;
    std::int64_t origineProgrammeNs = 0;
};

// A PNG's longest side at most: 256 MiB of image, whatever the view's size.
constexpr int COTE_MAX_PNG = 8192;

struct TaillePng
{
    QSize pixels;
    double echelle = 1.0; // image pixels to a logical pixel
    bool reduite = false; // below the scale wanted, to keep within COTE_MAX_PNG
};
// The PNG of a view of `taille` logical pixels at `echelleVoulue`, scaled
// down when its longest side would pass COTE_MAX_PNG.
TaillePng taillePng(const QSize &taille, double echelleVoulue);

// The steps a test replaces to make them fail; empty: the program's own.
struct OutilsExport
{
    // The PNG's canvas, RGB32; a null image when memory runs short.
    std::function<QImage(const QSize &pixels)> allouerImage;
    // Encodes `image` as PNG into `sortie`, which refuses every write once
    // the export is cancelled; false when it failed.
    std::function<bool(const QImage &image, QIODevice &sortie, const Avancement &avancement)> encoderPng;
};

struct ResultatExport
{
    QByteArray octets;
    QString raison;      // why it failed, in French; empty when made or cancelled
    bool annule = false; // stopped on request: no bytes

    bool reussi() const { return !annule && raison.isEmpty(); }
};

class ProducteurExport
{
public:
    explicit ProducteurExport(OutilsExport outils = {});

    // The file's content in `format`; `avancement` is asked in the loops.
    // A CSV opens with the UTF-8 byte order mark. Not the workbook, which
    // ecrireClasseur() writes to its file itself.
    ResultatExport produire(FormatExport format, const DonneesExport &donnees, const Avancement &avancement = {}) const;

    static QImage allouerImageRgb32(const QSize &pixels);
    static bool encoderPngQt(const QImage &image, QIODevice &sortie, const Avancement &avancement);

private:
    ResultatExport png(const DonneesExport &donnees, const Avancement &avancement) const;
    ResultatExport svg(const DonneesExport &donnees, const Avancement &avancement) const;

    OutilsExport outils_;
};

} // namespace moteur
