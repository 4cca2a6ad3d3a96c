#pragma once

#include <QString>
#include <QStringList>

// Copies every schedule onto the USB stick together with the installation's
// stick marker, which another controller's verifier script looks for before
// it takes the schedules. Each step runs only when the one before succeeded,
// and once the stick is mounted it is unmounted again whatever happened.
class ScheduleCopy
{
public:
    // Runs the whole copy; an empty text when every step succeeded, else
    // what failed, in words for the user.
    static QString toUsbStick();

    // The stick marker is 32 lowercase hexadecimal digits; anything else
    // (the empty text of an installation without one among them) is refused.
    static bool isValidMarker(const QString& marker);

private:
    static QString copyOntoMountedStick(const QString& marker);
    static QStringList writtenEntries(const QStringList& names);
    static bool copySchedules(const QStringList& names);
    static bool writeMarker(const QString& marker);
};
