#pragma once

#include <cmath>

namespace moteur {

// Signed difference a − b of two bearings in degrees, within (−180, 180].
inline double ecartAngles(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return d;
}

} // namespace moteur
