/*
 * Parses the command line into SimulatorOptions, starts the BoardSimulator and runs the Qt event
 * loop. Each line of standard input becomes a simulator command, and any reply goes to standard
 * output. SIGINT and SIGTERM reach the loop as a quit through a self-pipe, and the simulator's
 * quitRequested signal quits it the same way. Bad options or a failed start print to standard
 * error and return exit code 2 before the loop begins.
 */
#include "BoardSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// %1 is filled with BoardSimulator::statusPath when the text becomes the parser's description.
const QString overview = QStringLiteral(
    "Plays the controller's board under a system root: creates the sysfs files\n"
    "the controller uses, heats a kiln model while a zone's relay and the safety\n"
    "relay are on, and writes thermocouple, ambient, relay feedback and clock\n"
    "files from it. Its state goes to <root>%1\n"
    "five times a second.");

// fail returns this code both for option errors and for a failed simulator start.
constexpr int usageExitCode = 2;
constexpr std::size_t inputChunkBytes = 4096;
constexpr double absoluteZeroCelsius = -273.15;
// Masses of zero would make the model's heat capacities vanish.
constexpr double minimumMassKg = 0.001;

struct ProgramOption {
    const char* name;
    const char* description;
    const char* valueName;
};

const ProgramOption programOptions[] = {
    {"root", "System root to play the board under (default: $CONTROLLER_SYSROOT).", "folder"},
    {"mb-config", "Main-board revision index as in the controller's configuration: 0-1 on-chip "
                  "converters, 2 AD7799, 3-4 AD7799 with relay feedback (default 0).", "index"},
    {"tc-type", "Thermocouple type K, N, R or S; AD7799 boards take K, R or S (default K).", "type"},
    {"power", "Heater power of each zone in watts (default 3000).", "watts"},
    {"element-mass", "Element mass of each zone in kg (default 3).", "kg"},
    {"load-mass", "Load mass of each zone (walls, shelves, ware) in kg (default 40).", "kg"},
    {"dead-time", "Seconds before a relay change shows at the thermocouple (default 4).", "seconds"},
    {"ambient", "Room temperature in °C (default 22).", "celsius"},
    {"start-temp", "Kiln temperature at start in °C (default: the room temperature).", "celsius"},
    {"noise", "Thermocouple noise, standard deviation in °F (default 0.5).", "fahrenheit"},
    {"seed", "Seed of the noise, for repeatable runs (default: random).", "number"},
};

void print(const QString& text)
{
    // Flushing after each line lets a process reading through a pipe see the line at once,
    // including the start line printed before the loop.
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Reads --name into *value when given; false with *error set when it is not
// a number of at least minimum.
bool readNumber(const QCommandLineParser& parser, const char* name, double minimum,
                double* value, QString* error)
{
    const QString option = QLatin1String(name);
    // An option left out keeps whatever *value already holds, so the defaults come from
    // SimulatorOptions.
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const double number = parser.value(option).toDouble(&ok);
    // Text that is not a number fails, and so does a value below the minimum. Example: --power -5
    // fails, while --dead-time 0 passes because the test is strictly less than.
    if (!ok || number < minimum) {
        *error = QStringLiteral("--%1 takes a number of at least %2").arg(option).arg(minimum);
        return false;
    }
    *value = number;
    return true;
}

std::optional<ConfigConstants::tcType> thermocoupleType(const QString& name)
{
    // Matching ignores case, so "k" and "K" both give type K.
    const QString upper = name.toUpper();
    if (upper == QLatin1String("K"))
        return ConfigConstants::typeK;
    if (upper == QLatin1String("N"))
        return ConfigConstants::typeN;
    if (upper == QLatin1String("R"))
        return ConfigConstants::typeR;
    if (upper == QLatin1String("S"))
        return ConfigConstants::typeS;
    return std::nullopt;
}

bool readBoard(const QCommandLineParser& parser, SimulatorOptions* options, QString* error)
{
    // --root wins over the environment. An empty value from either source fails just below.
    options->root = parser.isSet(QStringLiteral("root"))
        ? parser.value(QStringLiteral("root"))
        : QString::fromLocal8Bit(qgetenv("CONTROLLER_SYSROOT"));
    if (options->root.isEmpty()) {
        *error = QStringLiteral("no system root: give --root or set CONTROLLER_SYSROOT");
        return false;
    }
    // ok stays true when --mb-config is absent, so the default index only meets the range check.
    bool ok = true;
    if (parser.isSet(QStringLiteral("mb-config")))
        options->mbConfig = parser.value(QStringLiteral("mb-config")).toInt(&ok);
    if (!ok || options->mbConfig < 0 || options->mbConfig > BoardTree::highestMbConfig) {
        *error = QStringLiteral("--mb-config takes 0 to %1").arg(BoardTree::highestMbConfig);
        return false;
    }
    if (parser.isSet(QStringLiteral("tc-type"))) {
        const std::optional<ConfigConstants::tcType> type
            = thermocoupleType(parser.value(QStringLiteral("tc-type")));
        if (!type) {
            *error = QStringLiteral("--tc-type takes K, N, R or S");
            return false;
        }
        options->thermocoupleType = *type;
    }
    return true;
}

bool readKiln(const QCommandLineParser& parser, SimulatorOptions* options, QString* error)
{
    ZoneParameters& zone = options->zone;
    if (!readNumber(parser, "power", 0.0, &zone.heaterWatts, error)
        || !readNumber(parser, "element-mass", minimumMassKg, &zone.elementKg, error)
        || !readNumber(parser, "load-mass", minimumMassKg, &zone.loadKg, error)
        || !readNumber(parser, "dead-time", 0.0, &zone.deadTimeSeconds, error)
        || !readNumber(parser, "ambient", absoluteZeroCelsius, &options->ambientCelsius, error)
        || !readNumber(parser, "noise", 0.0, &options->noiseFahrenheit, error))
        return false;
    // The start temperature defaults to the ambient just read. This must follow the ambient
    // option, or the default would be the old ambient.
    options->startCelsius = options->ambientCelsius;
    return readNumber(parser, "start-temp", absoluteZeroCelsius, &options->startCelsius, error);
}

bool readOptions(const QCommandLineParser& parser, SimulatorOptions* options, QString* error)
{
    if (!readBoard(parser, options, error) || !readKiln(parser, options, error))
        return false;
    if (!parser.isSet(QStringLiteral("seed"))) {
        // Without --seed, each run draws a fresh seed and its noise cannot be repeated.
        options->seed = std::random_device()();
        return true;
    }
    bool ok = false;
    // A negative or non-integer value makes toUInt fail.
    options->seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok)
        *error = QStringLiteral("--seed takes a whole number of zero or more");
    return ok;
}

// Hands each line of standard input to the simulator and prints the reply.
// At the end of input the simulator keeps running.
void listenToStandardInput(BoardSimulator* simulator)
{
    // The notifier is parented to the simulator, which deletes it. The lambda holds its own copy
    // of the shared buffer, so the buffer outlives this function.
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, simulator);
    const auto pending = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, simulator, [=] {
        char buffer[inputChunkBytes];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input (0) or a read error disables the notifier, which would otherwise fire again
        // and again on a closed descriptor.
        if (count <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending->append(buffer, int(count));
        // Only complete lines are handled. A partial line waits in pending for the read that
        // brings its newline; for example, "clear\nfa" runs "clear" and keeps "fa".
        for (int end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            const QString reply = simulator->command(QString::fromUtf8(pending->left(end)));
            pending->remove(0, end + 1);
            if (!reply.isEmpty())
                print(reply);
        }
    });
}

// Ctrl-C and kill end the event loop like "quit", so the simulator puts
// regular files in place of its FIFOs (see ConverterFifo) and a program
// still reading them does not wait for a writer that is gone.
int signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    // The handler only writes one byte to the pipe. The event loop sees the pipe become readable
    // and quits outside the handler. A failed write is ignored.
    const char byte = 0;
    const ssize_t written = ::write(signalPipe[1], &byte, 1);
    static_cast<void>(written);
}

void quitOnStopSignals(QCoreApplication* app)
{
    // If the pipe cannot be made, no handler is installed, and the signals keep their default
    // action of ending the process without the quit path.
    if (::pipe2(signalPipe, O_CLOEXEC) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int fail(const QString& error)
{
    std::fprintf(stderr, "board-simulator: %s\n", qPrintable(error));
    return usageExitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    // Standard input may close early (a background job), so end with the
    // process that started us instead: a dead test leaves no board behind.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("board-simulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(overview.arg(BoardSimulator::statusPath));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this text."));
    parser.addOption(help);
    for (const ProgramOption& option : programOptions) {
        parser.addOption(QCommandLineOption(QLatin1String(option.name),
                                            QString::fromUtf8(option.description),
                                            QLatin1String(option.valueName)));
    }
    // parse returns errors instead of exiting, so they go through fail with exit code 2.
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText());
    // Help adds the simulator's command list to the option text and exits with code 0 without
    // starting anything.
    if (parser.isSet(help)) {
        print(parser.helpText() + QStringLiteral("\nCommands, one per line on standard input:\n")
              + BoardSimulator::commandsUsage());
        return 0;
    }

    SimulatorOptions options;
    QString error;
    if (!readOptions(parser, &options, &error))
        return fail(error);
    BoardSimulator simulator(options);
    // On failure the event loop is never entered, and start's message goes through fail.
    if (!simulator.start(&error))
        return fail(error);
    // The connection is queued, so the quit takes effect only after the current event has
    // finished, including printing the reply of the command that asked for it.
    QObject::connect(&simulator, &BoardSimulator::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    listenToStandardInput(&simulator);
    quitOnStopSignals(&app);
    // This line is printed only after a successful start, so a reader can wait for it before using
    // the board files.
    print(QStringLiteral("board-simulator: playing the board under %1").arg(options.root));
    return app.exec();
}
