#include "modele/suivi_banc.h"

#include <algorithm>
#include <iterator>

namespace moteur {

ObservateurSuivi::~ObservateurSuivi() = default;
void ObservateurSuivi::lacune(std::uint64_t, const Ecriture &)
{
}
void ObservateurSuivi::avantEcriture(const Ecriture &)
{
}
void ObservateurSuivi::ecriture(const Ecriture &)
{
}
void ObservateurSuivi::echantillon(std::int64_t)
{
}
void ObservateurSuivi::pasPerdu(std::int64_t)
{
}

SuiviBanc::SuiviBanc(const JournalEcritures &journal, std::int64_t departNs)
    : lecteur_(journal), instantModeleNs_(departNs), prochainEchantillonNs_(departNs)
{
    // The bench starts from the byte on the lines now.
    if (const std::optional<Ecriture> derniere = journal.derniere()) {
        modele_.appliquerOctet(derniere->octet);
        // Its field is where the counting starts, as the first write of a fresh bench.
        compteur_.ecriture(modele_);
    }
}

void SuiviBanc::ajouterObservateur(ObservateurSuivi *observateur)
{
    if (observateur && std::find(observateurs_.begin(), observateurs_.end(), observateur) == observateurs_.end())
        observateurs_.push_back(observateur);
}

void SuiviBanc::retirerObservateur(ObservateurSuivi *observateur)
{
    observateurs_.erase(std::remove(observateurs_.begin(), observateurs_.end(), observateur), observateurs_.end());
}

void SuiviBanc::remettreAZero()
{
    compteur_.remettreAZero();
    perdusNotes_ = 0;
    enRetard_ = 0;
}

void SuiviBanc::noterPertes()
{
    for (; perdusNotes_ < compteur_.perdus(); ++perdusNotes_) {
        for (ObservateurSuivi *o : observateurs_)
            o->pasPerdu(instantModeleNs_);
    }
}

void SuiviBanc::avancerModele(std::int64_t jusquaNs)
{
    // Past the longest advance the model takes, it has long been at rest: a
    // machine waking from sleep does not make one call compute for hours.
    constexpr std::int64_t MAX_NS = std::int64_t(ModeleBanc::AVANCE_MAX_SECONDES * 1e9);
    if (jusquaNs - instantModeleNs_ > MAX_NS) {
        avancerModele(instantModeleNs_ + MAX_NS);
        instantModeleNs_ = jusquaNs;
        prochainEchantillonNs_ = jusquaNs;
        return;
    }
    while (instantModeleNs_ < jusquaNs) {
        if (modele_.auRepos() && !compteur_.enCours()) {
            // Still: nothing to sample or count, the model only keeps its time.
            modele_.avancerNs(jusquaNs - instantModeleNs_);
            instantModeleNs_ = jusquaNs;
            prochainEchantillonNs_ = jusquaNs;
            break;
        }
        const std::int64_t etape = std::min(jusquaNs, std::max(prochainEchantillonNs_, instantModeleNs_ + 1));
        avancerEnComptant(modele_, compteur_, etape - instantModeleNs_);
        instantModeleNs_ = etape;
        noterPertes();
        if (instantModeleNs_ >= prochainEchantillonNs_) {
            for (ObservateurSuivi *o : observateurs_)
                o->echantillon(instantModeleNs_);
            echantillonne_ = true;
            prochainEchantillonNs_ = instantModeleNs_ + PERIODE_ECHANTILLON_NS;
        }
    }
}

bool SuiviBanc::avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget)
{
    bool nouveau = false;
    echantillonne_ = false;
    // What was written before the call, and no more: a writer faster than
    // the follower would keep it here for as long as it writes.
    std::uint64_t reste = lecteur_.nombreEnAttente();
    if (reste > budget.ecritures) {
        const std::uint64_t sautees = lecteur_.sauterAuxDernieres(budget.ecritures);
        perdues_ += sautees;
        lacune_ += sautees;
        reste = budget.ecritures;
    }
    Ecriture lot[256];
    while (reste > 0) {
        if (nouveau && budget.assez && budget.assez())
            // Time is up: the model stays at the last write read.
            return true;
        const LecteurJournal::Lot l = lecteur_.lire(lot, std::size_t(std::min<std::uint64_t>(reste, std::size(lot))));
        perdues_ += l.perdues;
        lacune_ += l.perdues;
        if (l.lues == 0)
            break;
        reste -= l.lues;
        lues_ += l.lues;
        for (std::size_t i = 0; i < l.lues; ++i) {
            const Ecriture &e = lot[i];
            // A write stamped before the model's time counts from there.
            if (e.instantNs > instantModeleNs_)
                avancerModele(e.instantNs);
            if (lacune_ > 0) {
                for (ObservateurSuivi *o : observateurs_)
                    o->lacune(lacune_, e);
                lacune_ = 0;
            }
            for (ObservateurSuivi *o : observateurs_)
                o->avantEcriture(e);
            modele_.appliquerOctet(e.octet);
            compteur_.ecriture(modele_);
            if (e.enRetard())
                ++enRetard_;
            noterPertes();
            for (ObservateurSuivi *o : observateurs_)
                o->ecriture(e);
            nouveau = true;
        }
    }
    if (instantNs > instantModeleNs_)
        avancerModele(instantNs);
    return nouveau || echantillonne_;
}

bool SuiviBanc::auRepos() const
{
    return modele_.auRepos() && compteur_.enCours() == 0 && !lecteur_.enAttente();
}

} // namespace moteur
