#pragma once
// How many writes a view following the journal may read in one frame, so
// that reading them takes about a given time on the interface thread. The
// cost of a write is learnt from the frames before: a loaded machine or a
// costlier view reads fewer, and its follower skips the older ones as a gap
// (SuiviBanc::avancerJusqua) instead of holding the event loop until it has
// caught up with a delay-0 run.

#include <cstdint>

namespace moteur {

class BudgetImage
{
public:
    // A frame always reads this many at least (a millisecond or two of
    // work): a run of 1 ms steps is read whole even after the machine stalled
    // for seconds, or after a frame that was kept waiting made a write look
    // dear.
    static constexpr std::uint64_t MINIMUM = 4096;
    // Cost of a write assumed before any is measured: a low guess keeps the
    // first frame of a run short.
    static constexpr double COUT_INITIAL_NS = 500.0;

    // `tempsNs`: what one frame may spend reading.
    explicit BudgetImage(std::int64_t tempsNs);

    // Writes the next frame may read.
    std::uint64_t ecritures() const { return ecritures_; }
    // The estimated cost of one write.
    double coutNs() const { return coutNs_; }

    // The last frame read `lues` writes in `dureeNs`. A dearer write counts at
    // once (the loop must not be held twice); a cheaper one only an eighth
    // at a time, so that a lucky frame does not open the budget wide. Frames
    // of a few writes say little about their cost and change nothing.
    void noter(std::uint64_t lues, std::int64_t dureeNs);

private:
    void calculer();

    std::int64_t tempsNs_;
    double coutNs_ = COUT_INITIAL_NS;
    std::uint64_t ecritures_ = MINIMUM;
};

} // namespace moteur
