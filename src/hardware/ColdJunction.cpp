#include "hardware/ColdJunction.h"

double ColdJunction::term(double ambient, const std::function<int()>& tc1MeanCode)
{
    // Also when a firing starts before the first reading, so that the blend
    // never starts from an empty latch.
    if (!latched) {
        latched = true;
        latchValue = ambient;
        value = ambient;
    }
    if (!fired)
        return value;
    if (!blending) {
        value = ambient;
        return value;
    }
    return blend(ambient, tc1MeanCode());
}

// Each call moves on from the term the previous call left, also within one
// reading of several zones.
double ColdJunction::blend(double ambient, int code)
{
    if (code < 0)
        return value;
    if (code >= blendEndCode) {
        blending = false;
        value = ambient;
        return value;
    }
    const double delta = ambient - value;
    value = code * delta / blendEndCode + latchValue;
    return value;
}
