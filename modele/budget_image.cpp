#include "modele/budget_image.h"

#include <algorithm>

namespace moteur {

namespace {
// Below this many writes a frame's time is mostly its fixed part.
constexpr std::uint64_t LUES_SIGNIFICATIVES = 64;
// Past a billion writes a frame, the budget says nothing any more.
constexpr double ECRITURES_MAX = 1e9;
} // namespace

BudgetImage::BudgetImage(std::int64_t tempsNs) : tempsNs_(std::max<std::int64_t>(tempsNs, 0))
{
    calculer();
}

void BudgetImage::noter(std::uint64_t lues, std::int64_t dureeNs)
{
    if (lues < LUES_SIGNIFICATIVES || dureeNs < 0)
        return;
    const double cout = double(dureeNs) / double(lues);
    coutNs_ = cout > coutNs_ ? cout : coutNs_ + (cout - coutNs_) / 8.0;
    calculer();
}

void BudgetImage::calculer()
{
    // A write costs a nanosecond at the very least.
    const double n = double(tempsNs_) / std::max(coutNs_, 1.0);
    ecritures_ = std::max(MINIMUM, std::uint64_t(std::min(n, ECRITURES_MAX)));
}

} // namespace moteur
