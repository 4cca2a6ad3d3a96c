#pragma once

// The control law of one zone, without I/O: from the gains, the zone's terms
// of the control period before, the interim setpoint and the zone's
// temperature, the new terms and the elements' on-time for the coming
// period. There is no time scaling: the integral sums the errors of the
// control periods and the derivative is the change between two of them.
class PidLaw
{
public:
    struct Gains {
        double kp = 0;
        double ki = 0;
        double kd = 0;
        double period = 0;  // seconds
    };

    // One zone after a control period; all 0 before its first.
    struct Terms {
        double error = 0;  // setpoint − temperature
        double integral = 0;
        double derivative = 0;
        double output = 0;  // seconds the elements are on, 0 … period
    };

    explicit PidLaw(const Gains& gains);

    Terms next(const Terms& previous, double setpoint, double temperature) const;

    const Gains& gains() const;
    // The integral is held within −integralHigh() … integralHigh().
    double integralHigh() const;

private:
    double boundedIntegral(double integral) const;
    double boundedOutput(double output) const;

    const Gains constants;
    const double integralBound;
};
