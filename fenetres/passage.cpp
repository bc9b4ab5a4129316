/*
 * The one mutex that both sides of confierAuFil's hand-over lock.
 */
#include "fenetres/passage.h"

namespace moteur {

std::mutex &verrouPassage()
{
    static std::mutex verrou;
    return verrou;
}

} // namespace moteur
