/*
 * Drives one PWM channel through its sysfs files: pwmExport() appends the channel number to the
 * chip's export file, and the set and get calls then reach that channel's own period, duty-cycle
 * and enable files. Every failed file access emits error() with a shared title and a path-bearing
 * text, and the call then returns without retrying.
 */
#include "hardware/pwm.h"

#include "constants/ConfigConstants.h"
#include "hardware/SysfsFile.h"

namespace {

const QString& failureTitle = ConfigConstants::fileReadErrorTitle;
const QString& failureEnding = ConfigConstants::fileReadErrorEnding;
const QString enableLeadIn = QStringLiteral("Cannot open pwm enable file ");

}  // namespace

// The channel paths keep their %1, which is filled with the channel at each access; the export
// path belongs to the chip and has none.
pwm::pwm(const QString& channel, QObject* parent)
    : QObject(parent)
    , channel(channel)
    , exportPath(QStringLiteral("/sys/class/pwm/pwmchip0/export"))
    , periodPath(QStringLiteral("/sys/class/pwm/pwmchip0/pwm%1/period"))
    , dutyPath(QStringLiteral("/sys/class/pwm/pwmchip0/pwm%1/duty_cycle"))
    , enablePath(QStringLiteral("/sys/class/pwm/pwmchip0/pwm%1/enable"))
{
}

void pwm::report(const QString& leadIn, const QString& path)
{
    emit error(failureTitle, leadIn + path + failureEnding);
}

void pwm::pwmExport()
{
    bool opened = false;
    // The channel goes out as its integer value, so "02" is written as "2".
    if (SysfsFile::append(exportPath, QString::number(channel.toInt()), &opened))
        return;
    // The flag picks the text: an export file that opened but refused the number, or one that
    // never opened.
    report(opened ? QStringLiteral("Cannot export requested PWM ") : QStringLiteral("The requested PWM doesn't exist "),
           exportPath);
}

void pwm::writeChannelFile(const QString& pathPattern, const QString& text, const QString& leadIn)
{
    const QString path = pathPattern.arg(channel);
    if (!SysfsFile::write(path, text))
        report(leadIn, path);
}

void pwm::setPeriod(const QString& nanoseconds)
{
    writeChannelFile(periodPath, nanoseconds, QStringLiteral("Cannot open pwm period file "));
}

void pwm::setDuty(const QString& nanoseconds)
{
    writeChannelFile(dutyPath, nanoseconds, QStringLiteral("Cannot open pwm duty cycle file "));
}

void pwm::setEnable(const QString& enable)
{
    writeChannelFile(enablePath, enable, enableLeadIn);
}

void pwm::enableOutput(bool on)
{
    setEnable(on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString pwm::getEnable()
{
    const QString path = enablePath.arg(channel);
    bool ok = false;
    const QString value = SysfsFile::readLine(path, &ok);
    if (ok)
        return value;
    // Callers get the literal "error" instead of a value, after the report.
    report(enableLeadIn, path);
    return QStringLiteral("error");
}
