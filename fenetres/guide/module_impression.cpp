/*
 * Implements the printing module's entry table. moteur_module hands out TABLE only when the
 * caller's version string equals MOTEUR_VERSION. The table's single function asks for a printer
 * and paints one job with the caller's painter callback.
 */
#include "fenetres/guide/module_impression.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cstring>

namespace {

using moteur::ModuleImpression;

ModuleImpression::Resultat imprimer(QWidget *parent, const QString &document, const QString &titreDialogue,
                                    const std::function<void(QDialog &)> &habiller,
                                    const std::function<void(QPainter &, QPagedPaintDevice &)> &peindre)
{
    QPrinter imprimante(QPrinter::HighResolution);
    // With an A4 portrait layout, zero margins and full-page mode, peindre gets the whole sheet,
    // with its origin at the paper's corner.
    imprimante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    imprimante.setFullPage(true);
    imprimante.setDocName(document);
    QPrintDialog dialogue(&imprimante, parent);
    dialogue.setWindowTitle(titreDialogue);
    if (habiller)
        habiller(dialogue);
    // When the dialog is cancelled, nothing is painted.
    if (dialogue.exec() != QDialog::Accepted)
        return ModuleImpression::Resultat::Annule;
    QPainter p;
    // If begin fails, peindre is never called.
    if (!p.begin(&imprimante))
        return ModuleImpression::Resultat::EchecDebut;
    peindre(p, imprimante);
    p.end();
    return ModuleImpression::Resultat::Imprime;
}

const ModuleImpression TABLE = {&imprimer};

} // namespace

// A null version or a different version returns null, so the module is refused instead of used;
// the null test keeps strcmp from reading a null pointer.
extern "C" __attribute__((visibility("default"))) const void *moteur_module(const char *version)
{
    return version && std::strcmp(version, MOTEUR_VERSION) == 0 ? &TABLE : nullptr;
}
