#pragma once
// A board running StandardFirmata on a serial port (an Arduino over USB):
// D0–D3 on four of its digital pins, through Qt Serial Port.

#include "port/port.h"
#include "port_serie/firmata.h"

#include <QSerialPort>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace moteur {

class FilSerie;

// How long the opening and the writes wait for the board; tests shorten them.
struct DelaisCarte
{
    // The board restarts when its port opens and reports its version when
    // ready; without a report by then it is asked for one.
    std::chrono::milliseconds demandeVersion{2000};
    // For the whole opening exchange.
    std::chrono::milliseconds ouverture{5000};
    // For one write to be handed to the system, from the moment it is
    // handed over; a board that takes longer is deemed to have stopped
    // reading.
    std::chrono::milliseconds ecriture{1000};
};

// What the user may do with a device, as the file system says.
enum class AccesPeripherique { Absent, Refuse, Permis };
AccesPeripherique accesPeripherique(const std::string &chemin);

// The one translation of Qt Serial Port's errors: the kind the windows
// understand and a French wording of our own. Qt's own texts are English
// ("Permission error while locking the device") and may be stale; they
// never reach a message. Qt reports a port held by another program, a port
// the user may not open and (through its lock files) a missing one alike;
// `acces` tells them apart.
struct ErreurSerie
{
    ErreurPort erreur = ErreurPort::AucuneErreur;
    std::string texte;
};
ErreurSerie traduireErreurSerie(QSerialPort::SerialPortError erreur, AccesPeripherique acces);

// Lets another thread cut an opening short (the chooser's "Annuler", an end
// signal at start-up): the opening then gives up within a few tens of
// milliseconds, sends nothing more and lets the port go.
class Interruption
{
public:
    void demander() { demandee_.store(true, std::memory_order_release); }
    bool demandee() const { return demandee_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> demandee_{false};
};

class DorsalFirmata : public DorsalPort
{
public:
    DorsalFirmata(std::string chemin, Broches broches = BROCHES_PAR_DEFAUT, DelaisCarte delais = {},
                  std::shared_ptr<const Interruption> interruption = nullptr);
    ~DorsalFirmata() override;

    DorsalFirmata(const DorsalFirmata &) = delete;
    DorsalFirmata &operator=(const DorsalFirmata &) = delete;

    std::string nom() const override { return chemin_; }
    // Opens at 57600 baud 8N1, waits for the board's version report (asking
    // for it if it is late), reads the firmware's name and pins, and makes
    // the four pins outputs. A device that does not answer in Firmata is
    // sent nothing but the version request. From any thread; once
    // interrupted, false (ErreurInconnue, "ouverture interrompue").
    bool ouvrir() override;
    // The byte last written, bits 4 to 7 included: the pins are outputs.
    bool lireDonnees(std::uint8_t &octet) override;
    // Queued for the serial thread, without waiting: the messages go out in
    // the order of the hand-overs, each within DelaisCarte::ecriture or not
    // at all. A board that stops reading (a write times out) or is pulled
    // out fails every later write at once: its pins keep their last levels.
    std::shared_ptr<EcritureConfiee> confierEcriture(std::uint8_t octet) override;
    // The same, waited for: true once the system has the messages.
    bool ecrireDonnees(std::uint8_t octet) override;
    // Releases the port without writing: the pins keep their levels.
    void fermer() override;

    const Broches &broches() const { return broches_; }
    // Once opened: "StandardFirmata 2.5".
    const std::string &micrologiciel() const { return micrologiciel_; }

private:
    void arreterFil();

    std::string chemin_;
    Broches broches_;
    DelaisCarte delais_;
    std::shared_ptr<const Interruption> interruption_;
    std::unique_ptr<FilSerie> fil_;
    bool ouvert_ = false;
    std::string micrologiciel_;
};

} // namespace moteur
