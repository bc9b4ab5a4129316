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
    if (QFileInfo(chemin).suffix().compare(suffixeExport(*format), Qt::CaseInsensitive) != 0)
        chemin += QLatin1Char('.') + suffixeExport(*format);
    return chemin;
}

bool demanderRemplacement(QWidget *parent, const QString &titre, const QString &chemin)
{
    return boiteMessage(parent, QMessageBox::Question, titre,
                        QStringLiteral("Le fichier « %1 » existe déjà. Voulez-vous le remplacer ?")
                            .arg(QFileInfo(chemin).fileName()),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace moteur
