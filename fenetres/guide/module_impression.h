#pragma once
// Printing as a module of its own (moteur-impression): the program loads it,
// and Qt Print Support with it, when a worksheet is first printed.

#include <functional>

class QDialog;
class QPagedPaintDevice;
class QPainter;
class QString;
class QWidget;

namespace moteur {

struct ModuleImpression
{
    enum class Resultat {
        Imprime,
        Annule,    // the dialog was closed without printing
        EchecDebut // the printer refused to begin
    };
    // Asks for the printer in a dialog over `parent` (its title
    // `titreDialogue`, dressed by `habiller`), then paints the job `document`
    // on full A4 pages, portrait, with `peindre`.
    Resultat (*imprimer)(QWidget *parent, const QString &document, const QString &titreDialogue,
                         const std::function<void(QDialog &)> &habiller,
                         const std::function<void(QPainter &, QPagedPaintDevice &)> &peindre);
};

} // namespace moteur
