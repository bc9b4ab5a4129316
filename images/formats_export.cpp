/*
 * Each export format is tied to its dialog filter and file suffix by one static table, and every
 * lookup scans that table in order. cheminExport picks the format for a typed name: the filter's
 * own suffix first, then any suffix in the table, else the filter's suffix is appended.
 */
#include "images/formats_export.h"

#include <QFileInfo>

namespace moteur {

const std::vector<DescriptionFormat> &formatsExport()
{
    // Built on the first call and kept. Csv and Pas share "csv", so a scan by suffix meets Csv
    // first.
    static const std::vector<DescriptionFormat> table = {
        {FormatExport::Png, QStringLiteral("Image PNG (*.png)"), QStringLiteral("png")},
        {FormatExport::Svg, QStringLiteral("Image vectorielle SVG (*.svg)"), QStringLiteral("svg")},
        {FormatExport::Csv, QStringLiteral("Tableau CSV (*.csv)"), QStringLiteral("csv")},
        {FormatExport::Pas, QStringLiteral("Table des pas CSV (*.csv)"), QStringLiteral("csv")},
        {FormatExport::Vcd, QStringLiteral("Chronogramme VCD (*.vcd)"), QStringLiteral("vcd")},
        {FormatExport::Xlsx, QStringLiteral("Classeur XLSX (*.xlsx)"), QStringLiteral("xlsx")},
    };
    return table;
}

QStringList filtresExport()
{
    QStringList filtres;
    for (const DescriptionFormat &d : formatsExport())
        filtres << d.filtre;
    return filtres;
}

std::optional<FormatExport> formatDuFiltre(const QString &filtre)
{
    for (const DescriptionFormat &d : formatsExport()) {
        if (d.filtre == filtre)
            return d.format;
    }
    return std::nullopt;
}

QString suffixeExport(FormatExport format)
{
    for (const DescriptionFormat &d : formatsExport()) {
        if (d.format == format)
            return d.suffixe;
    }
    // Empty for a format missing from the table.
    return {};
}

CheminExport cheminExport(const QString &saisi, FormatExport filtre)
{
    const QString suffixe = QFileInfo(saisi).suffix();
    // Case-insensitive, so "essai.SVG" names SVG.
    const auto nomme = [&](FormatExport f) { return suffixe.compare(suffixeExport(f), Qt::CaseInsensitive) == 0; };
    // Tried before the loop so that "x.csv" under the Pas filter stays Pas, not the table's first
    // csv, Csv.
    if (nomme(filtre))
        return {saisi, filtre};
    for (const DescriptionFormat &d : formatsExport()) {
        if (nomme(d.format))
            return {saisi, d.format};
    }
    // Under PNG, "essai" becomes "essai.png" and "essai.txt" becomes "essai.txt.png".
    return {saisi + QLatin1Char('.') + suffixeExport(filtre), filtre};
}

} // namespace moteur
