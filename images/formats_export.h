#pragma once
// The timing diagram's export formats, as a table: the name filter the
// export dialog shows for each and the suffix its files take.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace moteur {

enum class FormatExport { Png, Svg, Csv, Vcd };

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

} // namespace moteur
