/*
 * Tracks one byte write handed to another thread, under a mutex: commencer marks it begun,
 * terminer records its outcome and time, and attendre blocks until it ends or gives it up.
 * Whichever settles it first wins, and later calls return false.
 */
#include "port/ecriture_confiee.h"

#include <utility>

namespace moteur {

EcritureConfiee::EcritureConfiee(std::uint8_t octet, Horloge::time_point limite, std::chrono::milliseconds marge,
                                 ErreurPort erreurAbandon, std::string raisonAbandon)
    : octet_(octet),
      limite_(limite),
      marge_(marge),
      erreurAbandon_(erreurAbandon),
      raisonAbandon_(std::move(raisonAbandon))
{
}

bool EcritureConfiee::commencer()
{
    std::lock_guard<std::mutex> garde(verrou_);
    // False once attendre has given it up, or on a second call, so the writing thread can tell the
    // byte is no longer expected.
    if (etape_ != Etape::EnAttente)
        return false;
    etape_ = Etape::EnCours;
    return true;
}

bool EcritureConfiee::terminer(bool reussie, ErreurPort erreur, std::string raison)
{
    // The stamp is taken before locking, so waiting for the lock does not delay it.
    const std::int64_t instant
        = std::chrono::duration_cast<std::chrono::nanoseconds>(Horloge::now().time_since_epoch()).count();
    {
        std::lock_guard<std::mutex> garde(verrou_);
        // An outcome set by an earlier terminer, or by attendre giving up, is kept.
        if (etape_ == Etape::Reussie || etape_ == Etape::Echouee)
            return false;
        etape_ = reussie ? Etape::Reussie : Etape::Echouee;
        instantNs_ = instant;
        // A success clears any error and reason passed with it.
        erreur_ = reussie ? ErreurPort::AucuneErreur : erreur;
        raison_ = reussie ? std::string() : std::move(raison);
    }
    finie_.notify_all();
    return true;
}

void EcritureConfiee::attendre()
{
    std::unique_lock<std::mutex> garde(verrou_);
    const auto fini = [this] { return etape_ == Etape::Reussie || etape_ == Etape::Echouee; };
    // Not begun by its limit: given up before anything of it was sent.
    if (!finie_.wait_until(garde, limite_, [&] { return fini() || etape_ == Etape::EnCours; })) {
        etape_ = Etape::Echouee;
    } else if (!finie_.wait_until(garde, limite_ + marge_, fini)) {
        // Begun, and its thread is stuck past its own limit in a system call.
        etape_ = Etape::Echouee;
    } else {
        return;
    }
    // Both ways of giving up report the error and reason fixed at construction.
    erreur_ = erreurAbandon_;
    raison_ = raisonAbandon_;
}

bool EcritureConfiee::finie() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return etape_ == Etape::Reussie || etape_ == Etape::Echouee;
}

bool EcritureConfiee::reussie() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return etape_ == Etape::Reussie;
}

std::int64_t EcritureConfiee::instantNs() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return instantNs_;
}

ErreurPort EcritureConfiee::erreur() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return erreur_;
}

std::string EcritureConfiee::raison() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return raison_;
}

} // namespace moteur
