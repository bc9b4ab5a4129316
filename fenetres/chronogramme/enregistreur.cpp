/*
 * `EnregistreurChronogramme` replays the journal's writes into a bench model and a step counter,
 * each write at its own timestamp, and appends a point per write plus needle samples every
 * `PERIODE_AIGUILLE_NS` to `historique_`. `instantModeleNs_` is the model's clock and only moves
 * forward. `avancerJusqua` drains the journal in batches of 512 and then advances the model to the
 * requested time, sampling the needle while it moves.
 */
#include "fenetres/chronogramme/enregistreur.h"

#include "fenetres/commande/registre_executions.h"

#include <algorithm>
#include <iterator>

namespace moteur {

EnregistreurChronogramme::EnregistreurChronogramme(const JournalEcritures &journal,
                                                   const RegistreExecutions *executions,
                                                   const CapacitesHistorique &capacites)
    : journal_(journal),
      lecteur_(journal),
      executions_(executions),
      historique_(capacites),
      instantModeleNs_(JournalEcritures::maintenantNs()),
      prochainEchantillonNs_(instantModeleNs_)
{
    // The model first takes the last byte already written, so the initial point from `effacer()`
    // shows the lines' present level.
    if (const std::optional<Ecriture> derniere = journal_.derniere())
        modele_.appliquerOctet(derniere->octet);
    effacer();
}

void EnregistreurChronogramme::effacer()
{
    historique_.points.vider();
    historique_.aiguille.vider();
    historique_.pertes.vider();
    compteur_.remettreAZero();
    perdusNotes_ = 0;
    historique_.debutNs = historique_.finNs = instantModeleNs_;
    // The byte already on the lines, so that the traces start at their level.
    PointChronogramme p;
    p.instantNs = instantModeleNs_;
    p.octet = modele_.octet();
    p.champ = float(modele_.champ().angle());
    p.aiguille = float(modele_.angle());
    p.drapeaux = PointChronogramme::INITIAL;
    historique_.points.ajouter(p);
}

void EnregistreurChronogramme::noterPertes()
{
    // One loss mark is added per step the counter has lost since the last call, each stamped at
    // the model's current time.
    for (; perdusNotes_ < compteur_.perdus(); ++perdusNotes_)
        historique_.pertes.ajouter(instantModeleNs_);
}

void EnregistreurChronogramme::avancerModele(std::int64_t jusquaNs)
{
    // Past the longest advance the model takes, it has long been at rest.
    constexpr std::int64_t MAX_NS = std::int64_t(ModeleBanc::AVANCE_MAX_SECONDES * 1e9);
    // A gap longer than `MAX_NS` is advanced by exactly `MAX_NS`, so the inner call does not split
    // again. The clock then jumps to `jusquaNs` without more samples.
    if (jusquaNs - instantModeleNs_ > MAX_NS) {
        avancerModele(instantModeleNs_ + MAX_NS);
        instantModeleNs_ = jusquaNs;
        prochainEchantillonNs_ = jusquaNs;
        return;
    }
    while (instantModeleNs_ < jusquaNs) {
        if (modele_.auRepos() && !compteur_.enCours()) {
            // Still: nothing to sample, the model only keeps its time.
            modele_.avancerNs(jusquaNs - instantModeleNs_);
            instantModeleNs_ = jusquaNs;
            prochainEchantillonNs_ = jusquaNs;
            break;
        }
        // Each step reaches the next sample time, but moves at least 1 ns and never past
        // `jusquaNs`. For example, from 0 with the next sample at 2 ms and a target of 5 ms, the
        // steps end at 2 ms and 4 ms, each sampled, then at 5 ms without a sample.
        const std::int64_t etape = std::min(jusquaNs, std::max(prochainEchantillonNs_, instantModeleNs_ + 1));
        avancerEnComptant(modele_, compteur_, etape - instantModeleNs_);
        instantModeleNs_ = etape;
        noterPertes();
        if (instantModeleNs_ >= prochainEchantillonNs_) {
            historique_.aiguille.ajouter({instantModeleNs_, float(modele_.angle())});
            prochainEchantillonNs_ = instantModeleNs_ + PERIODE_AIGUILLE_NS;
        }
    }
}

bool EnregistreurChronogramme::avancerJusqua(std::int64_t instantNs)
{
    bool nouveau = false;
    Ecriture lot[512];
    for (;;) {
        // A batch smaller than the buffer means the journal is drained, which ends the loop.
        const LecteurJournal::Lot l = lecteur_.lire(lot, std::size(lot));
        perdues_ += l.perdues;
        for (std::size_t i = 0; i < l.lues; ++i) {
            const Ecriture &e = lot[i];
            // A write stamped before the recorder's time counts from there.
            if (e.instantNs > instantModeleNs_)
                avancerModele(e.instantNs);
            modele_.appliquerOctet(e.octet);
            compteur_.ecriture(modele_);
            noterPertes();
            PointChronogramme p;
            // The write's own time (the one --trace prints), kept in order.
            p.instantNs = std::max(e.instantNs, historique_.points.dernier().instantNs);
            p.octet = e.octet;
            p.champ = float(modele_.champ().angle());
            p.aiguille = float(modele_.angle());
            p.envoyes = std::uint32_t(compteur_.envoyes());
            p.effectues = std::uint32_t(compteur_.effectues());
            if (executions_) {
                // The step number counts from the run's first write: with `premiere` 40 and
                // `numero` 42 the step is 3.
                if (const ExecutionJournal *x = executions_->pour(e.numero))
                    p.pas = std::uint32_t(e.numero - x->premiere + 1);
            }
            // Only the first point of a batch that followed lost writes is marked as a gap.
            if (i == 0 && l.perdues > 0)
                p.drapeaux |= PointChronogramme::LACUNE;
            historique_.points.ajouter(p);
            nouveau = true;
        }
        if (l.lues < std::size(lot))
            break;
    }
    if (instantNs > instantModeleNs_) {
        // Samples are counted with those the ring has already dropped, so a full history still
        // reports new ones.
        const std::size_t echantillons = historique_.aiguille.taille() + historique_.aiguille.oublies();
        avancerModele(instantNs);
        nouveau = nouveau || historique_.aiguille.taille() + historique_.aiguille.oublies() != echantillons;
    }
    historique_.finNs = std::max(historique_.finNs, instantModeleNs_);
    return nouveau;
}

bool EnregistreurChronogramme::auRepos() const
{
    // The model's position is settled, no step is under way and no write waits to be read.
    return modele_.auRepos() && compteur_.enCours() == 0 && !lecteur_.enAttente();
}

} // namespace moteur
