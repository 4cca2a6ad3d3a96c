#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>

class configMgr;
class errorMgr;
class firingData;
class logsManager;
class outputCtlr;
class pid;
class scheduleData;

// Runs one firing from its start to its end on the firing's own thread: a
// self-correcting 1 s tick advances the firing data, each control period
// switches the relays from the PID outputs, each minute writes a log row.
// Every way out of the run (the schedule done, a safety abort, a user or
// remote abort, the watchdog) goes through one completion that switches
// all outputs off first and runs once.
//
// Threads: made and set up (initFiring) on the engine host's thread, then
// moved to the firing's thread, where runFiring, the tick and the slots run.
// Nothing here waits for the disk: the logs and the diagnostics are reached
// only by queued signals and calls.
// getFiringData(), calculateOutputs(), completeFiring(), skipStep() and
// updateActiveProbe() may be called from any thread.
// initFiring comes first: every other call works on the run it sets up.
class firingMgr : public QObject
{
    Q_OBJECT

public:
    static constexpr int tickMs = 1000;
    static constexpr int chamberProbe = 2;
    static constexpr int immersionProbe = 3;

    // The three collaborators are required and outlive this object.
    firingMgr(configMgr* config, logsManager* logs, outputCtlr* outputs, bool notify,
              QObject* parent = nullptr);

    // The run's state; nullptr before initFiring. It lives as long as this
    // object and locks its own getters.
    firingData* getFiringData() const;

    // The three on-times of one control period in seconds: entry 0 zone 1,
    // entry 1 zone 3, entry 2 zone 2.
    QList<double> calculateOutputs(int zones, bool saltBath);

public slots:
    void initFiring(const QString& scheduleTitle, int delayStartSeconds, const QList<double>& kilnTemps);
    void runFiring();

    void updateKilnTemps(const QList<double>& kilnTemps);
    void updateInputData(const QJsonObject& inputData);
    void skipStep();
    // The abort of the run by the user, a remote command or the watchdog.
    void completeFiring();
    void updateActiveProbe(int probe);

signals:
    void firingOnePPSGenerated();
    void updateFiringLog(QJsonObject firingData);
    void updateSafetyRelayActuations(int closings);
    void firingComplete();
    void pushNotification(QString text);

private slots:
    void secondsTimeout();

private:
    bool passesStartChecks();
    void openFiringLog();
    void finalizeFiringLog(const QJsonObject& last);
    void runControlPeriod();
    void recordMinute();
    void armNextTick();
    bool isControlPeriod(int elapsedSeconds) const;
    // calculateOutputs without the lock, for callers that hold it.
    QList<double> computeOutputs(int zones, bool saltBath);
    QList<double> zoneOutputs(int zones);
    QList<double> saltBathOutputs();
    double saltBathWindow() const;

    // The one way out of the run; nothing when done is false or the run
    // has already completed.
    void setFiringCompleteFlag(bool done);

    configMgr& config;
    logsManager& logs;
    outputCtlr& outputs;
    const bool notify;

    // Serialises the output computation, abort, skip step and probe change.
    std::mutex mutex;

    // Owned through Qt parenthood, so they move to the firing's thread with
    // this object and end with it.
    scheduleData* schedule = nullptr;
    firingData* data = nullptr;
    pid* pidLoop = nullptr;

    int activeProbe = chamberProbe;
    std::atomic<bool> running{false};
    std::atomic<bool> completed{false};
    // Monotonic, so a change of the wall clock cannot stretch or skip a tick.
    // The ticks fall due at whole seconds of it from the start.
    QElapsedTimer runClock;
    qint64 tickDueMs = 0;
};
