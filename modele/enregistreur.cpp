/*
 * Turns the bench follower's callbacks into a timing-diagram history. The constructor registers
 * the recorder as an observer of suivi_ and starts the history with an initial point.
 * avancerJusqua then drives suivi_, which calls back lacune, avantEcriture, ecriture, echantillon
 * and pasPerdu. Each write becomes a point kept in time order, and gaps reported before one write
 * merge into a single gap that flags that write. The last point's currents are refreshed before
 * each write and after each advance.
 */
#include "modele/enregistreur.h"

#include "modele/registre_executions.h"

#include <algorithm>

namespace moteur {

EnregistreurChronogramme::EnregistreurChronogramme(const JournalEcritures &journal,
                                                   const RegistreExecutions *executions,
                                                   const CapacitesHistorique &capacites, std::int64_t departNs)
    : suivi_(journal, departNs), executions_(executions), historique_(capacites)
{
    // Removed again in the destructor, so the follower stops calling back once the recorder is
    // gone.
    suivi_.ajouterObservateur(this);
    effacer();
}

EnregistreurChronogramme::~EnregistreurChronogramme()
{
    suivi_.retirerObservateur(this);
}

void EnregistreurChronogramme::effacer()
{
    historique_.vider();
    apresLacune_ = false;
    suivi_.remettreAZero();
    // Start and end are both the follower's time, and avancerJusqua only pushes finNs forward from
    // here.
    historique_.debutNs = historique_.finNs = suivi_.instantNs();
    // The byte already on the lines, so that the traces start at their level.
    const ModeleBanc &m = suivi_.modele();
    PointChronogramme p;
    p.instantNs = suivi_.instantNs();
    p.octet = m.octet();
    p.champ = float(m.champCommande().angle());
    p.aiguille = float(m.angle());
    p.fixerCourants(m.courant1(), m.courant2());
    p.drapeaux = PointChronogramme::INITIAL;
    historique_.ajouterPoint(p);
}

void EnregistreurChronogramme::lacune(std::uint64_t manquees, const Ecriture &e)
{
    // From the last write recorded to the one that comes next; two reports
    // before one write make one gap.
    const std::int64_t debut = historique_.points.dernier().instantNs;
    // Keeps the gap from running backwards: a write at 90 after a last point at 100 gives the gap
    // 100 to 100.
    const std::int64_t fin = std::max(e.instantNs, debut);
    // apresLacune_ still set means no write came since the last gap, so the reports add to that
    // gap.
    if (apresLacune_ && !historique_.lacunes.vide()) {
        LacuneChronogramme &l = historique_.lacunes[historique_.lacunes.taille() - 1];
        l.manquees += manquees;
        l.finNs = fin;
    } else {
        historique_.lacunes.ajouter({debut, fin, manquees});
    }
    apresLacune_ = true;
}

void EnregistreurChronogramme::finDeTenue()
{
    const ModeleBanc &m = suivi_.modele();
    // effacer always adds the initial point, so there is a last point to update.
    PointChronogramme &dernier = historique_.points[historique_.points.taille() - 1];
    dernier.fixerCourants(m.courant1(), m.courant2());
}

void EnregistreurChronogramme::avantEcriture(const Ecriture &)
{
    // Runs before the model takes the new byte, so the previous point keeps the currents at the
    // end of its hold.
    finDeTenue();
}

void EnregistreurChronogramme::ecriture(const Ecriture &e)
{
    const ModeleBanc &m = suivi_.modele();
    const CompteurPas &c = suivi_.compteur();
    PointChronogramme p;
    // The write's own time (the one --trace prints), kept in order.
    p.instantNs = std::max(e.instantNs, historique_.points.dernier().instantNs);
    p.octet = e.octet;
    p.champ = float(m.champCommande().angle());
    p.aiguille = float(m.angle());
    p.fixerCourants(m.courant1(), m.courant2());
    p.envoyes = std::uint32_t(c.envoyes());
    p.effectues = std::uint32_t(c.effectues());
    if (executions_) {
        if (const ExecutionJournal *x = executions_->pour(e.numero))
            p.pas = std::uint32_t(e.numero - x->premiere + 1);
    }
    if (apresLacune_)
        p.drapeaux |= PointChronogramme::LACUNE;
    if (e.enRetard()) {
        p.drapeaux |= PointChronogramme::EN_RETARD;
        historique_.retards.ajouter({p.instantNs, e.retard.retardNs, e.retard.pas});
    }
    // Only the first write after a gap carries the LACUNE flag.
    apresLacune_ = false;
    historique_.ajouterPoint(p);
}

void EnregistreurChronogramme::echantillon(std::int64_t instantNs)
{
    const ModeleBanc &m = suivi_.modele();
    EchantillonAiguille s;
    s.instantNs = instantNs;
    s.angle = float(m.angle());
    s.fixerCourants(m.courant1(), m.courant2());
    historique_.aiguille.ajouter(s);
}

void EnregistreurChronogramme::pasPerdu(std::int64_t instantNs)
{
    historique_.pertes.ajouter(instantNs);
}

bool EnregistreurChronogramme::avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget)
{
    const bool nouveau = suivi_.avancerJusqua(instantNs, budget);
    finDeTenue();
    historique_.finNs = std::max(historique_.finNs, suivi_.instantNs());
    return nouveau;
}

} // namespace moteur
