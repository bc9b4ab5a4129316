#pragma once
// What the windows' export dialogs share: our own save dialog in the
// program's look with the formats' filters, the chosen file with its
// format's suffix, and the question before a file is replaced.

#include "images/formats_export.h"

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace moteur {

// A save dialog of ours (so that a window can add its own choices), which
// leaves the replacement to be asked once the suffix is known.
void preparerDialogueExport(QFileDialog &dialogue, const QStringList &filtres);
// The file chosen in an accepted dialog, given the suffix of the format of
// its filter when it has another; `format` gets that format.
QString cheminExport(const QFileDialog &dialogue, FormatExport *format);

} // namespace moteur
