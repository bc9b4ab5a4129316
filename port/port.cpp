#include "port/port.h"

#include "port/ecriture_confiee.h"
#include "port/journal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace moteur {

std::string texteErreur(ErreurPort erreur)
{
    switch (erreur) {
    case ErreurPort::AucuneErreur:
        return "aucune erreur";
    case ErreurPort::PeripheriqueIntrouvable:
        return "périphérique introuvable";
    case ErreurPort::PermissionRefusee:
        return "permission refusée";
    case ErreurPort::PortOccupe:
        return "port occupé par un autre programme";
    case ErreurPort::DelaiDepasse:
        return "le port ne s'est pas libéré à temps";
    case ErreurPort::ErreurEntreeSortie:
        return "erreur d'entrée-sortie";
    case ErreurPort::PeripheriqueNonOuvert:
        return "port non ouvert";
    case ErreurPort::AdresseNonGeree:
        return "adresse de port non gérée";
    case ErreurPort::ReponseInattendue:
        return "réponse inattendue du périphérique";
    case ErreurPort::BrocheAbsente:
        return "broche absente de la carte";
    case ErreurPort::ErreurInconnue:
        break;
    }
    return "erreur inconnue";
}

DorsalPort::~DorsalPort() = default;

std::shared_ptr<EcritureConfiee> DorsalPort::confierEcriture(std::uint8_t)
{
    return nullptr;
}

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
    void remplacer(Fonction f) { fonction_ = f ? std::make_shared<const Fonction>(std::move(f)) : nullptr; }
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

// A write the journal has yet to record: handed over and maybe not done
// yet, or (ecriture null) done at once while earlier ones were pending.
struct EnSuspens
{
    std::shared_ptr<const EcritureConfiee> ecriture;
    std::uint8_t octet = 0;
    std::int64_t instantNs = 0;
    RetardPas retard; // a late step of a run, kept with its write
};

// The sequence run writes from a worker thread while the windows read back
// from the interface thread: one lock keeps each access whole. Nothing that
// may block or call back runs under it: a write handed over to a back end's
// thread is waited for after it.
struct Etat
{
    std::mutex verrou;
    std::unique_ptr<DorsalPort> dorsal;
    Rappel<GestionnaireDefaut> gestionnaire;
    Rappel<ReveilLecteurs> reveil;
    // Handed-over writes in the order they were handed over, which is the
    // order the device gets them: the journal records them in that order,
    // the successful ones only, as soon as all before them are done.
    std::deque<EnSuspens> enSuspens;
    std::int64_t dernierInstantNs = 0;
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

// Under the lock: records the writes done at the head of e.enSuspens. True
// when a reader asked to be woken.
bool consignerFinies(Etat &e)
{
    bool reveil = false;
    while (!e.enSuspens.empty()) {
        const EnSuspens &s = e.enSuspens.front();
        if (s.ecriture && !s.ecriture->finie())
            break;
        if (!s.ecriture || s.ecriture->reussie()) {
            // Times as the writes' order: never earlier than the one before.
            const std::int64_t instant = std::max(s.ecriture ? s.ecriture->instantNs() : s.instantNs,
                                                  e.dernierInstantNs);
            e.dernierInstantNs = instant;
            reveil = journalEcritures().consigner(s.octet, instant, s.retard) || reveil;
        }
        e.enSuspens.pop_front();
    }
    return reveil;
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

namespace {

bool ecrire(std::uint32_t adresse, std::uint8_t valeur, const RetardPas &retard)
{
    Etat &e = etat();
    Defaut defaut;
    std::shared_ptr<const ReveilLecteurs> reveil;
    std::shared_ptr<EcritureConfiee> confiee;
    {
        std::lock_guard<std::mutex> garde(e.verrou);
        if (DorsalPort *d = dorsalPour(e, adresse, defaut)) {
            confiee = d->confierEcriture(valeur);
            if (confiee) {
                e.enSuspens.push_back({confiee, valeur, 0, retard});
                defaut.nom = d->nom();
            } else if (d->ecrireDonnees(valeur)) {
                // Recorded under the lock, so the journal's order is the port's.
                bool aReveiller = false;
                if (e.enSuspens.empty()) {
                    const std::int64_t instant = std::max(JournalEcritures::maintenantNs(), e.dernierInstantNs);
                    e.dernierInstantNs = instant;
                    aReveiller = journalEcritures().consigner(valeur, instant, retard);
                } else {
                    e.enSuspens.push_back({nullptr, valeur, JournalEcritures::maintenantNs(), retard});
                    aReveiller = consignerFinies(e);
                }
                if (aReveiller)
                    reveil = e.reveil.prendre();
            } else {
                defaut = {d->erreur(), d->nom(), d->errorString()};
            }
        }
    }
    if (confiee) {
        // The port's lock released: other accesses go on meanwhile.
        confiee->attendre();
        {
            std::lock_guard<std::mutex> garde(e.verrou);
            if (consignerFinies(e))
                reveil = e.reveil.prendre();
        }
        if (!confiee->reussie()) {
            defaut.erreur = confiee->erreur();
            defaut.raison = confiee->raison();
        }
    }
    if (reveil)
        (*reveil)();
    e.reveil.rendre(reveil);
    if (defaut.erreur != ErreurPort::AucuneErreur) {
        signalerDefaut(e, defaut);
        return false;
    }
    return true;
}

} // namespace

bool DlPortWritePortUchar(std::uint32_t adresse, std::uint8_t valeur)
{
    return ecrire(adresse, valeur, {});
}

bool ecrirePasEnRetard(std::uint32_t adresse, std::uint8_t valeur, const RetardPas &retard)
{
    return ecrire(adresse, valeur, retard);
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
