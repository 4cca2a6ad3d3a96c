#pragma once

#include <QString>

// The start check's refusal of a setting outside its limits, e.g.
// settingRefusal("PID Kp", "-5", "0.001 to 60").
inline QString settingRefusal(const char* name, const char* value, const char* range)
{
    return QStringLiteral("This firing will fail. The %1 setting is %2, outside %3. Adjust it in the settings.")
        .arg(QString::fromUtf8(name), QString::fromLatin1(value), QString::fromLatin1(range));
}

// Its refusal of Kp + Kd not below the control period.
inline QString pidSumRefusal(const char* kpAndKd, const char* period)
{
    return QStringLiteral("This firing will fail. Kp + Kd (%1) is not below the control period (%2), which the "
                          "PID's anti-windup limits need. Adjust the PID settings.")
        .arg(QString::fromLatin1(kpAndKd), QString::fromLatin1(period));
}
