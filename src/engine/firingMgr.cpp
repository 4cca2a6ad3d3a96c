#include "engine/firingMgr.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/errorMgr.h"
#include "engine/firingData.h"
#include "engine/logsManager.h"
#include "engine/pid.h"
#include "hardware/outputCtlr.h"
#include "storage/utilities.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int secondsPerMinute = 60;
// Above this rate (°/h) a cooling step means "cool as fast as it can": the
// elements stay off.
constexpr double freeCoolingRampRate = 4000;
// Salt bath: within this distance of the setpoint (°F) the immersion probe
// may take over from the chamber probe.
const QString saltBathWindowFahrenheit = QStringLiteral("75");

// The host always passes all three: a missing one is its wiring fault,
// stopped here in debug builds rather than checked at every use.
template <typename T>
T& required(T* collaborator)
{
    Q_ASSERT(collaborator);
    return *collaborator;
}

}  // namespace

firingMgr::firingMgr(configMgr* config, logsManager* logs, outputCtlr* outputs, bool notify, QObject* parent)
    : QObject(parent), config(required(config)), logs(required(logs)), outputs(required(outputs)), notify(notify)
{
    connect(this, &firingMgr::updateSafetyRelayActuations, config->diagnostics,
            &diagnosticsData::updateSafetyRelayActuations);
    connect(this, &firingMgr::updateFiringLog, logs, &logsManager::updateFiringLog);
}

firingData* firingMgr::getFiringData() const
{
    return data;
}

void firingMgr::initFiring(const QString& scheduleTitle, int delayStartSeconds, const QList<double>& kilnTemps)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        activeProbe = chamberProbe;
    }
    schedule = new scheduleData(scheduleTitle, this);
    data = new firingData(schedule, &config, delayStartSeconds, kilnTemps, this);
    connect(data, &firingData::pushNotification, this, &firingMgr::pushNotification);
    data->getErrorMgr()->setErrorLogMgr(logs.getErrorLogManager());
    connect(data, &firingData::updateFiringLog, &logs, &logsManager::updateFiringLog);
    pidLoop = new pid(&config, data, this);
    data->updateKilnTemps(kilnTemps);
    pidLoop->updateKilnTemps(kilnTemps);
}

void firingMgr::runFiring()
{
    running = true;
    if (notify)
        emit pushNotification(schedule->getScheduleTitle() + QStringLiteral(" has started firing."));
    if (!passesStartChecks()) {
        setFiringCompleteFlag(true);
        return;
    }
    openFiringLog();
    outputs.enableSafety();
    emit updateSafetyRelayActuations(1);
    runClock.start();
    tickDueMs = tickMs;
    QTimer::singleShot(tickMs, Qt::PreciseTimer, this, &firingMgr::secondsTimeout);
}

// The log manager lives on the file-writing thread: the start and its first
// row are queued there, so this thread never waits for the disk; the rows
// that follow queue behind them. The title comes back to the firing data
// from there, and the log manager writes it into every row itself.
void firingMgr::openFiringLog()
{
    connect(&logs, &logsManager::firingLogOpened, data, &firingData::updateFiringLogTitle);
    connect(&logs, &logsManager::firingScheduleLogTitleGenerated, data, &firingData::updateFiringLogTitle);
    const QJsonObject start = data->getFiringData();
    logsManager* const log = &logs;
    QMetaObject::invokeMethod(log, [log, start] {
        log->initializeFiringLog(start);
        log->updateFiringLog(start);
    });
}

// Each check reports its own failure (firing error, push text, error log).
// The settings come first: the others read them. A refused start opens no
// firing log.
bool firingMgr::passesStartChecks()
{
    errorMgr* errors = data->getErrorMgr();
    return data->validateSettings() && errors->validateSetpoints(schedule)
        && errors->validateKilnTemps(data->getKilnTemps()) && data->validateControl();
}

void firingMgr::secondsTimeout()
{
    emit firingOnePPSGenerated();
    if (!running)
        return;

    setFiringCompleteFlag(data->update());
    if (completed)
        return;

    data->incrementTotalElapsedSeconds();
    const int elapsed = data->getTotalElapsedSeconds();
    if (data->isDelayComplete() && isControlPeriod(elapsed))
        runControlPeriod();
    if (elapsed % secondsPerMinute == 0)
        recordMinute();
    armNextTick();
}

bool firingMgr::isControlPeriod(int elapsedSeconds) const
{
    return std::fmod(double(elapsedSeconds), config.settings->getPeriod()) == 0.0;
}

// Under the mutex, so an abort from another thread cannot land between the
// computation and the relays and leave an element switched on.
void firingMgr::runControlPeriod()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (completed)
        return;
    const QList<double> onTimes = computeOutputs(
        config.settings->getZones(), config.settings->getFireMode() == ConfigConstants::saltBathMode);
    outputs.setOutputs(onTimes);
    data->updateElementOnTime(onTimes);
    outputs.setAuxiliaries(data->getAux1Position(), data->getAux2Position());
}

// The minute row carries the PID terms and relay positions; the delay start
// gets no rows.
void firingMgr::recordMinute()
{
    data->updateFiringDataObject(pidLoop->getData());
    data->updateFiringDataObject(outputs.getData());
    if (data->isDelayComplete())
        emit updateFiringLog(data->getFiringData());
}

// The time spent counts from when the tick fell due, not from when its timer
// fired: a late timer then shortens the next wait instead of shifting every
// later tick. A tick that overran its second counts the missed second. So
// the elapsed time keeps up with real time over a long firing.
void firingMgr::armNextTick()
{
    const qint64 nowMs = runClock.elapsed();
    const qint64 spentMs = nowMs - tickDueMs;
    if (spentMs > tickMs) {
        data->incrementTotalElapsedSeconds();
        tickDueMs = nowMs + tickMs;
    } else {
        tickDueMs += tickMs;
    }
    QTimer::singleShot(int(std::max<qint64>(0, tickDueMs - nowMs)), Qt::PreciseTimer, this,
                       &firingMgr::secondsTimeout);
}

QList<double> firingMgr::calculateOutputs(int zones, bool saltBath)
{
    std::lock_guard<std::mutex> lock(mutex);
    return computeOutputs(zones, saltBath);
}

QList<double> firingMgr::computeOutputs(int zones, bool saltBath)
{
    const QList<double> allOff{0.0, 0.0, 0.0};
    const double rampRate = data->getFiringData().value(ConfigConstants::rampRateKey).toDouble();
    if (data->getErrorMgr()->isCooling() && rampRate > freeCoolingRampRate)
        return allOff;
    return saltBath ? saltBathOutputs() : zoneOutputs(zones);
}

// Entry 0 zone 1, entry 1 zone 3, entry 2 zone 2: the output controller's
// relay order.
QList<double> firingMgr::zoneOutputs(int zones)
{
    QList<double> onTimes{0.0, 0.0, 0.0};
    switch (zones) {
    case 3:
        onTimes[1] = pidLoop->updatePID(3);
        onTimes[2] = pidLoop->updatePID(2);
        onTimes[0] = pidLoop->updatePID(1);
        break;
    case 2:
        onTimes[2] = pidLoop->updatePID(2);
        onTimes[0] = pidLoop->updatePID(1);
        break;
    case 1:
        onTimes[0] = pidLoop->updatePID(1);
        break;
    default:
        data->getErrorMgr()->setError(QStringLiteral("Invalid Number of Zones"));
    }
    return onTimes;
}

// Every relay follows one probe: the chamber's far from the setpoint, the
// one the user chose near it.
QList<double> firingMgr::saltBathOutputs()
{
    const QJsonObject state = data->getFiringData();
    const double distance = std::abs(state.value(ConfigConstants::zone3TempKey).toDouble()
                                     - state.value(ConfigConstants::setpointKey).toDouble());
    if (distance >= saltBathWindow() || activeProbe == chamberProbe) {
        const double onTime = pidLoop->updatePID(3);
        return {onTime, onTime, onTime};
    }
    if (activeProbe == immersionProbe) {
        const double onTime = pidLoop->updatePID(2);
        return {onTime, onTime, onTime};
    }
    data->getErrorMgr()->setError(QStringLiteral("Loss of Active TC"));
    return {0.0, 0.0, 0.0};
}

double firingMgr::saltBathWindow() const
{
    if (config.settings->getTempDisplayFormat() == ConfigConstants::celsiusFormat)
        return utilities::convertRampToC(saltBathWindowFahrenheit).toDouble();
    return saltBathWindowFahrenheit.toDouble();
}

void firingMgr::updateKilnTemps(const QList<double>& kilnTemps)
{
    if (completed)
        return;  // a late reading must not report a fault of a finished run
    if (!data->getErrorMgr()->validateKilnTemps(kilnTemps)) {
        setFiringCompleteFlag(true);
        return;
    }
    data->updateKilnTemps(kilnTemps);
    pidLoop->updateKilnTemps(kilnTemps);
}

void firingMgr::updateInputData(const QJsonObject& inputData)
{
    data->updateInputData(inputData);
}

void firingMgr::skipStep()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (completed)
        return;
    if (!data->isDelayComplete()) {
        data->skipDelay();
        data->update();
        return;
    }
    bool done = data->advanceStep();
    if (!done)
        done = data->update();
    setFiringCompleteFlag(done);
}

void firingMgr::completeFiring()
{
    std::lock_guard<std::mutex> lock(mutex);
    setFiringCompleteFlag(true);
}

void firingMgr::updateActiveProbe(int probe)
{
    std::lock_guard<std::mutex> lock(mutex);
    activeProbe = probe;
}

// Queued behind the rows, so the end is the log's last entry.
void firingMgr::finalizeFiringLog(const QJsonObject& last)
{
    logsManager* const log = &logs;
    QMetaObject::invokeMethod(log, [log, last] { log->finalizeFiringLog(last); });
}

void firingMgr::setFiringCompleteFlag(bool done)
{
    if (!done || completed.exchange(true))
        return;
    running = false;
    outputs.disableAll();
    finalizeFiringLog(data->getFiringData());
    data->finalizeFiringData();
    emit firingComplete();
}
