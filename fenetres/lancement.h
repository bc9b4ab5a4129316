#pragma once
// Start-up: the command line, the choice and opening of the port back end,
// and the French message when the chosen port cannot be opened.

#include "fenetres/banc/banc_simule.h"
#include "fenetres/form1/form1.h"
#include "port/choix.h"
#include "port/port.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace moteur {

struct OptionsLancement
{
    ChoixPort choix;
    bool trace = false;
};

// Reads the command line. Returns nullopt with `erreur` set for a bad
// --port value; --help and --version print and exit as usual.
std::optional<OptionsLancement> lireOptions(const QStringList &arguments, QString *erreur);

// What the user reads when `nom` cannot be opened: the device, the system's
// reason and what to do about it.
QString messageEchecOuverture(const QString &nom, ErreurPort erreur, const QString &raison);

// Asks whether to go on with the simulated register after a failed opening;
// the default shows a message box.
using ProposerSimulation = std::function<bool(const QString &message)>;
bool proposerSimulationBoite(const QString &message);

// The opened back end for `choix`. When it cannot be opened nothing is
// written anywhere, `proposer` is asked, and the simulated register comes
// back if the user accepts; nullptr when the user prefers to quit.
std::unique_ptr<DorsalPort> ouvrirDorsal(std::unique_ptr<DorsalPort> dorsal,
                                         const ProposerSimulation &proposer = proposerSimulationBoite);

// The windows of the start: the main window, shown, and beside it the
// simulated bench when `dorsal` is the simulated register (a real port has
// the real bench on the desk). The bench view does not take the focus.
struct FenetresDemarrage
{
    std::unique_ptr<Form1> form1;
    std::unique_ptr<BancSimule> banc;
};
FenetresDemarrage ouvrirFenetres(DorsalPort *dorsal);

} // namespace moteur
