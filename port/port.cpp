#include "port/port.h"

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

// The sequence run writes from a worker thread while the windows read back
// from the interface thread: one lock keeps each access whole.
struct Etat
{
    std::recursive_mutex verrou;
    std::unique_ptr<DorsalPort> dorsal;
    ObservateurEcriture observateur;
    GestionnaireDefaut gestionnaire;
    bool reussite = true;
};

Etat &etat()
{
    static Etat e;
    return e;
}

void signalerDefaut(Etat &e, ErreurPort erreur, const std::string &nom, const std::string &raison)
{
    e.reussite = false;
    if (e.gestionnaire)
        e.gestionnaire(erreur, nom, raison);
}

// Checks the address and the back end; reports and returns nullptr on failure.
DorsalPort *dorsalPour(Etat &e, std::uint32_t adresse)
{
    if (!e.dorsal) {
        signalerDefaut(e, ErreurPort::PeripheriqueNonOuvert, "", texteErreur(ErreurPort::PeripheriqueNonOuvert));
        return nullptr;
    }
    if (adresse != ADRESSE_PORT) {
        signalerDefaut(e, ErreurPort::AdresseNonGeree, e.dorsal->nom(), texteErreur(ErreurPort::AdresseNonGeree));
        return nullptr;
    }
    return e.dorsal.get();
}

} // namespace

std::unique_ptr<DorsalPort> installerDorsal(std::unique_ptr<DorsalPort> dorsal)
{
    Etat &e = etat();
    std::lock_guard<std::recursive_mutex> garde(e.verrou);
    std::swap(e.dorsal, dorsal);
    e.reussite = true;
    return dorsal;
}

DorsalPort *dorsalActif()
{
    Etat &e = etat();
    std::lock_guard<std::recursive_mutex> garde(e.verrou);
    return e.dorsal.get();
}

std::uint8_t DlPortReadPortUchar(std::uint32_t adresse)
{
    Etat &e = etat();
    std::lock_guard<std::recursive_mutex> garde(e.verrou);
    DorsalPort *d = dorsalPour(e, adresse);
    if (!d)
        return 0;
    std::uint8_t octet = 0;
    if (!d->lireDonnees(octet)) {
        signalerDefaut(e, d->erreur(), d->nom(), d->errorString());
        return 0;
    }
    e.reussite = true;
    return octet;
}

bool DlPortWritePortUchar(std::uint32_t adresse, std::uint8_t valeur)
{
    Etat &e = etat();
    std::lock_guard<std::recursive_mutex> garde(e.verrou);
    DorsalPort *d = dorsalPour(e, adresse);
    if (!d)
        return false;
    if (!d->ecrireDonnees(valeur)) {
        signalerDefaut(e, d->erreur(), d->nom(), d->errorString());
        return false;
    }
    e.reussite = true;
    if (e.observateur)
        e.observateur(valeur);
    return true;
}

void Sleep(std::uint32_t millisecondes)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(millisecondes));
}

bool derniereOperationReussie()
{
    Etat &e = etat();
    std::lock_guard<std::recursive_mutex> garde(e.verrou);
    return e.reussite;
}

void definirObservateurEcriture(ObservateurEcriture observateur)
{
    Etat &e = etat();
    std::lock_guard<std::recursive_mutex> garde(e.verrou);
    e.observateur = std::move(observateur);
}

void definirGestionnaireDefaut(GestionnaireDefaut gestionnaire)
{
    Etat &e = etat();
    std::lock_guard<std::recursive_mutex> garde(e.verrou);
    e.gestionnaire = std::move(gestionnaire);
}

} // namespace moteur
