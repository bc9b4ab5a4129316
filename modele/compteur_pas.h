#pragma once
// Steps sent against steps made, from the bench model. A step is sent when
// the lines turn the coils' field to a new direction; the sent steps add up
// to the position commanded, counted without wrapping. The first field after
// no current only pulls the needle off the earth's north onto a phase, as
// the first phase aligns a motor's rotor: it is not a step. A step is made
// when the needle, turning the step's way, gets within a quarter of a step
// of its direction, where it settles: a needle that passes the midpoint and
// falls back has not made it. It is lost when the commanded position runs
// more than half a turn ahead of the needle (the field then pulls the needle
// the other way), when the current is cut before the needle got there (the
// count then starts again from where the needle is), when the next step
// turns back before the needle got there, or when the needle reaches a
// later step's direction first. A needle that lags
// behind a fast drive still makes its steps, as long as it keeps up.

#include "modele/modele_banc.h"

#include <cstdint>
#include <deque>

namespace moteur {

class CompteurPas
{
public:
    // Call after the model has taken a new byte. A fresh counter takes the
    // coils as carrying no current before (a fresh model, or a follower
    // starting on the byte on the lines). Returns true when a step was sent.
    bool ecriture(const ModeleBanc &modele);
    // Call after each advance of the model of at most one integration step.
    void observer(const ModeleBanc &modele);

    std::uint64_t envoyes() const { return envoyes_; }
    std::uint64_t effectues() const { return effectues_; }
    std::uint64_t perdus() const { return perdus_; }
    // Steps sent whose outcome is not known yet.
    std::size_t enCours() const { return attente_.size(); }

    // Counts to 0; the needle's direction becomes the starting point again
    // (with no current, the next field is the starting point).
    void remettreAZero();

private:
    struct Pas
    {
        double cible; // commanded position after this step, unwrapped
        double ecart; // signed size of the step, degrees clockwise
    };
    void perdreLePlusAncien();
    static bool atteint(const Pas &pas, double aiguille);

    bool depart_ = true;      // the next write takes the needle as reference
    bool sansCourant_ = true; // no coil carried current at the last write
    double direction_ = 0.0;  // bearing of the last direction commanded
    double commande_ = 0.0;   // commanded position, unwrapped like the needle
    std::deque<Pas> attente_; // steps sent, not made yet, oldest first
    std::uint64_t envoyes_ = 0;
    std::uint64_t effectues_ = 0;
    std::uint64_t perdus_ = 0;
};

// Advances `modele` by `nanosecondes` one integration step at a time, with
// `compteur` watching each step.
void avancerEnComptant(ModeleBanc &modele, CompteurPas &compteur, std::int64_t nanosecondes);

} // namespace moteur
