#pragma once
// Access to the data register of the parallel port. Every read and write of
// the program goes through the functions below, which forward to the one back
// end chosen at start-up (simulated register, Linux ppdev, Windows driver DLL).
// No Qt here: this folder also builds alone for the Windows cross-compiler.

#include "port/journal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace moteur {

// Data register of the first parallel port; the only address ever used.
inline constexpr std::uint32_t ADRESSE_PORT = 0x378;

// What went wrong with a back end, independent of the operating system.
enum class ErreurPort {
    AucuneErreur,
    PeripheriqueIntrouvable, // no such device / library
    PermissionRefusee,       // the user may not open the device
    PortOccupe,              // another program holds the port
    DelaiDepasse,            // the claim did not come in time
    ErreurEntreeSortie,      // a read or a write failed
    PeripheriqueNonOuvert,   // used before being opened
    AdresseNonGeree,         // an address other than ADRESSE_PORT
    ReponseInattendue,       // the device answered nothing, or not what was expected
    BrocheAbsente,           // a board without one of the pins asked for as an output
    ErreurInconnue
};

// Short French wording of an error kind, for messages.
std::string texteErreur(ErreurPort erreur);

class EcritureConfiee;

// One way of reaching the data register.
class DorsalPort
{
public:
    virtual ~DorsalPort();

    // What the user would call it: "/dev/parport0", "registre simulé"...
    virtual std::string nom() const = 0;
    // True for the simulated register (nothing on the desk moves).
    virtual bool estSimule() const { return false; }

    virtual bool ouvrir() = 0;
    virtual bool lireDonnees(std::uint8_t &octet) = 0;
    virtual bool ecrireDonnees(std::uint8_t octet) = 0;
    // A back end whose writes may wait on its device hands them to a thread
    // of its own here, without waiting: the port's lock is held (so writes
    // keep their order) and the write is waited for after it is released
    // (ecriture_confiee.h). nullptr: the write is made by ecrireDonnees(),
    // under the lock, and takes no time worth speaking of.
    virtual std::shared_ptr<EcritureConfiee> confierEcriture(std::uint8_t octet);
    // Releases the port without writing: the lines keep their last byte.
    virtual void fermer() = 0;

    ErreurPort erreur() const { return erreur_; }
    // Readable reason of the last failure, in French ("" when none).
    std::string errorString() const { return raison_; }

protected:
    void definirErreur(ErreurPort erreur, std::string raison);
    void effacerErreur();

private:
    ErreurPort erreur_ = ErreurPort::AucuneErreur;
    std::string raison_;
};

// Makes `dorsal` (already opened) the back end of every following access,
// and returns the previous one. Passing nullptr leaves no back end: accesses
// then fail with PeripheriqueNonOuvert.
std::unique_ptr<DorsalPort> installerDorsal(std::unique_ptr<DorsalPort> dorsal);

// The three operations of the program, under their historical names.
// The read gives nothing and the write false when the back end fails; the
// failure is then passed to the fault handler below. Every successful write
// is recorded in journalEcritures() (journal.h) with its time.
std::optional<std::uint8_t> DlPortReadPortUchar(std::uint32_t adresse);
bool DlPortWritePortUchar(std::uint32_t adresse, std::uint8_t valeur);
void Sleep(std::uint32_t millisecondes);

// The same write for a step of a sequence run written late: `retard` goes
// into the journal with it, for the trace and the views.
bool ecrirePasEnRetard(std::uint32_t adresse, std::uint8_t valeur, const RetardPas &retard);

// The handlers below are called on the thread that made the access, after
// the port's lock is released; installing another one (or none) returns
// once no call of the previous one is still running, so its owner may then
// go away. A handler must not install handlers itself.

// Called on every failed read or write, with the device name and the reason.
using GestionnaireDefaut = std::function<void(ErreurPort, const std::string &nom, const std::string &raison)>;
void definirGestionnaireDefaut(GestionnaireDefaut gestionnaire);

// Called by the first write after a journal reader asked to be woken
// (JournalEcritures::demanderReveil): readers may sleep while nothing is
// written, and the writer pays for a wake-up only when one is asked for.
using ReveilLecteurs = std::function<void()>;
void definirReveilLecteurs(ReveilLecteurs reveil);

} // namespace moteur
