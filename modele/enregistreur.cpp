#include "modele/enregistreur.h"

#include "modele/registre_executions.h"

#include <algorithm>

namespace moteur {

EnregistreurChronogramme::EnregistreurChronogramme(const JournalEcritures &journal,
                                                   const RegistreExecutions *executions,
                                                   const CapacitesHistorique &capacites, std::int64_t departNs)
    : suivi_(journal, departNs), executions_(executions), historique_(capacites)
{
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
    suivi_.remettreAZero();
    historique_.debutNs = historique_.finNs = suivi_.instantNs();
    // The byte already on the lines, so that the traces start at their level.
    const ModeleBanc &m = suivi_.modele();
    PointChronogramme p;
    p.instantNs = suivi_.instantNs();
    p.octet = m.octet();
    p.champ = float(m.champ().angle());
    p.aiguille = float(m.angle());
    p.drapeaux = PointChronogramme::INITIAL;
    historique_.ajouterPoint(p);
}

void EnregistreurChronogramme::lacune(std::uint64_t, const Ecriture &)
{
    apresLacune_ = true;
}

void EnregistreurChronogramme::ecriture(const Ecriture &e)
{
    const ModeleBanc &m = suivi_.modele();
    const CompteurPas &c = suivi_.compteur();
    PointChronogramme p;
    // The write's own time (the one --trace prints), kept in order.
    p.instantNs = std::max(e.instantNs, historique_.points.dernier().instantNs);
    p.octet = e.octet;
    p.champ = float(m.champ().angle());
    p.aiguille = float(m.angle());
    p.envoyes = std::uint32_t(c.envoyes());
    p.effectues = std::uint32_t(c.effectues());
    if (executions_) {
        if (const ExecutionJournal *x = executions_->pour(e.numero))
            p.pas = std::uint32_t(e.numero - x->premiere + 1);
    }
    if (apresLacune_)
        p.drapeaux |= PointChronogramme::LACUNE;
    if (e.enRetard())
        p.drapeaux |= PointChronogramme::EN_RETARD;
    apresLacune_ = false;
    historique_.ajouterPoint(p);
}

void EnregistreurChronogramme::echantillon(std::int64_t instantNs)
{
    historique_.aiguille.ajouter({instantNs, float(suivi_.modele().angle())});
}

void EnregistreurChronogramme::pasPerdu(std::int64_t instantNs)
{
    historique_.pertes.ajouter(instantNs);
}

bool EnregistreurChronogramme::avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget)
{
    const bool nouveau = suivi_.avancerJusqua(instantNs, budget);
    historique_.finNs = std::max(historique_.finNs, suivi_.instantNs());
    return nouveau;
}

} // namespace moteur
