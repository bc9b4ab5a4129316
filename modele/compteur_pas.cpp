#include "modele/compteur_pas.h"

#include <cmath>

namespace moteur {

bool CompteurPas::ecriture(const ModeleBanc &modele)
{
    const ChampBanc champ = ModeleBanc::champBobines(modele.circuit());
    if (champ.intensite() == 0.0) {
        // No current: the steps on their way are lost, and the needle drifts
        // to the north until the next step, which starts from where it is.
        while (!attente_.empty())
            perdreLePlusAncien();
        depart_ = true;
        sansCourant_ = true;
        return false;
    }
    const double aiguille = modele.angleCumule();
    if (depart_ && sansCourant_) {
        // The needle leaves the earth's north for the first phase: the
        // reference, not a step (two phases would count 21 steps for five
        // cycles of four).
        direction_ = champ.angle();
        commande_ = aiguille + std::remainder(direction_ - modele.angle(), 360.0);
        depart_ = sansCourant_ = false;
        return false;
    }
    if (depart_) {
        // From where the needle points; a field less than half a half step
        // away is where it already is.
        direction_ = modele.angle();
        if (std::abs(std::remainder(champ.angle() - direction_, 360.0)) < 22.5)
            direction_ = champ.angle();
        commande_ = aiguille + std::remainder(direction_ - modele.angle(), 360.0);
        depart_ = false;
    }
    const double ecart = std::remainder(champ.angle() - direction_, 360.0);
    if (std::abs(ecart) < 1e-6)
        return false; // the field did not turn
    direction_ = champ.angle();
    // Turned back before the needle got there: that step is lost, and the
    // command goes on from where it was sent (nothing is taken back). A
    // needle swinging between two directions it never reaches keeps one
    // step waiting, not one per write.
    if (!attente_.empty() && (attente_.back().ecart > 0) != (ecart > 0)) {
        attente_.pop_back();
        ++perdus_;
    }
    commande_ += ecart;
    attente_.push_back({commande_, ecart});
    ++envoyes_;
    observer(modele);
    return true;
}

void CompteurPas::observer(const ModeleBanc &modele)
{
    const double aiguille = modele.angleCumule();
    // The newest step the needle has reached settles those before it: made
    // when reached on the way, lost when the needle turned back before
    // (the command has moved on from them, so nothing is taken back).
    for (std::size_t n = attente_.size(); n > 0; --n) {
        if (!atteint(attente_[n - 1], aiguille))
            continue;
        for (; n > 0; --n) {
            if (atteint(attente_.front(), aiguille))
                ++effectues_;
            else
                ++perdus_;
            attente_.pop_front();
        }
        break;
    }
    while (!attente_.empty() && std::abs(commande_ - aiguille) > 180.0)
        perdreLePlusAncien();
}

bool CompteurPas::atteint(const Pas &pas, double aiguille)
{
    // Within a quarter of the step of its direction, or past it, its way:
    // past the midpoint a needle can still fall back.
    return (aiguille - (pas.cible - pas.ecart / 4)) * (pas.ecart > 0 ? 1 : -1) >= 0;
}

void CompteurPas::perdreLePlusAncien()
{
    // The commanded position moves back by the step the needle did not make.
    const double ecart = attente_.front().ecart;
    attente_.pop_front();
    commande_ -= ecart;
    for (Pas &pas : attente_)
        pas.cible -= ecart;
    ++perdus_;
}

void CompteurPas::remettreAZero()
{
    envoyes_ = effectues_ = perdus_ = 0;
    attente_.clear();
    depart_ = true;
}

void avancerEnComptant(ModeleBanc &modele, CompteurPas &compteur, std::int64_t nanosecondes)
{
    constexpr std::int64_t MAX_NS = std::int64_t(ModeleBanc::AVANCE_MAX_SECONDES * 1e9);
    if (nanosecondes > MAX_NS)
        nanosecondes = MAX_NS;
    while (nanosecondes > 0) {
        const std::int64_t tranche = nanosecondes < ModeleBanc::PAS_NS ? nanosecondes : ModeleBanc::PAS_NS;
        modele.avancerNs(tranche);
        compteur.observer(modele);
        nanosecondes -= tranche;
    }
}

} // namespace moteur
