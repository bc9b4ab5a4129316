#pragma once
// Start-up: the choice and opening of the port back end, the offer of the
// simulated register when it cannot be opened, the windows of the start and
// the end on a signal.

#include "fenetres/banc/banc_simule.h"
#include "fenetres/form1/form1.h"
#include "port/port.h"
#include "port_serie/dorsal_firmata.h"
#include "port_serie/firmata.h"
#include "texte/options.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCoreApplication;
class QTranslator;

namespace moteur {

class GardienSignaux;
class ReveilJournal;

// Qt's own texts (standard buttons, the text boxes' context menu) in the
// user's language: the system's qtbase_<langue> catalogue, installed on
// `application`, which owns it. The windows stay laid out left to right
// whatever the language. nullptr when no catalogue fits `locale`.
QTranslator *installerTraductionsQt(QCoreApplication &application, const QLocale &locale = QLocale::system());

// The back end the options ask for, not yet opened; except that --port
// auto without a parallel port opens the first board with an Arduino USB
// identity that answers in Firmata, and gives it opened. The boards are
// made with `interruption`, which cuts their opening short.
std::unique_ptr<DorsalPort> creerDorsalLancement(const OptionsLancement &options,
                                                 std::shared_ptr<const Interruption> interruption = nullptr);

// Asks whether to go on with the simulated register after a failed opening;
// the default shows a message box.
using ProposerSimulation = std::function<bool(const QString &message)>;
bool proposerSimulationBoite(const QString &message);

// The opened back end for `choix`. When it cannot be opened nothing is
// written anywhere, `proposer` is asked (with the board's message for a
// board), and the simulated register comes back if the user accepts;
// nullptr when the user prefers to quit.
std::unique_ptr<DorsalPort> ouvrirDorsal(std::unique_ptr<DorsalPort> dorsal,
                                         const ProposerSimulation &proposer = proposerSimulationBoite);

// The same for the options at start-up, before any window: the back end is
// made and opened on a thread of its own (a board takes up to 5 s) while
// the event loop runs, so that an end signal of `signaux` (SIGTERM, SIGINT,
// SIGHUP) cuts the wait short. Then nothing is written anywhere, what was
// opened is let go, `finParSignal` is set and nullptr returned.
std::unique_ptr<DorsalPort> ouvrirDorsalLancement(const OptionsLancement &options, GardienSignaux &signaux,
                                                  bool &finParSignal,
                                                  const ProposerSimulation &proposer = proposerSimulationBoite);

// The windows of the start: the main window, shown, and beside it the
// simulated bench when `dorsal` is the simulated register (a real port has
// the real bench on the desk). The bench view does not take the focus; its
// "Utiliser une carte…" connects a board with the pins of `broches`. Its
// "Disposer les fenêtres", and Ctrl+D in any window, lay the windows out.
// `origineNs` is the zero of the timing diagram's axis, --trace's.
struct FenetresDemarrage
{
    std::unique_ptr<Form1> form1;
    std::unique_ptr<BancSimule> banc;
};
FenetresDemarrage ouvrirFenetres(DorsalPort *dorsal, std::int64_t origineNs, ReveilJournal *reveil = nullptr,
                                 const Broches &broches = BROCHES_PAR_DEFAUT);

// How the start's windows share a screen of available area `ecran`: the main
// window maximised when its layout's size does not fit; the bench view's
// client area beside it, null when it opens minimised.
struct DispositionDemarrage
{
    bool principaleAgrandie = false;
    QRect banc;
};
DispositionDemarrage disposerFenetres(const QRect &ecran);

// An end signal (SIGTERM, SIGINT, SIGHUP): a run in progress stops as on
// Escape, 0 written, then the program ends; at rest it ends at once without
// a write, as "Quitter" does.
void terminerSurSignal(Form1 &form1);

} // namespace moteur
