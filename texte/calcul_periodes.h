#pragma once
// The shortest step periods from rest of the three modes, computed off the
// interface thread: the search runs the model for each candidate period and
// takes from a fraction of a second (the defaults) to a minute (a needle of
// a tenth of a hertz), far too long for a dialog that follows each key.
// (The model's speed experiment is not included here: its ModePas would
// meet the step decoder's in the windows' sources.)

#include "modele/modele_banc.h"

#include <QObject>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace moteur {

class CalculPeriodes : public QObject
{
    Q_OBJECT
public:
    // Seconds, one phase, two phases, half step; 0: beyond a second.
    using Periodes = std::array<double, 3>;

    explicit CalculPeriodes(QObject *parent = nullptr);
    // Stops a computation under way and waits for its thread.
    ~CalculPeriodes() override;

    // Starts the computation for `parametres`; one under way is stopped
    // and its result never told.
    void demander(const ParametresBanc &parametres);
    // Stops the computation under way, if any; nothing is told of it.
    void abandonner();
    bool enCours() const { return enCours_; }

signals:
    // The periods for the values last asked for, on this object's thread.
    void calculees(const moteur::ParametresBanc &parametres, const moteur::CalculPeriodes::Periodes &periodes);

private:
    std::thread fil_;
    std::shared_ptr<std::atomic<bool>> annule_;
    std::uint64_t demande_ = 0;
    bool enCours_ = false;
};

} // namespace moteur
