#include "engine/PidLaw.h"

#include <cmath>

namespace {

constexpr double outputMinimum = 0;  // seconds: the elements stay off

// The integral is held where its term, added to the proportional and
// derivative terms of a one-degree error, just fills the period. With ki 0
// the bound is infinite and the integral is not held.
double integralBoundOf(const PidLaw::Gains& gains)
{
    return std::abs((gains.period - gains.kp - gains.kd) / gains.ki);
}

}  // namespace

PidLaw::PidLaw(const Gains& gains)
    : constants(gains)
    , integralBound(integralBoundOf(gains))
{
}

PidLaw::Terms PidLaw::next(const Terms& previous, double setpoint, double temperature) const
{
    Terms terms;
    terms.error = setpoint - temperature;
    terms.integral = boundedIntegral(previous.integral + terms.error);
    terms.derivative = terms.error - previous.error;
    terms.output = boundedOutput(constants.kp * terms.error + constants.ki * terms.integral
                                 + constants.kd * terms.derivative);
    return terms;
}

const PidLaw::Gains& PidLaw::gains() const
{
    return constants;
}

double PidLaw::integralHigh() const
{
    return integralBound;
}

double PidLaw::boundedIntegral(double integral) const
{
    if (integral > integralBound)
        integral = integralBound;
    if (integral < -integralBound)
        integral = -integralBound;
    return integral;
}

// Written as "not at least the minimum" so that a result that is not a
// number also leaves the elements off.
double PidLaw::boundedOutput(double output) const
{
    if (output > constants.period)
        output = constants.period;
    if (!(output >= outputMinimum))
        output = outputMinimum;
    return output;
}
