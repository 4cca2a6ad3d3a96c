#include "hardware/outputCtlr.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "hardware/gpioControl.h"
#include "hardware/pwm.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

const QString onValue = QStringLiteral("1");
const QString offValue = QStringLiteral("0");

const QString buzzerPeriodNs = QStringLiteral("125000");  // 8 kHz
const QString buzzerDutyNs = QStringLiteral("62500");     // 50 %
const QString dimmerPeriodNs = QStringLiteral("6900000");

// Display-module revision indexes (configurationData::decodeDisplayBoard).
constexpr int displayRevisionC = 1;
constexpr int displayRevisionE = 2;
// Revision C's dimmer takes the brightness inverted: its duty is this less
// the brightness value.
constexpr int revisionCDutyTopNs = 6805000;
// The brightness each revision's panel accepts. The slider reaches 6850000 on
// every panel, which on revision C would ask for a negative duty, so a value
// is pulled into its panel's range first.
constexpr int revisionCBrightnessFloor = 5000;
constexpr int revisionCBrightnessCeiling = revisionCDutyTopNs;
constexpr int revisionEBrightnessFloor = 2750000;
constexpr int revisionEBrightnessCeiling = 6850000;

constexpr int msPerSecond = 1000;
constexpr int heartbeatMs = 250;
// How long disableAll() waits for a switching call to finish: ample for one
// that is only descheduled on a loaded machine, short against the watchdog.
constexpr int lockWaitMs = 1000;
constexpr int lockPollUs = 200;

// For 1, 2 and 3 zones: the output-list entry that drives element relay 1,
// 2 and 3. Zone 2 (entry 2) takes relay 3 as soon as there are two zones.
constexpr int zoneEntries[3][3] = {{0, 0, 0}, {0, 0, 2}, {0, 1, 2}};

}  // namespace

outputCtlr::outputCtlr(configMgr* config, QObject* parent)
    : QObject(parent)
    , config(config)
{
    for (QTimer& timer : offTimers) {
        timer.setParent(this);
        // A coarse timer may run 5 % long, which would be 5 % more heat.
        timer.setTimerType(Qt::PreciseTimer);
    }
    initializeTovikHardware();
    initRelayStates(config->configuration->getSsr());
    connect(&offTimers[0], &QTimer::timeout, this, &outputCtlr::disableRelay1);
    connect(&offTimers[1], &QTimer::timeout, this, &outputCtlr::disableRelay2);
    connect(&offTimers[2], &QTimer::timeout, this, &outputCtlr::disableRelay3);
    setBrightness(config->settings->getBrightness());
    heartbeatTimer.setParent(this);
    heartbeatTimer.setInterval(heartbeatMs);
    connect(&heartbeatTimer, &QTimer::timeout, this, [this] { ++heartbeat; });
}

void outputCtlr::startHeartbeat()
{
    inOwnThread([this] { heartbeatTimer.start(); });
}

int outputCtlr::relayHeartbeat() const
{
    return heartbeat;
}

void outputCtlr::initializeTovikHardware()
{
    const QString pins[] = {ConfigConstants::relay1Pin, ConfigConstants::relay2Pin, ConfigConstants::relay3Pin,
                            ConfigConstants::relay4Pin, ConfigConstants::relay5Pin, ConfigConstants::relay6Pin};
    for (size_t n = 0; n < relays.size(); ++n)
        relays[n] = new gpioControl(pins[n], this);
    for (int n = 0; n < elementRelays; ++n)
        relays[n]->setObjectName(QStringLiteral("Relay%1").arg(n + 1));

    for (gpioControl* relay : relays)
        relay->gpioExport();
    for (gpioControl* relay : relays)
        relay->setDirection(QStringLiteral("out"));
    for (gpioControl* relay : relays)
        relay->setValue(offValue);

    buzzer = new pwm(ConfigConstants::buzzerPwmPin, this);
    buzzer->pwmExport();
    buzzer->setPeriod(buzzerPeriodNs);
    buzzer->setDuty(buzzerDutyNs);
    buzzer->enableOutput(false);

    dimmer = new pwm(ConfigConstants::dimmerPwmPin, this);
    dimmer->pwmExport();
    dimmer->enableOutput(false);
    dimmer->setPeriod(dimmerPeriodNs);
    dimmer->enableOutput(true);
}

void outputCtlr::inOwnThread(const std::function<void()>& call)
{
    if (QThread::currentThread() == thread())
        call();
    else
        QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
}

void outputCtlr::setOutputs(const QList<double>& outputs)
{
    // Read before locking, so no section mutex is taken under ours.
    const bool ssr = config->configuration->getSsr();
    const double period = config->settings->getPeriod();
    const int zones = config->settings->getZones();
    if (zones < 1 || zones > elementRelays)
        return;

    std::lock_guard<std::mutex> lock(mutex);
    // A relay type changed while running takes effect from this period on.
    if (ssr != burstMachinesRunning)
        initRelayStatesLocked(ssr);
    if (heldOff)
        return;
    for (int element = elementRelays - 1; element >= 0; --element) {
        const double seconds = outputs.value(zoneEntries[zones - 1][element]);
        if (ssr)
            relays[element]->setDuty(seconds / period, int(period));
        else
            pulseElement(element, seconds, period);
    }
}

void outputCtlr::pulseElement(int element, double seconds, double period)
{
    if (seconds <= minimumSwitchSeconds) {
        relays[element]->setValue(offValue);
        return;
    }
    switchOn(relays[element]);
    // A gap too short to switch leaves the relay closed into the next period.
    if (period - seconds > minimumSwitchSeconds)
        startOffTimer(element, int(seconds * msPerSecond));
}

void outputCtlr::startOffTimer(int element, int pulseMs)
{
    QElapsedTimer closed;
    closed.start();
    // The relay closed now; the timer may start later in our thread, so it
    // runs only for what is left of the pulse.
    inOwnThread([this, element, pulseMs, closed] {
        offTimers[element].start(std::max(0, pulseMs - int(closed.elapsed())));
    });
}

void outputCtlr::stopOffTimer(int element)
{
    inOwnThread([this, element] { offTimers[element].stop(); });
}

void outputCtlr::openElement(int element)
{
    stopOffTimer(element);
    relays[element]->disable();
}

void outputCtlr::disableRelay1()
{
    std::lock_guard<std::mutex> lock(mutex);
    openElement(0);
}

void outputCtlr::disableRelay2()
{
    std::lock_guard<std::mutex> lock(mutex);
    openElement(1);
}

void outputCtlr::disableRelay3()
{
    std::lock_guard<std::mutex> lock(mutex);
    openElement(2);
}

void outputCtlr::setAuxiliaries(bool aux1, bool aux2)
{
    const int auxRelays = config->configuration->getNumAuxRelays();
    const bool aux1Enabled = config->settings->getAux1RelayEnable();
    const bool aux2Enabled = config->settings->getAux2RelayEnable();

    std::lock_guard<std::mutex> lock(mutex);
    if (auxRelays == 2 && aux2Enabled)
        switchAuxiliary(relays[4], aux2);
    if ((auxRelays == 1 || auxRelays == 2) && aux1Enabled)
        switchAuxiliary(relays[3], aux1);
}

void outputCtlr::switchAuxiliary(gpioControl* relay, bool on)
{
    // Compared as text, so an unreadable file ("error") is written again.
    const QString wanted = on ? onValue : offValue;
    if (relay->getValue() == wanted)
        return;
    if (on)
        switchOn(relay);
    else
        relay->setValue(offValue);
}

void outputCtlr::switchOn(gpioControl* relay)
{
    if (heldOff)
        return;
    relay->setValue(onValue);
    if (heldOff)
        relay->setValue(offValue);
}

void outputCtlr::enableSafety()
{
    std::lock_guard<std::mutex> lock(mutex);
    heldOff = false;
    relays[5]->setValue(onValue);
}

QJsonObject outputCtlr::getData()
{
    const QString keys[] = {ConfigConstants::relay1PositionKey, ConfigConstants::relay2PositionKey,
                            ConfigConstants::relay3PositionKey, ConfigConstants::relay4PositionKey,
                            ConfigConstants::relay5PositionKey, ConfigConstants::relay6PositionKey};
    std::lock_guard<std::mutex> lock(mutex);
    QJsonObject positions;
    for (size_t n = 0; n < relays.size(); ++n)
        positions.insert(keys[n], relays[n]->getEnable());
    return positions;
}

std::array<SwitchingMeter::Wear, outputCtlr::elementRelays> outputCtlr::takeElementSwitching()
{
    std::array<SwitchingMeter::Wear, elementRelays> wear;
    for (int element = 0; element < elementRelays; ++element)
        wear[element] = relays[element]->takeSwitching();
    return wear;
}

// The hold is set first, so a switching call under way either sees it
// before its "1" or writes "0" after it. The lock is waited for only
// briefly: with it the outputs read off when this returns; a thread that
// stalls holding it must not keep them on, and its own "0" follows.
void outputCtlr::disableAll()
{
    heldOff = true;
    const std::unique_lock<std::mutex> lock = lockUnlessStalled();
    // No write reports back, so a failing output cannot keep the others on.
    for (int element = 0; element < elementRelays; ++element)
        openElement(element);
    for (size_t n = elementRelays; n < relays.size(); ++n)
        relays[n]->setValue(offValue);
}

// Polled rather than timed: ThreadSanitizer does not follow a timed lock.
std::unique_lock<std::mutex> outputCtlr::lockUnlessStalled()
{
    std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
    while (!lock.try_lock() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(lockPollUs));
    return lock;
}

void outputCtlr::setAlertEnable(bool enable)
{
    std::lock_guard<std::mutex> lock(mutex);
    buzzer->enableOutput(enable);
}

void outputCtlr::setLoudAlarmEnable(bool enable)
{
    std::lock_guard<std::mutex> lock(mutex);
    relays[4]->enableOutput(enable);
}

void outputCtlr::setBrightness(int value)
{
    const int revision = config->configuration->getDmConfig();
    std::lock_guard<std::mutex> lock(mutex);
    if (revision == displayRevisionC) {
        const int brightness = std::clamp(value, revisionCBrightnessFloor, revisionCBrightnessCeiling);
        dimmer->setDuty(QString::number(revisionCDutyTopNs - brightness));
    } else if (revision == displayRevisionE) {
        dimmer->setDuty(QString::number(std::clamp(value, revisionEBrightnessFloor, revisionEBrightnessCeiling)));
    }
}

void outputCtlr::initRelayStates(bool ssr)
{
    std::lock_guard<std::mutex> lock(mutex);
    initRelayStatesLocked(ssr);
}

void outputCtlr::initRelayStatesLocked(bool ssr)
{
    for (int element = 0; element < elementRelays; ++element) {
        if (ssr) {
            // A pending mechanical off-timer must not cut into the bursts.
            stopOffTimer(element);
            relays[element]->initStates();
        } else {
            relays[element]->clearStates();
        }
    }
    burstMachinesRunning = ssr;
}
