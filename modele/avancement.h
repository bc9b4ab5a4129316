#pragma once
// A long piece of work on another thread (an export): whether it is asked to
// stop, and how far it is, cheap enough to ask inside its loops.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <utility>

namespace moteur {

class Avancement
{
public:
    // A loop asks every PAS items: a relaxed load costs nothing, a report
    // may post to another thread.
    static constexpr std::size_t PAS = 4096;

    // Never asked to stop, reports to nobody.
    Avancement() = default;
    // `annule` is read, never written; `rapport` gets the share done, from 0
    // to 1, or a negative value while the share is not known.
    Avancement(const std::atomic<bool> *annule, std::function<void(double)> rapport)
        : annule_(annule), rapport_(std::move(rapport))
    {
    }

    bool annule() const { return annule_ && annule_->load(std::memory_order_relaxed); }

    // `fait` of `total` items done; every PAS items says so and tells
    // whether to stop.
    bool point(std::size_t fait, std::size_t total) const
    {
        if (fait % PAS != 0)
            return false;
        signaler(total ? double(fait) / double(total) : 1.0);
        return annule();
    }

    // `part` (0 to 1) of this piece done.
    void signaler(double part) const
    {
        if (rapport_)
            rapport_(de_ + (a_ - de_) * std::clamp(part, 0.0, 1.0));
    }
    // Under way, how far not known (a compression, say).
    void sansMesure() const
    {
        if (rapport_)
            rapport_(-1.0);
    }

    // The piece from `de` to `a` (shares of this one) of the work, for one of
    // its steps.
    Avancement partie(double de, double a) const
    {
        Avancement p = *this;
        p.de_ = de_ + (a_ - de_) * de;
        p.a_ = de_ + (a_ - de_) * a;
        return p;
    }

private:
    const std::atomic<bool> *annule_ = nullptr;
    std::function<void(double)> rapport_;
    double de_ = 0.0;
    double a_ = 1.0;
};

} // namespace moteur
