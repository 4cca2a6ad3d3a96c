#pragma once

#include <functional>

// The cold-junction term of the on-chip boards. Until a firing starts it
// holds the first ambient reading, so the board warming itself up does not
// drag the idle readings along. Once fired, it moves from that value towards
// the live ambient in step with TC1's mean raw code, and follows the live
// ambient for good once the code reaches blendEndCode.
class ColdJunction
{
public:
    static constexpr int blendEndCode = 100;

    void setFired(bool isFired) { fired = isFired; }

    // tc1MeanCode is asked only while blending. A failed code (negative)
    // says nothing about the kiln, so the previous term is kept.
    double term(double ambient, const std::function<int()>& tc1MeanCode);

private:
    double blend(double ambient, int code);

    bool fired = false;
    bool latched = false;
    bool blending = true;
    double value = 0.0;
    double latchValue = 0.0;
};
