#pragma once
// The command line and what start-up says before any window: --help,
// --version, the options, and the French message when there is no display.

#include "port/choix.h"
#include "port_serie/firmata.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace moteur {

struct OptionsLancement
{
    ChoixPort choix;
    bool trace = false;
    // The board's pins for D0 to D3 (--broches).
    Broches broches = BROCHES_PAR_DEFAUT;
};

// --help and --version, found before the toolkit starts, so that they work
// without a display.
enum class DemandeImmediate { Aide, Version };
std::optional<DemandeImmediate> demandeImmediate(const QStringList &arguments);
QString texteAide(const QString &programme);
QString texteVersion(const QString &programme);

// Reads the command line (the toolkit's own options already taken out).
// Returns nullopt with a French `erreur` for an unknown option or argument,
// a bad --port or --broches value, or --broches without a board.
std::optional<OptionsLancement> lireOptions(const QStringList &arguments, QString *erreur);

// For the length of the toolkit's start: its messages are held back, and if
// it cannot start (no display) a French message replaces its own and the
// program ends with status 1 instead of aborting.
class GardeDemarrage
{
public:
    GardeDemarrage();
    ~GardeDemarrage();
    GardeDemarrage(const GardeDemarrage &) = delete;
    GardeDemarrage &operator=(const GardeDemarrage &) = delete;
};
QString messageSansAffichage();

} // namespace moteur
