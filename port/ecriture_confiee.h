#pragma once
// A write that a back end makes on a thread of its own (a board behind a
// serial line, which may stop reading): handed over under the port's lock
// without waiting, waited for once the lock is released, so that no access
// ever waits for the lock behind a device that does not answer.

#include "port/port.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace moteur {

class EcritureConfiee
{
public:
    using Horloge = std::chrono::steady_clock;

    // The write must begin by `limite`, and its thread gives up by then too.
    // If it has not begun by `limite`, or is still running `marge` after,
    // the writer stops waiting and it fails with `erreurAbandon`.
    EcritureConfiee(std::uint8_t octet, Horloge::time_point limite, std::chrono::milliseconds marge,
                    ErreurPort erreurAbandon, std::string raisonAbandon);

    EcritureConfiee(const EcritureConfiee &) = delete;
    EcritureConfiee &operator=(const EcritureConfiee &) = delete;

    std::uint8_t octet() const { return octet_; }
    Horloge::time_point limite() const { return limite_; }

    // On the back end's thread, before sending anything. False when the
    // writer has given up: nothing of the write may then be sent, ever.
    bool commencer();
    // On the back end's thread (or at once, for a write refused when handed
    // over). False when the writer had already given up: the outcome then
    // counts for nothing.
    bool terminer(bool reussie, ErreurPort erreur = ErreurPort::AucuneErreur, std::string raison = {});

    // On the writer's thread, without the port's lock: returns once the
    // write is done or given up (see the constructor).
    void attendre();

    // Whether it is done, whatever the outcome; never waits.
    bool finie() const;
    // Once finie():
    bool reussie() const;
    // When the device took it (steady clock, nanoseconds), for the journal.
    std::int64_t instantNs() const;
    ErreurPort erreur() const;
    std::string raison() const;

private:
    enum class Etape { EnAttente, EnCours, Reussie, Echouee };

    const std::uint8_t octet_;
    const Horloge::time_point limite_;
    const std::chrono::milliseconds marge_;
    const ErreurPort erreurAbandon_;
    const std::string raisonAbandon_;

    mutable std::mutex verrou_;
    std::condition_variable finie_;
    Etape etape_ = Etape::EnAttente;
    std::int64_t instantNs_ = 0;
    ErreurPort erreur_ = ErreurPort::AucuneErreur;
    std::string raison_;
};

} // namespace moteur
