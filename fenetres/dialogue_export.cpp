/*
 * Sets up a non-native save dialog with the formats' filters, then turns its accepted selection
 * into a path whose suffix matches the chosen filter's format. preparerDialogueExport comes before
 * the dialog runs, and cheminExport only after it is accepted.
 */
#include "fenetres/dialogue_export.h"

#include "fenetres/commun.h"

#include <QFileDialog>
#include <QFileInfo>

namespace moteur {

void preparerDialogueExport(QFileDialog &dialogue, const QStringList &filtres)
{
    dialogue.setObjectName(QStringLiteral("dialogueExport"));
    appliquerApparenceFenetre(&dialogue);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    dialogue.setNameFilters(filtres);
}

QString cheminExport(const QFileDialog &dialogue, FormatExport *format)
{
    *format = formatDuFiltre(dialogue.selectedNameFilter()).value_or(FormatExport::Png);
    QString chemin = dialogue.selectedFiles().constFirst();
    // A suffix that differs only in case is kept as typed.
    if (QFileInfo(chemin).suffix().compare(suffixeExport(*format), Qt::CaseInsensitive) != 0)
        chemin += QLatin1Char('.') + suffixeExport(*format);
    return chemin;
}

} // namespace moteur
