#include "hardware/gpioControl.h"

#include "constants/ConfigConstants.h"
#include "hardware/SysfsFile.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

const QString& failureTitle = ConfigConstants::fileReadErrorTitle;
const QString& failureEnding = ConfigConstants::fileReadErrorEnding;
// The value file's failures carry the direction file's words too.
const QString gpioFileLeadIn = QStringLiteral("Cannot open gpio direction file ");
const QString onValue = QStringLiteral("1");
const QString offValue = QStringLiteral("0");
const QString readFailure = QStringLiteral("error");

constexpr int msPerSecond = 1000;

// Port letter and first pin number of each bank of 32 pins; the last bank
// takes every pin above.
struct Bank {
    int first;
    char letter;
};
constexpr Bank banks[] = {{0, 'A'}, {32, 'B'}, {64, 'C'}, {96, 'D'}, {128, 'E'}};

}  // namespace

gpioControl::gpioControl(const QString& pin, QObject* parent)
    : QObject(parent)
    , pin(pin)
    , exportPath(QStringLiteral("/sys/class/gpio/export"))
    , directionPath(QStringLiteral("/sys/class/gpio/pio%1/direction"))
    , valuePath(QStringLiteral("/sys/class/gpio/pio%1/value"))
    , stateMachine(this)
    , burstTimer(this)
{
    burstTimer.setInterval(slotMs);
    burstTimer.setTimerType(Qt::PreciseTimer);  // coarse slots would drift by up to 10 ms each
}

QString gpioControl::portName(int pin)
{
    const Bank* bank = std::end(banks) - 1;
    while (bank != std::begin(banks) && pin < bank->first)
        --bank;
    return QLatin1Char(bank->letter) + QString::number(pin - bank->first);
}

void gpioControl::report(const QString& leadIn, const QString& path)
{
    emit error(failureTitle, leadIn + path + failureEnding);
}

void gpioControl::gpioExport()
{
    bool opened = false;
    if (SysfsFile::append(exportPath, QString::number(pin.toInt()), &opened))
        return;
    report(opened ? QStringLiteral("Cannot export requested PIO ") : QStringLiteral("The request PIO doesn't exist "),
           exportPath);
}

void gpioControl::setDirection(const QString& direction)
{
    const QString path = directionPath.arg(portName(pin.toInt()));
    if (!SysfsFile::write(path, direction))
        report(gpioFileLeadIn, path);
}

void gpioControl::setValue(const QString& value)
{
    const QString path = valuePath.arg(portName(pin.toInt()));
    if (!SysfsFile::write(path, value)) {
        report(gpioFileLeadIn, path);
        return;
    }
    switching.recordWrite(value == onValue);
}

SwitchingMeter::Wear gpioControl::takeSwitching()
{
    return switching.take();
}

QString gpioControl::getValue()
{
    const QString path = valuePath.arg(portName(pin.toInt()));
    bool ok = false;
    const QString value = SysfsFile::readLine(path, &ok);
    if (ok)
        return value;
    report(gpioFileLeadIn, path);
    return readFailure;
}

void gpioControl::enableOutput(bool on)
{
    setValue(on ? onValue : offValue);
}

bool gpioControl::getEnable()
{
    return getValue() == onValue;
}

void gpioControl::runInOwnThread(const std::function<void()>& call)
{
    if (QThread::currentThread() == thread())
        call();
    else
        QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
}

void gpioControl::disable()
{
    runInOwnThread([this] { endBurst(); });
    // Written here as well, so that an all-off from the firing thread does
    // not wait for this pin's event loop.
    setValue(offValue);
}

void gpioControl::endBurst()
{
    burstTimer.stop();
    // Also when no burst runs: the machine must agree with the "0" that
    // disable() writes, or a following full-duty turnOn() would find it
    // "on" already and leave the relay open.
    emit turnOff();
}

void gpioControl::initStates()
{
    runInOwnThread([this] {
        buildStates();
        if (!stateMachine.isRunning())
            stateMachine.start();  // enters off, which writes "0"
    });
}

void gpioControl::clearStates()
{
    runInOwnThread([this] { stateMachine.stop(); });
}

void gpioControl::buildStates()
{
    if (statesBuilt)
        return;
    statesBuilt = true;
    connect(&burstTimer, &QTimer::timeout, this, &gpioControl::cycleTimeout);
    auto* on = new QState(&stateMachine);
    auto* off = new QState(&stateMachine);
    on->assignProperty(this, "value", onValue);
    off->assignProperty(this, "value", offValue);
    on->addTransition(this, &gpioControl::turnOff, off);
    off->addTransition(this, &gpioControl::turnOn, on);
    stateMachine.setInitialState(off);
}

void gpioControl::setDuty(double duty, int periodSeconds)
{
    runInOwnThread([this, duty, periodSeconds] { planDuty(duty, periodSeconds); });
}

void gpioControl::planDuty(double duty, int periodSeconds)
{
    // Out-of-range duties act as 0 or 1 anyway; this also keeps a NaN from
    // an unset period out of the integer conversion.
    duty = duty > 0.0 ? std::min(duty, 1.0) : 0.0;
    slotCount = periodSeconds * msPerSecond / slotMs;
    count = 1;
    onSlots = int(slotCount * duty);
    offSlots = slotCount - onSlots;
    mostlyOn = onSlots > offSlots;

    if (onSlots <= 0) {
        interval = slotCount;
        emit turnOff();
        if (offSlots <= 0)
            emit turnOn();
    } else if (offSlots <= 0) {
        interval = slotCount;
        emit turnOn();
    } else {
        // The rarer of the two states gets one slot every interval slots.
        const int rarer = onSlots > slotCount / 2 ? offSlots : onSlots;
        interval = slotCount / rarer;
    }
    burstTimer.start(slotMs);
}

void gpioControl::cycleTimeout()
{
    if (count >= slotCount) {
        burstTimer.stop();
        return;
    }
    const bool rareSlot = std::fmod(double(count), double(interval)) == 0.0;
    const bool on = rareSlot ? !mostlyOn : mostlyOn;
    if (on)
        emit turnOn();
    else
        emit turnOff();
    ++count;
}
