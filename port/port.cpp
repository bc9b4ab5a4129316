#include "port/port.h"

#include "port/journal.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace moteur {

std::string texteErreur(ErreurPort erreur)
{
    switch (erreur) {
    case ErreurPort::AucuneErreur: return "aucune erreur";
    case ErreurPort::PeripheriqueIntrouvable: return "périphérique introuvable";
    case ErreurPort::PermissionRefusee: return "permission refusée";
    case ErreurPort::PortOccupe: return "port occupé par un autre programme";
    case ErreurPort::DelaiDepasse: return "le port ne s'est pas libéré à temps";
    case ErreurPort::ErreurEntreeSortie: return "erreur d'entrée-sortie";
    case ErreurPort::PeripheriqueNonOuvert: return "port non ouvert";
    case ErreurPort::AdresseNonGeree: return "adresse de port non gérée";
    case ErreurPort::ReponseInattendue: return "réponse inattendue du périphérique";
    case ErreurPort::BrocheAbsente: return "broche absente de la carte";
    case ErreurPort::ErreurInconnue: break;
    }
    return "erreur inconnue";
}

DorsalPort::~DorsalPort() = default;

void DorsalPort::definirErreur(ErreurPort erreur, std::string raison)
{
    erreur_ = erreur;
    raison_ = raison.empty() ? texteErreur(erreur) : std::move(raison);
}

void DorsalPort::effacerErreur()
{
    erreur_ = ErreurPort::AucuneErreur;
    raison_.clear();
}

namespace {

// A handler shared with the threads that call it: copied under the port's
// lock, called after it, and counted meanwhile so that replacing it can wait
// for the calls still running.
template <class Fonction>
class Rappel
{
public:
    // Under the port's lock.
    std::shared_ptr<const Fonction> prendre()
    {
        if (fonction_)
            appels_.fetch_add(1, std::memory_order_acq_rel);
        return fonction_;
    }
    // After the call, lock released.
    void rendre(const std::shared_ptr<const Fonction> &f)
    {
        if (f)
            appels_.fetch_sub(1, std::memory_order_acq_rel);
    }
    // Under the port's lock.
    void remplacer(Fonction f)
    {
        fonction_ = f ? std::make_shared<const Fonction>(std::move(f)) : nullptr;
    }
    // Lock released: returns once no call of an older handler is running.
    void attendreAppels() const
    {
        while (appels_.load(std::memory_order_acquire) != 0)
            std::this_thread::yield();
    }

private:
    std::shared_ptr<const Fonction> fonction_;
    std::atomic<int> appels_{0};
};

// The sequence run writes from a worker thread while the windows read back
// from the interface thread: one lock keeps each access whole. Nothing that
// may block or call back runs under it.
struct Etat
{
    std::mutex verrou;
    std::unique_ptr<DorsalPort> dorsal;
    Rappel<GestionnaireDefaut> gestionnaire;
    Rappel<ReveilLecteurs> reveil;
};

Etat &etat()
{
    static Etat e;
    return e;
}

struct Defaut
{
    ErreurPort erreur = ErreurPort::AucuneErreur;
    std::string nom;
    std::string raison;
};

// Reports `defaut` to the handler; the port's lock must not be held.
void signalerDefaut(Etat &e, const Defaut &defaut)
{
    std::shared_ptr<const GestionnaireDefaut> g;
    {
        std::lock_guard<std::mutex> garde(e.verrou);
        g = e.gestionnaire.prendre();
    }
    if (g)
        (*g)(defaut.erreur, defaut.nom, defaut.raison);
    e.gestionnaire.rendre(g);
}

// Checks the address and the back end, under the lock; nullptr and `defaut`
// filled on failure.
DorsalPort *dorsalPour(Etat &e, std::uint32_t adresse, Defaut &defaut)
{
    if (!e.dorsal) {
        defaut = {ErreurPort::PeripheriqueNonOuvert, "", texteErreur(ErreurPort::PeripheriqueNonOuvert)};
        return nullptr;
    }
    if (adresse != ADRESSE_PORT) {
        defaut = {ErreurPort::AdresseNonGeree, e.dorsal->nom(), texteErreur(ErreurPort::AdresseNonGeree)};
        return nullptr;
    }
    return e.dorsal.get();
}

} // namespace

JournalEcritures &journalEcritures()
{
    static JournalEcritures journal;
    return journal;
}

std::unique_ptr<DorsalPort> installerDorsal(std::unique_ptr<DorsalPort> dorsal)
{
    Etat &e = etat();
    std::lock_guard<std::mutex> garde(e.verrou);
    std::swap(e.dorsal, dorsal);
    return dorsal;
}

std::optional<std::uint8_t> DlPortReadPortUchar(std::uint32_t adresse)
{
    Etat &e = etat();
    Defaut defaut;
    {
        std::lock_guard<std::mutex> garde(e.verrou);
        if (DorsalPort *d = dorsalPour(e, adresse, defaut)) {
            std::uint8_t octet = 0;
            if (d->lireDonnees(octet))
                return octet;
            defaut = {d->erreur(), d->nom(), d->errorString()};
        }
    }
    signalerDefaut(e, defaut);
    return std::nullopt;
}

bool DlPortWritePortUchar(std::uint32_t adresse, std::uint8_t valeur)
{
    Etat &e = etat();
    Defaut defaut;
    std::shared_ptr<const ReveilLecteurs> reveil;
    {
        std::lock_guard<std::mutex> garde(e.verrou);
        if (DorsalPort *d = dorsalPour(e, adresse, defaut)) {
            if (d->ecrireDonnees(valeur)) {
                // Recorded under the lock, so the journal's order is the port's.
                if (journalEcritures().consigner(valeur))
                    reveil = e.reveil.prendre();
            } else {
                defaut = {d->erreur(), d->nom(), d->errorString()};
            }
        }
    }
    if (defaut.erreur != ErreurPort::AucuneErreur) {
        signalerDefaut(e, defaut);
        return false;
    }
    if (reveil)
        (*reveil)();
    e.reveil.rendre(reveil);
    return true;
}

void Sleep(std::uint32_t millisecondes)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(millisecondes));
}

void definirGestionnaireDefaut(GestionnaireDefaut gestionnaire)
{
    Etat &e = etat();
    {
        std::lock_guard<std::mutex> garde(e.verrou);
        e.gestionnaire.remplacer(std::move(gestionnaire));
    }
    e.gestionnaire.attendreAppels();
}

void definirReveilLecteurs(ReveilLecteurs reveil)
{
    Etat &e = etat();
    {
        std::lock_guard<std::mutex> garde(e.verrou);
        e.reveil.remplacer(std::move(reveil));
    }
    e.reveil.attendreAppels();
}

} // namespace moteur
