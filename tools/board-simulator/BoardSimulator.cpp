/*
 * Simulates a board's file tree for a kiln controller. A precise sample timer reads the relay
 * value files the controller writes, advances the thermal model with the contacts as they were,
 * and meters relay on-times. A slower publish timer writes thermocouple and ambient converter
 * codes, relay feedback, a clock and a JSON status file. FaultSet decides what is written,
 * covering stuck relays, frozen or open thermocouples, ambient failure, and files made unreadable
 * by turning them into folders. prepare must succeed before the timers run; command serves the
 * text console.
 */
#include "BoardSimulator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

constexpr double nanosecondsPerSecond = 1e9;
constexpr qint64 nanosecondsPerMillisecond = 1000000;

// A value file holds "0" or "1" and a line end; anything longer is not one.
constexpr qint64 valueFileBytes = 8;

// Indexed by relay number minus one, for relayLine's text.
const char* const relayRoles[BoardTree::relayCount] = {
    "element 1", "element 2", "element 3", "aux 1", "aux 2", "safety"};

double fahrenheit(double celsius)
{
    // For example, 100 °C gives 212 °F.
    return celsius * 9.0 / 5.0 + 32.0;
}

double fahrenheitDegrees(double celsiusDegrees)
{
    // Converts a temperature difference, so there is no offset: a 10 °C difference gives 18 °F.
    return celsiusDegrees * 9.0 / 5.0;
}

QByteArray codeLine(int code)
{
    // For example, 1234 becomes "1234\n", the form of a converter value file.
    return QByteArray::number(code) + '\n';
}

QByteArray stateLine(bool on)
{
    return on ? QByteArrayLiteral("1\n") : QByteArrayLiteral("0\n");
}

// Returns an empty string for any value outside the switch.
QString typeName(ConfigConstants::tcType type)
{
    switch (type) {
    case ConfigConstants::typeK:
        return QStringLiteral("K");
    case ConfigConstants::typeT:
        return QStringLiteral("T");
    case ConfigConstants::typeJ:
        return QStringLiteral("J");
    case ConfigConstants::typeN:
        return QStringLiteral("N");
    case ConfigConstants::typeR:
        return QStringLiteral("R");
    case ConfigConstants::typeS:
        return QStringLiteral("S");
    }
    return QString();
}

// Appended after FaultSet::usage to form the full help text.
const QString otherCommandsUsage = QStringLiteral(
    "report                              relay on-times, temperatures and faults\n"
    "reset                               measures the on-times from now\n"
    "help                                this list\n"
    "quit                                ends the simulator\n");

}  // namespace

// Always resolved through tree.path, so the file lands under the simulated tree's root.
const QString BoardSimulator::statusPath = QStringLiteral("/var/lib/board-simulator/state.json");

QString BoardSimulator::commandsUsage()
{
    return FaultSet::usage() + otherCommandsUsage;
}

BoardSimulator::BoardSimulator(const SimulatorOptions& options, QObject* parent)
    : QObject(parent),
      options(options),
      tree(options.root, options.mbConfig),
      encoder(options.noiseFahrenheit, options.seed),
      model(options.zone, options.ambientCelsius, options.startCelsius)
{
    // Timers are only configured here; start runs them after prepare succeeds.
    sampleTimer.setTimerType(Qt::PreciseTimer);
    sampleTimer.setInterval(sampleIntervalMs);
    publishTimer.setInterval(publishIntervalMs);
    connect(&sampleTimer, &QTimer::timeout, this, &BoardSimulator::sampleRelays);
    connect(&publishTimer, &QTimer::timeout, this, &BoardSimulator::publish);
}

bool BoardSimulator::prepare(QString* error)
{
    // Converters come first because serveConverterFiles reads their full scale, and the tree is
    // created before FIFOs are placed at its paths. Each callee fills in error when it fails.
    converters = BoardConverters::load(tree.family(), options.thermocoupleType, error);
    if (!converters || !tree.create(error) || !serveConverterFiles(error))
        return false;
    const QString statusFolder = QFileInfo(tree.path(statusPath)).absolutePath();
    if (!QDir().mkpath(statusFolder)) {
        *error = QStringLiteral("cannot create %1").arg(statusFolder);
        return false;
    }
    // The clock and meter start at zero, and the first publish writes every file before the
    // controller's first read.
    clock.start();
    meter.restart(0);
    publish();
    return true;
}

bool BoardSimulator::start(QString* error)
{
    if (!prepare(error))
        return false;
    sampleTimer.start();
    publishTimer.start();
    return true;
}

// The model runs the interval since the last sample with the contacts seen
// then; the relays read now take effect from now on.
void BoardSimulator::sampleRelays()
{
    // Contacts for zones 1 to 3 come from relays 1 to 3, and the safety relay is passed
    // separately.
    const qint64 nowNs = clock.nsecsElapsed();
    const std::array<bool, KilnModel::zoneCount> elements = {
        contactClosed(1), contactClosed(2), contactClosed(3)};
    model.step(double(nowNs - lastSampleNs) / nanosecondsPerSecond, elements,
               contactClosed(safetyRelay));
    lastSampleNs = nowNs;

    for (int relay = 1; relay <= BoardTree::relayCount; ++relay) {
        // A failed or half-written read keeps the previous commanded state and skips the meter for
        // that relay.
        if (const std::optional<bool> on = readRelay(relay)) {
            commanded[std::size_t(relay - 1)] = *on;
            meter.observe(relay, *on, nowNs / nanosecondsPerMillisecond);
        }
    }
    // Feedback follows new commands within one sample instead of waiting for the next publish.
    mirrorFeedback();
}

void BoardSimulator::publish()
{
    writeThermocouples();
    writeAmbient();
    mirrorFeedback();
    writeClock();
    writeStatus();
}

bool BoardSimulator::contactClosed(int relay) const
{
    // A stuck-relay fault overrides the commanded state. Relays are numbered from 1.
    return faults.stuckRelay(relay).value_or(commanded[std::size_t(relay - 1)]);
}

// Nothing when the file cannot be read or is caught between the
// controller's truncation and its write.
std::optional<bool> BoardSimulator::readRelay(int relay) const
{
    QFile file(tree.relayValue(relay));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads at most 8 bytes and trims the line end. "1\n" gives true, while an empty or longer
    // value gives nothing.
    const QByteArray value = file.read(valueFileBytes).trimmed();
    if (value == "1")
        return true;
    if (value == "0")
        return false;
    return std::nullopt;
}

// The on-chip converter's files: the thermocouples' on on-chip boards, the
// board sensor's on every board. The AD7799 averages inside the chip and
// reads in steps of about 0.5 °F, so its files stay regular.
bool BoardSimulator::serveConverterFiles(QString* error)
{
    // Without fresh reads, writeCode falls back to plain files, since no FIFO exists.
    if (!options.freshReads)
        return true;
    const int fullScale = converters->thermocoupleFullScale();
    // Thermocouple FIFOs exist only on on-chip boards; the ambient FIFO exists on every board.
    // Seeds seed+tc and seed+thermocoupleCount+1 give each FIFO its own noise sequence.
    if (tree.family() == ConverterFamily::OnChip) {
        for (int tc = 1; tc <= BoardTree::thermocoupleCount; ++tc) {
            auto& fifo = thermocoupleFifos[std::size_t(tc - 1)];
            fifo = std::make_unique<ConverterFifo>(tree.thermocoupleRaw(tc), fullScale,
                                                   options.seed + unsigned(tc));
            if (!fifo->start(error))
                return false;
        }
    }
    ambientFifo = std::make_unique<ConverterFifo>(tree.ambientRaw(), onChipFullScaleCode,
                                                  options.seed + unsigned(BoardTree::thermocoupleCount) + 1);
    return ambientFifo->start(error);
}

ConverterFifo* BoardSimulator::fifoFor(const FileTarget& target) const
{
    // Returns null when no FIFO was made, which covers fresh reads being off, thermocouples on
    // other boards, and any feedback or relay target.
    if (target.kind == FileTarget::Ambient)
        return ambientFifo.get();
    if (target.kind == FileTarget::Thermocouple)
        return thermocoupleFifos[std::size_t(target.number - 1)].get();
    return nullptr;
}

void BoardSimulator::writeThermocouples()
{
    for (int tc = 1; tc <= BoardTree::thermocoupleCount; ++tc) {
        const FileTarget target{FileTarget::Thermocouple, tc};
        // An unreadable target is a folder, so nothing is written and its last code is kept for
        // restoreFile.
        if (faults.unreadable(target))
            continue;
        const std::size_t index = std::size_t(tc - 1);
        // A frozen thermocouple keeps its previous code. A FIFO would otherwise dither on every
        // read, so it is pinned to that code.
        if (faults.frozenThermocouple(tc)) {
            // A regular file keeps its last code by itself.
            if (ConverterFifo* fifo = fifoFor(target))
                fifo->serveExactly(thermocoupleCodes[index]);
            continue;
        }
        const double exact = thermocoupleCode(tc);
        // Only the stored code is clamped to 0 through full scale; the FIFO still receives the
        // unclamped exact value.
        thermocoupleCodes[index] = std::clamp(encoder.dithered(exact), 0, converters->thermocoupleFullScale());
        writeCode(target, exact, thermocoupleCodes[index]);
    }
}

// The thermocouple measures its zone's load against the cold junction on
// the board; the fractional code before dither.
double BoardSimulator::thermocoupleCode(int tc)
{
    // An open thermocouple reads as full scale.
    if (faults.openThermocouple(tc))
        return converters->thermocoupleFullScale();
    // The difference between load and board temperature is taken in °F degrees, then noised, then
    // converted to a code.
    const double above = fahrenheitDegrees(model.zone(tc - 1).loadCelsius() - model.boardCelsius());
    return converters->thermocoupleCode(encoder.noisy(above));
}

// A served file dithers every read around the exact code itself; a regular
// file holds the one dithered code until the next publication.
void BoardSimulator::writeCode(const FileTarget& target, double exact, int code)
{
    if (ConverterFifo* fifo = fifoFor(target))
        fifo->serveAround(exact);
    else
        BoardTree::replace(targetPath(target), codeLine(code));
}

void BoardSimulator::writeAmbient()
{
    const FileTarget target{FileTarget::Ambient, 0};
    if (faults.unreadable(target))
        return;
    // A served failure code reads below one quantum, which the controller
    // masks to the failure code itself.
    double exact = ambientFailureCode;
    // Kept for report, status and restoreFile even when the file is served by a FIFO.
    ambientCode = ambientFailureCode;
    if (!faults.ambientFailure()) {
        exact = converters->ambientCode(encoder.noisy(fahrenheit(model.boardCelsius())));
        // Clamped to the on-chip full scale, the same range the ambient FIFO is created with.
        ambientCode = std::clamp(encoder.dithered(exact), 0, onChipFullScaleCode);
    }
    writeCode(target, exact, ambientCode);
}

void BoardSimulator::mirrorFeedback()
{
    // Boards without relay feedback get no feedback files.
    if (!tree.hasFeedback())
        return;
    for (int relay = 1; relay <= BoardTree::relayCount; ++relay) {
        std::optional<bool>& written = feedbackWritten[std::size_t(relay - 1)];
        const bool closed = contactClosed(relay);
        // written caches the last state written, so unchanged contacts are not rewritten on every
        // sample. Unreadable targets are skipped and keep their cache for restoreFile.
        if (written == closed || faults.unreadable({FileTarget::Feedback, relay}))
            continue;
        // The cache is updated only when replace succeeds, so a failed write is retried on the
        // next call.
        if (BoardTree::replace(tree.feedbackValue(relay), stateLine(closed)))
            written = closed;
    }
}

void BoardSimulator::writeClock()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Writes at most once per second. lastClockSecond moves only on success, so a failed write is
    // retried.
    if (now.toSecsSinceEpoch() == lastClockSecond)
        return;
    if (tree.writeClock(now))
        lastClockSecond = now.toSecsSinceEpoch();
}

void BoardSimulator::writeStatus() const
{
    BoardTree::replace(tree.path(statusPath), QJsonDocument(status()).toJson());
}

QString BoardSimulator::command(const QString& line)
{
    // simplified collapses whitespace, so "  fault   x " splits into "fault" and "x". An empty
    // line gets an empty reply.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    if (verb.isEmpty())
        return QString();
    if (verb == QLatin1String("fault")) {
        // apply returns problem text, or an empty string when the words were accepted.
        const QString problem = faults.apply(words.mid(1));
        if (!problem.isEmpty())
            return QStringLiteral("error: ") + problem;
        // Files are converted first, then published, so a new fault shows at once instead of at
        // the next publish tick.
        applyUnreadableFiles();
        publish();
        const QStringList inForce = faults.describe();
        return QStringLiteral("ok: ")
            + (inForce.isEmpty() ? QStringLiteral("no faults") : inForce.join(QStringLiteral(", ")));
    }
    // A known verb followed by extra words falls through to the unknown-command error.
    if (verb == QLatin1String("report") && words.size() == 1)
        return report();
    if (verb == QLatin1String("reset") && words.size() == 1) {
        // Restarts metering at the clock's current milliseconds, so on-times and percentages count
        // from here.
        meter.restart(clock.elapsed());
        return QStringLiteral("ok: on-times measured from now");
    }
    if (verb == QLatin1String("help") && words.size() == 1)
        return commandsUsage().trimmed();
    if (verb == QLatin1String("quit") && words.size() == 1) {
        // The reply is still returned after the signal is emitted.
        emit quitRequested();
        return QStringLiteral("ok: quitting");
    }
    return QStringLiteral("error: unknown command \"%1\"; \"help\" lists the commands").arg(line.trimmed());
}

// A fault turns the file into a folder, which no reader can open; clearing
// it puts back the file with the content it would have had.
void BoardSimulator::applyUnreadableFiles()
{
    // Acts only where the wanted state and the folder's presence differ, so repeated calls change
    // nothing.
    for (const FileTarget& target : FaultSet::fileTargets()) {
        const QString path = targetPath(target);
        const bool isFolder = QFileInfo(path).isDir();
        if (faults.unreadable(target) && !isFolder) {
            // The FIFO is stopped before its path is removed and replaced by a folder.
            if (ConverterFifo* fifo = fifoFor(target))
                fifo->stop();
            QFile::remove(path);
            QDir().mkdir(path);
        } else if (!faults.unreadable(target) && isFolder) {
            QDir(path).removeRecursively();
            restoreFile(target);
        }
    }
}

void BoardSimulator::restoreFile(const FileTarget& target)
{
    // A FIFO target is recreated by restarting it; a failure only logs a warning.
    if (ConverterFifo* fifo = fifoFor(target)) {
        QString error;
        if (!fifo->start(&error))
            qWarning("board-simulator: %s", qPrintable(error));
        return;
    }
    // An ambient target has number 0, which max clamps to index 0; that index is not used for
    // ambient.
    const std::size_t index = std::size_t(std::max(target.number - 1, 0));
    QByteArray content;
    switch (target.kind) {
    case FileTarget::Thermocouple:
        content = codeLine(thermocoupleCodes[index]);
        break;
    case FileTarget::Ambient:
        content = codeLine(ambientCode);
        break;
    case FileTarget::Feedback:
        // A feedback file never written before is restored as open, "0".
        content = stateLine(feedbackWritten[index].value_or(false));
        break;
    case FileTarget::Relay:
        content = stateLine(commanded[index]);
        break;
    }
    BoardTree::replace(targetPath(target), content);
}

QString BoardSimulator::targetPath(const FileTarget& target) const
{
    switch (target.kind) {
    case FileTarget::Thermocouple:
        return tree.thermocoupleRaw(target.number);
    case FileTarget::Ambient:
        return tree.ambientRaw();
    case FileTarget::Feedback:
        return tree.feedbackValue(target.number);
    case FileTarget::Relay:
        return tree.relayValue(target.number);
    }
    return QString();
}

QString BoardSimulator::report() const
{
    // Any family other than AD7799 is reported as on-chip.
    const bool ad7799 = tree.family() == ConverterFamily::Ad7799;
    QStringList lines;
    lines << QStringLiteral("board: revision index %1, %2 converters, type %3 thermocouples, %4")
                 .arg(options.mbConfig)
                 .arg(ad7799 ? QStringLiteral("AD7799") : QStringLiteral("on-chip"))
                 .arg(typeName(options.thermocoupleType))
                 .arg(tree.hasFeedback() ? QStringLiteral("relay feedback") : QStringLiteral("no relay feedback"));
    lines << QStringLiteral("room %1 °C, board %2 °C (ambient code %3)")
                 .arg(model.ambientCelsius(), 0, 'f', 1)
                 .arg(model.boardCelsius(), 0, 'f', 1)
                 .arg(ambientCode);
    for (int tc = 1; tc <= BoardTree::thermocoupleCount; ++tc) {
        const ZoneModel& zone = model.zone(tc - 1);
        lines << QStringLiteral("zone TC%1: load %2 °C (%3 °F), element %4 °C, %5, code %6")
                     .arg(tc)
                     .arg(zone.loadCelsius(), 0, 'f', 1)
                     .arg(fahrenheit(zone.loadCelsius()), 0, 'f', 1)
                     .arg(zone.elementCelsius(), 0, 'f', 1)
                     .arg(zone.heating() ? QStringLiteral("heating") : QStringLiteral("not heating"))
                     .arg(thermocoupleCodes[std::size_t(tc - 1)]);
    }
    // Seconds since the meter was last restarted, at start or by reset.
    lines << QStringLiteral("relay on-times over %1 s:").arg(meter.measuredSeconds(clock.elapsed()), 0, 'f', 1);
    for (int relay = 1; relay <= BoardTree::relayCount; ++relay)
        lines << relayLine(relay);
    const QStringList inForce = faults.describe();
    lines << QStringLiteral("faults: ")
                 + (inForce.isEmpty() ? QStringLiteral("none") : inForce.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

QString BoardSimulator::relayLine(int relay) const
{
    const qint64 nowMs = clock.elapsed();
    // For example, 30 s on over 120 s measured gives 25.0 %; zero measured time reports 0 instead
    // of dividing.
    const double measured = meter.measuredSeconds(nowMs);
    const double on = meter.onSeconds(relay, nowMs);
    return QStringLiteral("  relay %1 (pin %2, %3): %4, contacts %5, on %6 s (%7 %), %8 switch-ons, last on %9 s")
        .arg(relay)
        .arg(BoardTree::relayPins[std::size_t(relay - 1)])
        .arg(QLatin1String(relayRoles[relay - 1]))
        .arg(meter.isOn(relay) ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(contactClosed(relay) ? QStringLiteral("closed") : QStringLiteral("open"))
        .arg(on, 0, 'f', 3)
        .arg(measured > 0.0 ? 100.0 * on / measured : 0.0, 0, 'f', 1)
        .arg(meter.switchOns(relay))
        .arg(meter.lastOnSeconds(relay), 0, 'f', 3);
}

QJsonObject BoardSimulator::status() const
{
    // One timestamp serves all relays, so their on-times are taken at the same instant.
    const qint64 nowMs = clock.elapsed();
    QJsonArray zones;
    for (int tc = 1; tc <= BoardTree::thermocoupleCount; ++tc) {
        const ZoneModel& zone = model.zone(tc - 1);
        zones.append(QJsonObject{{QStringLiteral("thermocouple"), tc},
                                 {QStringLiteral("loadCelsius"), zone.loadCelsius()},
                                 {QStringLiteral("loadFahrenheit"), fahrenheit(zone.loadCelsius())},
                                 {QStringLiteral("elementCelsius"), zone.elementCelsius()},
                                 {QStringLiteral("heating"), zone.heating()},
                                 {QStringLiteral("code"), thermocoupleCodes[std::size_t(tc - 1)]}});
    }
    QJsonArray relays;
    for (int relay = 1; relay <= BoardTree::relayCount; ++relay) {
        relays.append(QJsonObject{{QStringLiteral("relay"), relay},
                                  {QStringLiteral("pin"), BoardTree::relayPins[std::size_t(relay - 1)]},
                                  {QStringLiteral("on"), meter.isOn(relay)},
                                  {QStringLiteral("contactsClosed"), contactClosed(relay)},
                                  {QStringLiteral("onSeconds"), meter.onSeconds(relay, nowMs)},
                                  {QStringLiteral("switchOns"), meter.switchOns(relay)},
                                  {QStringLiteral("lastOnSeconds"), meter.lastOnSeconds(relay)}});
    }
    // The same facts as report, in JSON; publish writes it to statusPath on every tick.
    return QJsonObject{
        {QStringLiteral("mbConfig"), options.mbConfig},
        {QStringLiteral("thermocoupleType"), typeName(options.thermocoupleType)},
        {QStringLiteral("roomCelsius"), model.ambientCelsius()},
        {QStringLiteral("boardCelsius"), model.boardCelsius()},
        {QStringLiteral("ambientCode"), ambientCode},
        {QStringLiteral("zones"), zones},
        {QStringLiteral("measuredSeconds"), meter.measuredSeconds(nowMs)},
        {QStringLiteral("relays"), relays},
        {QStringLiteral("faults"), QJsonArray::fromStringList(faults.describe())}};
}
