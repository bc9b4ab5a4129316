#pragma once
// "Utiliser une carte…": the serial ports listed for the user to pick the
// board, and the switch from the simulated register to that board.

#include "port/port.h"
#include "port_serie/cartes.h"
#include "port_serie/dorsal_firmata.h"
#include "port_serie/firmata.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace moteur {

class BancSimule;
class Form1;

class ChoixCarte : public QDialog
{
    Q_OBJECT
public:
    using Lister = std::function<std::vector<PortSerie>()>;
    explicit ChoixCarte(Lister lister = portsSerie, QWidget *parent = nullptr);

    // The device of the port chosen, "" when none is.
    std::string chemin() const;

    // Lists the ports again (a board plugged in meanwhile); the boards with
    // an Arduino identity come first, the first one chosen. A port without
    // one is never chosen for the user: it may be the machine's console or
    // another device that opening would restart.
    void actualiser();

private:
    Lister lister_;
    std::vector<PortSerie> ports_;
    QTreeWidget *liste_ = nullptr;
    QLabel *vide_ = nullptr;
    QPushButton *connecter_ = nullptr;
};

// Makes the board of `fabrique` (given the interruption of its opening)
// the back end in place of the current one, when no run is in progress. It
// opens on a thread of its own behind a progress dialog, whose "Annuler"
// lets it go with nothing written; the windows go on meanwhile. Once open,
// what start-up does for the main window, and the bench view says which
// board drives the lines. On failure the current back end stays, and
// `signaler` gets the French message. False when nothing changed.
using FabriqueCarteInterruptible
    = std::function<std::unique_ptr<DorsalPort>(const std::shared_ptr<const Interruption> &interruption)>;
bool brancherCarte(Form1 &form1, BancSimule &banc, const FabriqueCarteInterruptible &fabrique,
                   const std::function<void(const QString &)> &signaler);

// The bench view's button: asks for a port with ChoixCarte, then connects
// the board on it with the pins of `broches`.
void relierChoixCarte(Form1 &form1, BancSimule &banc, const Broches &broches);

} // namespace moteur
