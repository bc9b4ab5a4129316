#pragma once
// The timing diagram's export formats, as a table: the name filter the
// export dialog shows for each and the suffix its files take; and which one
// a typed file name asks for.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace moteur {

enum class FormatExport { Png, Svg, Csv, Vcd, Xlsx, Pas };

struct DescriptionFormat
{
    FormatExport format;
    QString filtre;  // in the export dialog
    QString suffixe; // without the dot
};

// In the dialog's order, PNG first.
const std::vector<DescriptionFormat> &formatsExport();
QStringList filtresExport();
// The format of one of filtresExport(), none for another text.
std::optional<FormatExport> formatDuFiltre(const QString &filtre);
QString suffixeExport(FormatExport format);

struct CheminExport
{
    QString chemin;
    FormatExport format;
};
// The file and format for a name typed under the filter of `filtre`: a
// suffix that names a known format chooses it (essai.svg under the PNG
// filter is an SVG), the filter's own format first; any other name takes
// the filter's suffix.
CheminExport cheminExport(const QString &saisi, FormatExport filtre);

} // namespace moteur
