// The remote command service on a scratch root with the real configuration
// manager, log manager and data access object. A firing, where a command
// needs one, is a real firing manager set up (not run) over a prepared board
// simulator; the engine host is played by a recording receiver of the
// service's signals.
#include "../tools/SimulatorFixture.h"
#include "MainBoards.h"
#include "ShippedConfiguration.h"
#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "engine/firingData.h"
#include "engine/firingMgr.h"
#include "engine/logsManager.h"
#include "hardware/outputCtlr.h"
#include "network/KilnService.h"
#include "network/dataMgr.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <ostream>

// Gives googletest a printer for QJsonObject, so a failed comparison of two objects shows them as
// compact JSON text instead of raw bytes.
static void PrintTo(const QJsonObject& object, std::ostream* os)
{
    *os << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

using namespace NetworkConstants;
namespace keys = ConfigConstants;

// Stored as the controller UID in SetUp. Requests carrying any other value, including "kiln-1" in
// lower case, are refused with "UID does not match".
const QString uid = QStringLiteral("KILN-1");
// Title of the schedule file and the favourites entry planted in SetUp. Start, skip and abort
// cases name it.
const QString bisque = QStringLiteral("Bisque");
// Title of the firing log whose page holds a quote, a backslash, a degree sign and line breaks.
// The get.firingLogs case checks how those come back.
const QString glazeLog = QStringLiteral("20261201_090000_Glaze");
// Three readings handed to initFiring whenever setUpFiring sets a firing up.
const QList<double> roomTemps{70.0, 70.0, 70.0};
// Stored text of the Bisque schedule. Refused updates expect exactly this text still on disk, and
// changedBisqueFile matches its first nine lines.
const QByteArray bisqueFile = "Bisque\n0\n300\n1000\n10\nNo\nNo\nNo\nNo\n9999\n1500\n0\nYes\nNo\nNo\nNo\n";
// Favourites list naming Bisque; deleting the Bisque schedule must leave this file byte for byte
// as it is.
const QByteArray favouritesFile = "Bisque\n";

// Parses text into an object for comparison. Text that is not JSON adds a test failure showing the
// text, yet an empty object is still returned so the caller's own check also fails.
QJsonObject json(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Non-fatal, so a bad reply reports both the parse failure and the mismatch that follows.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

// Scratch root with the board file and data files planted, the real managers built over it, and a
// spy on every service signal a case may check.
class KilnServiceTest : public SimulatorFixture
{
public:
    using SysrootFixture::makeReadOnly;
    using SysrootFixture::readFile;
    using SysrootFixture::rooted;

    // Files are written before any manager is built, so configMgr reads maxTemp 2300, the UID and
    // the relay actuation counts that the cases later compare against.
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        // The first group sets maxTemp to 2300, which a refused settings write must leave in
        // place. The second group stores the UID and the board text. The third sets relay
        // actuations to 120 and 80, and the diagnostics cases expect 80 to survive clearing relay
        // 1.
        writeFile(ShippedConfiguration::boardPath(),
                  ShippedConfiguration::with({{keys::maxTempKey, 2300}},
                                             {{keys::controllerUidKey, uid},
                                              {keys::mbConfigKey, MainBoards::ad7799WithFeedbackText}},
                                             {{keys::relay1ActuationsKey, 120}, {keys::relay2ActuationsKey, 80}}));
        // Present so delete, replace and start cases find a stored schedule named Bisque.
        writeFile(QStringLiteral("/usr/schedules/Bisque.txt"), bisqueFile);
        writeFile(QStringLiteral("/usr/favorites.txt"), favouritesFile);
        // A single error log line; after a clear, the manager is expected to hold exactly one new
        // line.
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "[2026-December-01 10:00] Thermocouple 1 open\n");
        writeFile(QStringLiteral("/usr/html/jsChart.html"), "<html></html>\n");
        // The literal is split after the two escaped bytes so that "F" is not read as part of the
        // hex escape. Those two bytes are the UTF-8 encoding of the degree sign.
        plantFiringLog(glazeLog, "<html>\n  <p>Glaze \"1\" \\ 1000 \xc2\xb0" "F</p>\n</html>\n");
        // A second log, so deleting the glaze log leaves exactly one name in the reply.
        plantFiringLog(QStringLiteral("20261101_080000_Bisque"), "<html></html>\n");

        // The configuration manager is built only after its files exist, and its connections are
        // set up before the service uses it.
        config = std::make_unique<configMgr>();
        config->initConnections();
        logs = std::make_unique<logsManager>();
        data = std::make_unique<dataMgr>();
        // Gives the data access object the log manager; the error log clear case reads its lines
        // through it.
        data->setLogs(logs.get());
        service = std::make_unique<KilnService>(data.get(), config.get());
        // A direct connection makes the lambda run inside the service's own call. The service
        // therefore gets the lambda's bool as the signal's return value. Each title is recorded
        // first, and the start counts as refused (false) while no host behaviour is set.
        QObject::connect(service.get(), &KilnService::startFiring, service.get(), [this](const QString& title) {
            startsAsked << title;
            return host ? host(title) : false;
        }, Qt::DirectConnection);
        // Spies are attached after the service is built and before any case runs, so their counts
        // hold only what the case's call emitted.
        skips = std::make_unique<QSignalSpy>(service.get(), &KilnService::skipStep);
        aborts = std::make_unique<QSignalSpy>(service.get(), &KilnService::abortFiring);
        scheduleUpdates = std::make_unique<QSignalSpy>(service.get(), &KilnService::firingScheduleUpdated);
        settingsUpdates = std::make_unique<QSignalSpy>(service.get(), &KilnService::settingsUpdated);
        configurationUpdates = std::make_unique<QSignalSpy>(service.get(), &KilnService::configurationUpdated);
        errorLogUpdates = std::make_unique<QSignalSpy>(service.get(), &KilnService::errorLogUpdated);
        firingLogUpdates = std::make_unique<QSignalSpy>(service.get(), &KilnService::firingLogsUpdated);
    }

    // Tears down in reverse dependency order. The service drops its firing manager before that
    // manager is destroyed. The service goes before the data access object and the configuration
    // it was given, the outputs before the configuration, and the board last.
    void TearDown() override
    {
        // Clears the service's pointer first, so nothing the service holds points at the firing
        // destroyed on the next line.
        service->setFiringManager(nullptr);
        firing.reset();
        service.reset();
        outputs.reset();
        data.reset();
        logs.reset();
        config.reset();
        board.reset();
        SimulatorFixture::TearDown();
    }

    // Writes the log's data file and its HTML page under the same title, which is how the firing
    // log cases find, list and delete a log.
    void plantFiringLog(const QString& title, const QByteArray& page) const
    {
        writeFile(QStringLiteral("/usr/firingLogs/") + title + QStringLiteral(".txt"), "0,70,70\n");
        writeFile(QStringLiteral("/usr/html/") + title + QStringLiteral(".html"), page);
    }

    // A firing of the title set up as the engine host does it, and handed
    // to the service.
    bool setUpFiring(const QString& title, int delaySeconds = 0)
    {
        // Board and outputs are made once per test, on the first firing; a second call, as in the
        // repeated start test, reuses them.
        if (!board) {
            board = prepare(MainBoards::ad7799WithFeedback);
            outputs = std::make_unique<outputCtlr>(config.get());
        }
        // Each call makes a fresh manager; the last argument is false here.
        firing = std::make_unique<firingMgr>(config.get(), logs.get(), outputs.get(), false);
        // Sets the firing up with the given title and delay and the three room readings; no tick
        // runs afterwards.
        firing->initFiring(title, delaySeconds, roomTemps);
        // Without a delay the first tick ends the delay phase; no tick runs
        // here, so the skip that ends a delay stands in for it.
        if (delaySeconds == 0)
            firing->skipStep();
        // The service's skip, abort, update and start checks all look at the manager handed over
        // here.
        service->setFiringManager(firing.get());
        // Returns true on every path; the refusing host in the table negates it to report a
        // refusal while a firing still exists.
        return true;
    }

    // The current firing's data as JSON, read at the moment of the call; replies from firing
    // commands are compared against it.
    QJsonObject firingDataNow() const { return firing->getFiringData()->getFiringData(); }

    // The data root's files; the board and the stand-ins' log are left out.
    QMap<QString, QByteArray> dataFiles() const
    {
        // Keeps only entries under "usr/". Erase returns the next iterator, so the loop advances
        // on both branches without a separate increment.
        QMap<QString, QByteArray> files = snapshot();
        for (auto it = files.begin(); it != files.end();)
            it = it.key().startsWith(QLatin1String("usr/")) ? std::next(it) : files.erase(it);
        return files;
    }

    // Resolves a board path inside the scratch root before testing whether the file exists.
    bool exists(const QString& boardPath) const { return QFileInfo::exists(rooted(boardPath)); }

    std::unique_ptr<BoardSimulator> board;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<logsManager> logs;
    std::unique_ptr<outputCtlr> outputs;
    std::unique_ptr<firingMgr> firing;
    std::unique_ptr<dataMgr> data;
    std::unique_ptr<KilnService> service;
    // Slot the offload call fills with the archive bytes; the archive case requires it to be set
    // and lists its contents with tar.
    std::shared_ptr<const std::string> archive;
    // The engine host's remote start: what it does, and the titles asked.
    std::function<bool(const QString&)> host;
    // Every title the service passed to startFiring, in order. Refused starts must leave it empty
    // or unchanged.
    QStringList startsAsked;
    std::unique_ptr<QSignalSpy> skips;
    std::unique_ptr<QSignalSpy> aborts;
    std::unique_ptr<QSignalSpy> scheduleUpdates;
    std::unique_ptr<QSignalSpy> settingsUpdates;
    std::unique_ptr<QSignalSpy> configurationUpdates;
    std::unique_ptr<QSignalSpy> errorLogUpdates;
    std::unique_ptr<QSignalSpy> firingLogUpdates;
};

using Fixture = KilnServiceTest;
using Call = std::function<void(Fixture&, QByteArray&, TStatusCode&)>;
using Expectation = std::function<QJsonObject(Fixture&)>;
using Step = std::function<void(Fixture&)>;

// ------------------------------------------------------------ the calls

using FieldOp = void (KilnService::*)(const QString&, const QString&, QByteArray&, TStatusCode&);
using BodyOp = void (KilnService::*)(const QByteArray&, QByteArray&, TStatusCode&);

// Wraps a service method that takes a UID and a title. The arguments are captured by value, so the
// Call stays valid after the table is built.
Call fields(FieldOp op, const QString& uidField, const QString& title)
{
    return [=](Fixture& f, QByteArray& reply, TStatusCode& status) { (f.service.get()->*op)(uidField, title, reply, status); };
}

// The error log clear takes only a UID.
Call errorLogsDelete(const QString& uidField)
{
    return [=](Fixture& f, QByteArray& reply, TStatusCode& status) { f.service->deleteErrorLogs(uidField, reply, status); };
}

// Passes the fixture's archive slot, so the archive case's verify step can read what the call put
// there.
Call offload(const QString& uidField)
{
    return [=](Fixture& f, QByteArray& reply, TStatusCode& status) {
        f.service->getOffloadLogsZipBinaryData(uidField, f.archive, reply, status);
    };
}

// Wraps a service method that takes a raw request body; the body text is copied into the Call.
Call body(BodyOp op, const QByteArray& text)
{
    return [=](Fixture& f, QByteArray& reply, TStatusCode& status) { (f.service.get()->*op)(text, reply, status); };
}

// ------------------------------------------------------------ the replies

Expectation is(const QByteArray& text)
{
    // Parses the expected text only when the check runs, so a malformed expectation fails in its
    // own case.
    return [=](Fixture&) { return json(text); };
}

// Shape of most refusals: the message under "error" and the numeric code under "errorCode".
Expectation error(const QString& text, int code)
{
    return [=](Fixture&) { return QJsonObject{{QStringLiteral("error"), text}, {QStringLiteral("errorCode"), code}}; };
}

// "ok" is the text "true" or "false", not a JSON boolean. "error" is added only when text is
// given, so a success reply has just the one member.
Expectation okStatus(bool ok, const QString& text = {})
{
    return [=](Fixture&) {
        QJsonObject reply{{QStringLiteral("ok"), ok ? QStringLiteral("true") : QStringLiteral("false")}};
        if (!text.isEmpty())
            reply.insert(QStringLiteral("error"), text);
        return reply;
    };
}

// The reader's own text for a body that is not JSON.
Expectation parseError(const QByteArray& text)
{
    // Parsing the same broken body again yields Qt's own message, so the expected reply follows
    // that wording instead of fixing it in the test.
    return [=](Fixture&) {
        QJsonParseError reader;
        QJsonDocument::fromJson(text, &reader);
        return QJsonObject{{QStringLiteral("error"), reader.errorString()}, {QStringLiteral("errorCode"), 400}};
    };
}

// Evaluated after the call, so it reflects the firing as the command left it.
Expectation wholeFiringData()
{
    return [](Fixture& f) { return f.firingDataNow(); };
}

// Settings as the configuration manager holds them after the call; a merge must reply with this
// whole object.
Expectation settingsReadBack()
{
    return [](Fixture& f) { return f.config->settings->getSettings(); };
}

// ------------------------------------------------------------ the table

struct Case
{
    // Becomes the instance name, so it must consist of letters and digits only and be unique
    // across the table.
    const char* name;
    // Runs before the file snapshot, so its own changes (read-only folders, removed logs) are not
    // counted as the call's.
    Step arrange;
    Call call;
    // Status the call must set.
    TStatusCode status;
    // Built after the call, so it may read state the call produced.
    Expectation reply;
    // Extra checks that run after the status and reply are compared; empty when none are needed.
    Step verify = {};
    // Refused before anything was done: not a file of the data root changes.
    bool touchesNothing = false;
};

// Lets googletest print a case by its name in failure messages instead of dumping the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// One step with setpointAlertEnable and aux2Enable at 1. The stored file written from it holds
// "Yes" in the first and fourth flag lines and "No" in the others.
const QByteArray goodSchedule = R"({"uid": "KILN-1", "schedule": {"scheduleTitle": "Cone 6", "steps": [
    {"rampRate": 9999, "setpoint": 1000, "holdTime": "30", "setpointAlertEnable": 1, "holdTimeAlertEnable": 0,
     "aux1Enable": 0, "aux2Enable": 1}]}})";
// Keeps the stored Bisque first step unchanged and adds a second step (200, 1400, "20", setpoint
// alert on).
const QByteArray changedBisque = R"({"uid": "KILN-1", "schedule": {"scheduleTitle": "Bisque", "steps": [
    {"rampRate": 300, "setpoint": 1000, "holdTime": "10", "setpointAlertEnable": 0, "holdTimeAlertEnable": 0,
     "aux1Enable": 0, "aux2Enable": 0},
    {"rampRate": 200, "setpoint": 1400, "holdTime": "20", "setpointAlertEnable": 1, "holdTimeAlertEnable": 0,
     "aux1Enable": 0, "aux2Enable": 0}]}})";
// Stored form of changedBisque: bisqueFile's first nine lines, then 200, 1400, 20, Yes, No, No,
// No.
const QByteArray changedBisqueFile = "Bisque\n0\n300\n1000\n10\nNo\nNo\nNo\nNo\n200\n1400\n20\nYes\nNo\nNo\nNo\n";

// Splices the step members and the title in as raw JSON text. For example, the title "Cone\\r\\n6"
// yields the JSON escapes \r\n inside the string, so the parsed title holds a real line break.
QByteArray withStep(const char* stepMembers, const char* title = "Cone 6")
{
    return QByteArray(R"({"uid": "KILN-1", "schedule": {"scheduleTitle": ")") + title
        + R"(", "steps": [{)" + stepMembers + "}]}}";
}

// The four flags at 0, appended by stepWith after the numeric members under test.
const char* const stepRest = R"("setpointAlertEnable": 0, "holdTimeAlertEnable": 0, "aux1Enable": 0, "aux2Enable": 0)";

// For example, stepWith(R"("rampRate": 100, "setpoint": 200, "holdTime": 30)") gives a Cone 6 step
// whose only fault is the numeric holdTime.
QByteArray stepWith(const char* first)
{
    return withStep((QByteArray(first) + ", " + stepRest).constData());
}

// Same UID text as the one stored in SetUp, in the short name the table uses.
const QString ks = QStringLiteral("KILN-1");
// One message shared by every refused title that holds a path or a line break.
const QString unsafeTitle = QStringLiteral("The title or schedule is not valid");

// Arrange step that sets a firing of the title up before the call, optionally with a delay in
// seconds.
Step firingOf(const QString& title, int delaySeconds = 0)
{
    return [=](Fixture& f) { ASSERT_TRUE(f.setUpFiring(title, delaySeconds)); };
}

// Built once for instantiation; each entry is one request against a freshly set-up fixture.
std::vector<Case> cases()
{
    // Short names for the three member pointers that fields() is called with most often.
    const auto K = &KilnService::getFiringLogs;
    const auto D = &KilnService::deleteFiringLogs;
    const auto S = &KilnService::deleteSchedule;
    return {
        // -------------------------------------------------- get.firingLogs
        {"FiringLogPageOnOneLineInUtf8", {}, fields(K, ks, glazeLog), statusOk,
         [](Fixture&) {
             // In the reply, the newline and two-space indent collapse to one space and the
             // trailing newline is gone. The quote, the backslash and the degree sign arrive
             // unchanged as JSON text.
             return QJsonObject{{QStringLiteral("firingLog"),
                                 QStringLiteral("<html> <p>Glaze \"1\" \\ 1000 \u00b0F</p> </html>")}};
         }},
        {"FiringLogWithWrongUidAndNoTitleIsAnIncorrectQuery", {}, fields(K, QStringLiteral("other"), {}),
         statusBadRequest, error(QStringLiteral("Incorrect query parameters"), 400), {}, true},
        {"FiringLogOfAnotherController", {}, fields(K, QStringLiteral("kiln-1"), glazeLog), statusBadRequest,
         error(QStringLiteral("UID does not match"), 400), {}, true},
        {"FiringLogThatDoesNotExist", {}, fields(K, ks, QStringLiteral("20261201_090000_None")), statusNotFound,
         error(QStringLiteral("Title does not exist"), 404), {}, true},
        {"FiringLogWithAPathForATitle", {}, fields(K, ks, QStringLiteral("../configs/tovik")), statusBadRequest,
         error(unsafeTitle, 400), {}, true},

        // -------------------------------------------------- delete.firingLogs
        {"FiringLogDeleteAnswersTheRemainingLogs", {}, fields(D, ks, glazeLog), statusOk,
         is(R"({"firingLogs": ["20261101_080000_Bisque.txt"]})"),
         [](Fixture& f) {
             // The deleted log's HTML page is gone too, not only its data file.
             EXPECT_FALSE(f.exists(QStringLiteral("/usr/html/20261201_090000_Glaze.html")));
             // Exactly one update signal per successful delete.
             EXPECT_EQ(f.firingLogUpdates->count(), 1);
         }},
        {"EveryFiringLogDeletedForAnEmptyTitle", {}, fields(D, ks, {}), statusOk, okStatus(true),
         [](Fixture& f) {
             // With an empty title, every file in the firing log folder goes, and still only one
             // update signal is sent.
             EXPECT_EQ(QDir(f.rooted(QStringLiteral("/usr/firingLogs"))).entryList(QDir::Files), QStringList());
             EXPECT_EQ(f.firingLogUpdates->count(), 1);
         }},
        {"EveryFiringLogOfAnotherControllerIsAnOkStatusWithoutCode", {}, fields(D, QStringLiteral("x"), {}),
         statusBadRequest, okStatus(false, QStringLiteral("UID does not match")), {}, true},
        {"FiringLogDeleteWithoutUid", {}, fields(D, {}, glazeLog), statusBadRequest,
         error(QStringLiteral("Missing 'uid' query parameter"), 400), {}, true},
        {"FiringLogDeleteOfNoSuchLog", {}, fields(D, ks, QStringLiteral("20261201_090000_None")), statusNotFound,
         error(QStringLiteral("Title does not exist"), 404), {}, true},
        {"FiringLogDeleteWithAPathForATitle", {}, fields(D, ks, QStringLiteral("x/../../schedules/Bisque")),
         statusBadRequest, error(unsafeTitle, 400), {}, true},
        {"FiringLogDeleteOnAReadOnlyFolder",
         [](Fixture& f) { ASSERT_TRUE(f.makeReadOnly(QStringLiteral("/usr/firingLogs"))); },
         fields(D, ks, glazeLog), statusBadGateway, error(QStringLiteral("Error while removing log"), 502),
         [](Fixture& f) { EXPECT_EQ(f.firingLogUpdates->count(), 0); }},
        {"EveryFiringLogDeleteOnAReadOnlyFolder",
         [](Fixture& f) { ASSERT_TRUE(f.makeReadOnly(QStringLiteral("/usr/firingLogs"))); }, fields(D, ks, {}),
         statusBadGateway, okStatus(false, QStringLiteral("Error while removing all logs"))},

        // -------------------------------------------------- delete.errorLogs
        {"ErrorLogClearedThroughItsManager", {}, errorLogsDelete(ks), statusOk,
         [](Fixture& f) {
             // The reply must list the error log lines as the manager holds them after the clear.
             return QJsonObject{{QStringLiteral("errorLogs"),
                                 QJsonArray::fromStringList(f.logs->getErrorLogManager()->getLines())}};
         },
         [](Fixture& f) {
             const QStringList lines = f.logs->getErrorLogManager()->getLines();
             // The planted line is gone, and the clear leaves a single line of its own.
             ASSERT_EQ(lines.size(), 1);
             // Only the end is checked, since the text before "]" is a time stamp.
             EXPECT_TRUE(lines.first().endsWith(QLatin1String("] Log cleared"))) << lines.first().toStdString();
             EXPECT_EQ(f.errorLogUpdates->count(), 1);
         }},
        {"ErrorLogClearWithoutUid", {}, errorLogsDelete({}), statusBadRequest,
         error(QStringLiteral("Missing 'uid' query parameter"), 400), {}, true},
        {"ErrorLogClearOnAReadOnlyFolder",
         [](Fixture& f) { ASSERT_TRUE(f.makeReadOnly(QStringLiteral("/usr/errorLog"))); }, errorLogsDelete(ks),
         statusBadGateway, error(QStringLiteral("Error while clearing error log file"), 502),
         [](Fixture& f) { EXPECT_EQ(f.errorLogUpdates->count(), 0); }},

        // -------------------------------------------------- delete.schedules
        {"ScheduleDeletedFavouritesKept", {}, fields(S, ks, bisque), statusOk, okStatus(true),
         [](Fixture& f) {
             // The schedule file is removed, while the favourites file still names it.
             EXPECT_FALSE(f.exists(QStringLiteral("/usr/schedules/Bisque.txt")));
             EXPECT_EQ(f.readFile(QStringLiteral("/usr/favorites.txt")), favouritesFile);
         }},
        {"ScheduleDeleteWithoutUidIsAnOkStatus", {}, fields(S, {}, bisque), statusBadRequest,
         okStatus(false, QStringLiteral("Missing 'uid' query parameter")), {}, true},
        {"ScheduleDeleteWithoutTitle", {}, fields(S, ks, {}), statusBadRequest,
         okStatus(false, QStringLiteral("No 'scheduleTitle' parameter specified")), {}, true},
        {"ScheduleDeleteWithAPathForATitle", {}, fields(S, ks, QStringLiteral("../favorites")), statusBadRequest,
         okStatus(false, unsafeTitle), {}, true},
        {"ScheduleDeleteWithALineBreakInTheTitle", {}, fields(S, ks, QStringLiteral("Bisque\r\n")),
         statusBadRequest, okStatus(false, unsafeTitle), {}, true},
        {"ScheduleDeleteOfNoSuchSchedule", {}, fields(S, ks, QStringLiteral("Cone 6")), statusNotFound,
         okStatus(false, QStringLiteral("The schedule does not exist")), {}, true},
        {"ScheduleDeleteOnAReadOnlyFolder",
         [](Fixture& f) { ASSERT_TRUE(f.makeReadOnly(QStringLiteral("/usr/schedules"))); }, fields(S, ks, bisque),
         statusBadGateway, okStatus(false, QStringLiteral("Could not remove schedule"))},

        // -------------------------------------------------- post.schedules
        {"ScheduleCreatedAnswersItsJson", {}, body(&KilnService::createNewSchedule, goodSchedule), statusOk,
         is(R"({"scheduleTitle": "Cone 6", "steps": [{"stepNumber": 1, "rampRate": 9999, "setpoint": 1000,
                "holdTime": "30", "setpointAlertEnable": 1, "holdTimeAlertEnable": 0, "aux1Enable": 0,
                "aux2Enable": 1}]})"),
         [](Fixture& f) {
             // Title line, then "0", then the step's ramp rate, setpoint and hold time, then the
             // four flags written as Yes or No.
             EXPECT_EQ(f.readFile(QStringLiteral("/usr/schedules/Cone 6.txt")),
                       "Cone 6\n0\n9999\n1000\n30\nYes\nNo\nNo\nYes\n");
         }},
        {"ScheduleOfTheSameTitleReplaced", {}, body(&KilnService::createNewSchedule, changedBisque), statusOk,
         [](Fixture& f) { return f.data->getJsonSchedule(QStringLiteral("Bisque")); },
         [](Fixture& f) { EXPECT_EQ(f.readFile(QStringLiteral("/usr/schedules/Bisque.txt")), changedBisqueFile); }},
        {"ScheduleBodyThatIsNotJson", {}, body(&KilnService::createNewSchedule, "{\"uid\": \"KILN-1\""),
         statusBadRequest, parseError("{\"uid\": \"KILN-1\""), {}, true},
        {"ScheduleBodyWithoutSchedule", {}, body(&KilnService::createNewSchedule, R"({"uid": "KILN-1"})"),
         statusBadRequest, error(QStringLiteral("Request body doesn't contain either 'uid' or 'schedule' values"), 400),
         {}, true},
        {"ScheduleBodyOfAnotherController", {},
         body(&KilnService::createNewSchedule, QByteArray(goodSchedule).replace("KILN-1", "KILN-2")),
         statusBadRequest, error(QStringLiteral("UID doesn't match"), 400), {}, true},
        {"ScheduleBodyWithANumberForUid", {},
         body(&KilnService::createNewSchedule, QByteArray(goodSchedule).replace("\"KILN-1\"", "0")),
         statusBadRequest, error(QStringLiteral("UID doesn't match"), 400), {}, true},
        {"ScheduleWithAPathForATitle", {},
         body(&KilnService::createNewSchedule, withStep(R"("rampRate": 100, "setpoint": 200, "holdTime": "0", )"
                                                        R"("setpointAlertEnable": 0, "holdTimeAlertEnable": 0, )"
                                                        R"("aux1Enable": 0, "aux2Enable": 0)",
                                                        "../configs/tovik.tovikconfig")),
         statusBadRequest,
         error(QStringLiteral("The scheduleTitle JSON property is not a valid schedule title"), 400), {}, true},
        {"ScheduleWithALineBreakInTheTitle", {},
         body(&KilnService::createNewSchedule, withStep(R"("rampRate": 100, "setpoint": 200, "holdTime": "0", )"
                                                        R"("setpointAlertEnable": 0, "holdTimeAlertEnable": 0, )"
                                                        R"("aux1Enable": 0, "aux2Enable": 0)",
                                                        "Cone\\r\\n6")),
         statusBadRequest,
         error(QStringLiteral("The scheduleTitle JSON property is not a valid schedule title"), 400), {}, true},
        {"ScheduleWithANumberForAHoldTime", {},
         body(&KilnService::createNewSchedule, stepWith(R"("rampRate": 100, "setpoint": 200, "holdTime": 30)")),
         statusBadRequest, error(QStringLiteral("The holdTime JSON property of step 1 has the wrong type"), 400), {},
         true},
        {"ScheduleWithALineBreakInAHoldTime", {},
         body(&KilnService::createNewSchedule, stepWith(R"("rampRate": 100, "setpoint": 200, "holdTime": "3\n0")")),
         statusBadRequest, error(QStringLiteral("The holdTime JSON property of step 1 is not a valid value"), 400), {},
         true},
        {"ScheduleWithASetpointAboveTheEditorsRange", {},
         body(&KilnService::createNewSchedule, stepWith(R"("rampRate": 100, "setpoint": 99999, "holdTime": "0")")),
         statusBadRequest, error(QStringLiteral("The setpoint JSON property of step 1 is not a valid value"), 400), {},
         true},
        {"ScheduleWithABooleanForAFlag", {},
         body(&KilnService::createNewSchedule,
              withStep(R"("rampRate": 100, "setpoint": 200, "holdTime": "0", "setpointAlertEnable": true, )"
                       R"("holdTimeAlertEnable": 0, "aux1Enable": 0, "aux2Enable": 0)")),
         statusBadRequest,
         error(QStringLiteral("The setpointAlertEnable JSON property of step 1 has the wrong type"), 400), {}, true},
        {"ScheduleCreateOnAReadOnlyFolder",
         [](Fixture& f) { ASSERT_TRUE(f.makeReadOnly(QStringLiteral("/usr/schedules"))); },
         body(&KilnService::createNewSchedule, goodSchedule), statusBadGateway,
         error(QStringLiteral("Unable to save the schedule"), 502)},

        // -------------------------------------------------- delete.diagnostics
        {"DiagnosticsClearedAnswersTheWholeObject", {},
         body(&KilnService::deleteDiagnosticValues, R"({"uid": "KILN-1", "clearFields": ["relay1Actuations"]})"),
         statusOk, [](Fixture& f) { return f.config->diagnostics->getDiagnostics(); },
         [](Fixture& f) {
             // A cleared value reads back as null, while the value not named keeps its 80.
             const QJsonObject diagnostics = f.config->diagnostics->getDiagnostics();
             EXPECT_TRUE(diagnostics.value(keys::relay1ActuationsKey).isNull());
             EXPECT_EQ(diagnostics.value(keys::relay2ActuationsKey).toInt(), 80);
         }},
        {"DiagnosticsListWithAnUnknownNameClearsTheNamesBeforeIt", {},
         body(&KilnService::deleteDiagnosticValues,
              R"({"uid": "KILN-1", "clearFields": ["relay1Actuations", "bogus", "relay2Actuations"]})"),
         statusBadRequest, error(QStringLiteral("Error while clearing diagnostic value(s)"), 400),
         [](Fixture& f) {
             // Names are cleared in list order until the unknown one: relay 1 is cleared, relay 2
             // after "bogus" is not, and the reply is still a 400.
             const QJsonObject diagnostics = f.config->diagnostics->getDiagnostics();
             EXPECT_TRUE(diagnostics.value(keys::relay1ActuationsKey).isNull());
             EXPECT_EQ(diagnostics.value(keys::relay2ActuationsKey).toInt(), 80);
         }},
        {"DiagnosticsFieldsThatAreNotAnArray", {},
         body(&KilnService::deleteDiagnosticValues, R"({"uid": "KILN-1", "clearFields": "relay1Actuations"})"),
         statusBadRequest, error(QStringLiteral("The 'clearFields' value is not an array of names"), 400), {}, true},
        {"DiagnosticsFieldThatIsANumber", {},
         body(&KilnService::deleteDiagnosticValues, R"({"uid": "KILN-1", "clearFields": ["relay1Actuations", 2]})"),
         statusBadRequest, error(QStringLiteral("The 'clearFields' value is not an array of names"), 400), {}, true},
        {"DiagnosticsBodyWithoutFields", {}, body(&KilnService::deleteDiagnosticValues, R"({"uid": "KILN-1"})"),
         statusBadRequest,
         error(QStringLiteral("Request body doesn't contain either 'uid' or 'clearFields' values"), 400), {}, true},

        // -------------------------------------------------- put.settings
        {"SettingsMergedAnswersThemReadBack", {},
         body(&KilnService::putKilnSettings,
              R"({"uid": "KILN-1", "maxTemp": 2000, "alertsEnable": false, "relay1Life": 0, "costPerKwh": 9.99,
                  "tc1Offset": -50, "period": 60, "zones": 3, "timezone": "-5"})"),
         statusOk, settingsReadBack(),
         [](Fixture& f) {
             // The new values are taken in memory as given.
             EXPECT_EQ(f.config->settings->getMaxTemp(), 2000);
             EXPECT_EQ(f.config->settings->getPeriod(), 60.0);
             EXPECT_EQ(f.config->settings->getZones(), 3);
             // The board file's settings section must equal the in-memory settings, showing the
             // merge was also written to disk.
             const QJsonObject file = json(f.readFile(ShippedConfiguration::boardPath()));
             EXPECT_EQ(file.value(keys::settingsKey).toObject(), f.config->settings->getSettings());
             // One signal for the whole merge, not one per changed name.
             EXPECT_EQ(f.settingsUpdates->count(), 1);
         }},
        {"SaltBathSetRemotelyKeepsThreeZones", {},
         body(&KilnService::putKilnSettings, R"({"uid": "KILN-1", "fireMode": 4, "zones": 1})"), statusOk,
         settingsReadBack(), [](Fixture& f) { EXPECT_EQ(f.config->settings->getZones(), 3); }},
        {"SettingsWithAnUnknownNameStoreNothing", {},
         body(&KilnService::putKilnSettings, R"({"uid": "KILN-1", "maxTemp": 2000, "maxTemps": 2100})"),
         statusBadRequest, error(QStringLiteral("Invalid setting parameter name 'maxTemps'"), 400),
         [](Fixture& f) { EXPECT_EQ(f.config->settings->getMaxTemp(), 2300); }, true},
        {"SettingsWithOnlyUid", {}, body(&KilnService::putKilnSettings, R"({"uid": "KILN-1"})"), statusBadRequest,
         error(QStringLiteral("No valid settings parameters were specified"), 400), {}, true},
        {"SettingsWithoutUid", {}, body(&KilnService::putKilnSettings, R"({"maxTemp": 2000})"), statusBadRequest,
         error(QStringLiteral("Request should contain 'uid' and settings parameter name"), 400), {}, true},
        {"MaxTempAboveThePagesRange", {},
         body(&KilnService::putKilnSettings, R"({"uid": "KILN-1", "zones": 2, "maxTemp": 99999})"), statusBadRequest,
         error(QStringLiteral("Invalid value of setting parameter 'maxTemp'"), 400),
         [](Fixture& f) { EXPECT_EQ(f.config->settings->getZones(), 1); }, true},
        {"ControlPeriodOfZero", {}, body(&KilnService::putKilnSettings, R"({"uid": "KILN-1", "period": 0})"),
         statusBadRequest, error(QStringLiteral("Invalid value of setting parameter 'period'"), 400), {}, true},
        {"ControlPeriodAsText", {}, body(&KilnService::putKilnSettings, R"({"uid": "KILN-1", "period": "4"})"),
         statusBadRequest, error(QStringLiteral("Invalid value of setting parameter 'period'"), 400), {}, true},
        {"SwitchAsText", {}, body(&KilnService::putKilnSettings, R"({"uid": "KILN-1", "alarmsEnable": "No"})"),
         statusBadRequest, error(QStringLiteral("Invalid value of setting parameter 'alarmsEnable'"), 400), {}, true},
        {"RelayLifeBelowThePagesRange", {},
         body(&KilnService::putKilnSettings, R"({"uid": "KILN-1", "relay3Life": 100})"), statusBadRequest,
         error(QStringLiteral("Invalid value of setting parameter 'relay3Life'"), 400), {}, true},
        {"SettingsOfAnotherController", {},
         body(&KilnService::putKilnSettings, R"({"uid": "KILN-2", "maxTemp": 2000})"), statusBadRequest,
         error(QStringLiteral("UID doesn't match"), 400), {}, true},

        // -------------------------------------------------- put.configurations
        {"ThermocoupleTypeStoredUnknownKeyIgnored", {},
         body(&KilnService::putKilnConfigurations, R"({"uid": "KILN-1", "tc2Type": 3, "kilnName": "x"})"),
         statusOk, is(R"({"tc2Type": 3})"),
         [](Fixture& f) {
             // Value 3 is stored as the typeN constant.
             EXPECT_EQ(f.config->configuration->getTc2Type(), keys::typeN);
             // "kilnName" is not accepted here, so it is skipped without failing the request.
             EXPECT_NE(f.config->configuration->getKilnName(), QStringLiteral("x"));
             // One configuration signal for the stored change.
             EXPECT_EQ(f.configurationUpdates->count(), 1);
         }},
        {"ThermocoupleTypesNoneNamed", {},
         body(&KilnService::putKilnConfigurations, R"({"uid": "KILN-1", "kilnName": "x"})"), statusBadRequest,
         error(QStringLiteral("No settings parameter name specified"), 400), {}, true},
        {"ThermocoupleTypeOutOfRangeStoresNoneOfThem", {},
         body(&KilnService::putKilnConfigurations, R"({"uid": "KILN-1", "tc1Type": 3, "tc2Type": 6})"),
         statusBadRequest, error(QStringLiteral("Invalid value of setting parameter 'tc2Type'"), 400),
         [](Fixture& f) { EXPECT_EQ(f.config->configuration->getTc1Type(), keys::typeK); }, true},
        {"ThermocoupleTypeAsLetter", {},
         body(&KilnService::putKilnConfigurations, R"({"uid": "KILN-1", "tc3Type": "N"})"), statusBadRequest,
         error(QStringLiteral("Invalid value of setting parameter 'tc3Type'"), 400), {}, true},
        {"ThermocoupleTypesWithoutUid", {}, body(&KilnService::putKilnConfigurations, R"([{"tc1Type": 1}])"),
         statusBadRequest, error(QStringLiteral("Request should contain 'uid' field"), 400), {}, true},

        // -------------------------------------------------- get.offloadLogs
        {"LogArchiveReadAndRemoved", {}, offload(ks), statusOk, is(R"({"ok": "true", "fileType": "tar"})"),
         [](Fixture& f) {
             // The archive bytes are written to a temporary file because tar lists a file on disk.
             ASSERT_TRUE(f.archive);
             QTemporaryFile copy;
             ASSERT_TRUE(copy.open());
             copy.write(f.archive->data(), qint64(f.archive->size()));
             copy.close();
             QProcess tar;
             tar.start(QStringLiteral("tar"), {QStringLiteral("-tf"), copy.fileName()});
             ASSERT_TRUE(tar.waitForFinished());
             const QString listing = QString::fromUtf8(tar.readAllStandardOutput());
             // Both the error log and the planted glaze log must be in the archive listing.
             EXPECT_TRUE(listing.contains(QLatin1String("errorLog.txt"))) << listing.toStdString();
             EXPECT_TRUE(listing.contains(glazeLog)) << listing.toStdString();
             // The temporary offload folder must be left empty after the archive is read.
             EXPECT_EQ(QDir(f.rooted(QStringLiteral("/usr/tempOffloadLogs"))).entryList(QDir::Files), QStringList());
         }},
        {"LogArchiveWithoutUid", {}, offload({}), statusBadRequest,
         error(QStringLiteral("Missing 'uid' query parameter"), 400), {}, true},
        {"LogArchiveOfNoLogs",
         [](Fixture& f) {
             // Removing every firing log and the error log leaves nothing to archive, which gives
             // the 417 reply.
             ASSERT_TRUE(QDir(f.rooted(QStringLiteral("/usr/firingLogs"))).removeRecursively());
             ASSERT_TRUE(QFile::remove(f.rooted(QStringLiteral("/usr/errorLog/errorLog.txt"))));
         },
         offload(ks), statusExpectationFailed, error(QStringLiteral("There is no one log file"), 417)},
        {"LogArchiveOnAReadOnlyDataRoot", [](Fixture& f) { ASSERT_TRUE(f.makeReadOnly(QStringLiteral("/usr"))); },
         offload(ks), statusExpectationFailed,
         error(QStringLiteral("Could not create a temp Offload Logs folder"), 417)},

        // -------------------------------------------------- post.schedules.skipStep
        {"SkipOfTheCurrentStep", firingOf(bisque),
         body(&KilnService::skipScheduleStep, R"({"uid": "KILN-1", "step": 1})"), statusOk,
         is(R"({"scheduleTitle": "Bisque", "step": 1})"), [](Fixture& f) { EXPECT_EQ(f.skips->count(), 1); }},
        {"SkipOfAnotherStep", firingOf(bisque), body(&KilnService::skipScheduleStep, R"({"uid": "KILN-1", "step": 2})"),
         statusBadRequest, error(QStringLiteral("Step number 2 doesn't match current step 1"), 400),
         [](Fixture& f) { EXPECT_EQ(f.skips->count(), 0); }},
        {"SkipOfAFractionalStepReadsZero", firingOf(bisque),
         body(&KilnService::skipScheduleStep, R"({"uid": "KILN-1", "step": 1.5})"), statusBadRequest,
         error(QStringLiteral("Step number 0 doesn't match current step 1"), 400)},
        {"SkipOfAStepGivenAsText", firingOf(bisque),
         body(&KilnService::skipScheduleStep, R"({"uid": "KILN-1", "step": "1"})"), statusBadRequest,
         error(QStringLiteral("The 'step' value has the wrong type"), 400),
         [](Fixture& f) { EXPECT_EQ(f.skips->count(), 0); }},
        {"SkipDuringADelayStartTakesAnyStep", firingOf(bisque, 600),
         body(&KilnService::skipScheduleStep, R"({"uid": "KILN-1", "step": 7})"), statusOk,
         is(R"({"scheduleTitle": "Bisque", "step": 1})"), [](Fixture& f) { EXPECT_EQ(f.skips->count(), 1); }},
        {"SkipWhileIdle", {}, body(&KilnService::skipScheduleStep, R"({"uid": "KILN-1", "step": 1})"),
         statusBadRequest, error(QStringLiteral("Kiln is not in firing mode"), 400), {}, true},
        {"SkipWithoutStep", firingOf(bisque), body(&KilnService::skipScheduleStep, R"({"uid": "KILN-1"})"),
         statusBadRequest, error(QStringLiteral("Request body doesn't contain either 'uid' or 'step' values"), 400)},

        // -------------------------------------------------- post.schedules.abort
        {"AbortOfTheRunningSchedule", firingOf(bisque),
         body(&KilnService::abortScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": "Bisque"})"), statusOk,
         wholeFiringData(), [](Fixture& f) { EXPECT_EQ(f.aborts->count(), 1); }},
        {"AbortNamingAnotherSchedule", firingOf(bisque),
         body(&KilnService::abortScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": "bisque"})"),
         statusBadRequest, error(QStringLiteral("The current schedule name doesn't match"), 400),
         [](Fixture& f) { EXPECT_EQ(f.aborts->count(), 0); }},
        {"AbortWhileIdle", {},
         body(&KilnService::abortScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": "Bisque"})"),
         statusBadRequest, error(QStringLiteral("Kiln is not in firing mode"), 400), {}, true},

        // -------------------------------------------------- post.schedules.firing
        {"StartOfAStoredSchedule",
         [](Fixture& f) { f.host = [&f](const QString& title) { return f.setUpFiring(title); }; },
         body(&KilnService::startScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": "Bisque"})"), statusOk,
         wholeFiringData(),
         [](Fixture& f) {
             // The host was asked once, with the requested title.
             EXPECT_EQ(f.startsAsked, QStringList{bisque});
             // The reply was taken from the firing the host set up, not from an earlier one.
             EXPECT_EQ(f.firingDataNow().value(keys::scheduleTitleKey).toString(), bisque);
             // A successful start emits no abort.
             EXPECT_EQ(f.aborts->count(), 0);
         }},
        {"StartOfNoSuchSchedule", {},
         body(&KilnService::startScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": "Cone 6"})"),
         statusBadRequest, error(QStringLiteral("The schedule does not exist"), 400),
         [](Fixture& f) { EXPECT_TRUE(f.startsAsked.isEmpty()); }, true},
        {"StartWithAPathForATitle", {},
         body(&KilnService::startScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": "../schedules/Bisque"})"),
         statusBadRequest, error(QStringLiteral("The schedule does not exist"), 400),
         [](Fixture& f) { EXPECT_TRUE(f.startsAsked.isEmpty()); }, true},
        {"StartWithATitleThatIsNotText", {},
         body(&KilnService::startScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": ["Bisque"]})"),
         statusBadRequest, error(QStringLiteral("The 'scheduleTitle' value has the wrong type"), 400),
         [](Fixture& f) { EXPECT_TRUE(f.startsAsked.isEmpty()); }, true},
        {"StartWhileAFiringRuns", firingOf(bisque),
         body(&KilnService::startScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": "Bisque"})"),
         statusBadRequest, error(QStringLiteral("Kiln is already in firing mode"), 400),
         [](Fixture& f) { EXPECT_TRUE(f.startsAsked.isEmpty()); }},
        // A firing started on the screen between the check and the start.
        {"StartRefusedByTheHost",
         [](Fixture& f) { f.host = [&f](const QString&) { return !f.setUpFiring(bisque); }; },
         body(&KilnService::startScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": "Bisque"})"),
         statusBadRequest, error(QStringLiteral("Kiln is already in firing mode"), 400),
         [](Fixture& f) { EXPECT_EQ(f.aborts->count(), 0); }},
        {"StartThatSetsNoFiringUp", [](Fixture& f) { f.host = [](const QString&) { return true; }; },
         body(&KilnService::startScheduleFiring, R"({"uid": "KILN-1", "scheduleTitle": "Bisque"})"),
         statusBadGateway, error(QStringLiteral("Firing data is unaccessible"), 502),
         [](Fixture& f) { EXPECT_EQ(f.aborts->count(), 1); }},

        // -------------------------------------------------- put.schedules
        {"FiredScheduleReplaced", firingOf(bisque), body(&KilnService::updateScheduleFiring, changedBisque), statusOk,
         wholeFiringData(),
         [](Fixture& f) {
             // A replace during a firing writes the new schedule to disk, just as a create would.
             EXPECT_EQ(f.readFile(QStringLiteral("/usr/schedules/Bisque.txt")), changedBisqueFile);
             // Exactly one schedule update signal, carrying the schedule's title as its first
             // argument.
             ASSERT_EQ(f.scheduleUpdates->count(), 1);
             EXPECT_EQ(f.scheduleUpdates->at(0).at(0).toString(), bisque);
         }},
        {"ScheduleReplacedWhileIdle", {}, body(&KilnService::updateScheduleFiring, changedBisque), statusBadRequest,
         error(QStringLiteral("Kiln is not in firing mode"), 400), {}, true},
        {"FiredScheduleWithoutTitle", firingOf(bisque),
         body(&KilnService::updateScheduleFiring, R"({"uid": "KILN-1", "schedule": {"steps": []}})"),
         statusBadRequest,
         error(QStringLiteral("A schedule object in the request body doesn't contain 'scheduleTitle'"), 400), {}},
        {"FiredScheduleWithoutHoldTime", firingOf(bisque),
         body(&KilnService::updateScheduleFiring,
              withStep(R"("rampRate": 100, "setpoint": 200, "setpointAlertEnable": 0, "holdTimeAlertEnable": 0, )"
                       R"("aux1Enable": 0, "aux2Enable": 0)",
                       "Bisque")),
         statusBadRequest, error(QStringLiteral("No holdTime JSON property found in the 'steps' array"), 400),
         [](Fixture& f) {
             // A step missing its hold time is refused before anything is written, so the stored
             // file keeps the original text.
             EXPECT_EQ(f.readFile(QStringLiteral("/usr/schedules/Bisque.txt")), bisqueFile);
             EXPECT_EQ(f.scheduleUpdates->count(), 0);
         }},
        {"FiredScheduleWithAPathForATitle", firingOf(bisque),
         body(&KilnService::updateScheduleFiring, QByteArray(changedBisque).replace("\"Bisque\"", "\"../Bisque\"")),
         statusBadRequest,
         error(QStringLiteral("The scheduleTitle JSON property is not a valid schedule title"), 400),
         [](Fixture& f) { EXPECT_EQ(f.scheduleUpdates->count(), 0); }},
    };
}

// Runs every table case against a fresh KilnServiceTest fixture.
class KilnServiceCommandTest : public KilnServiceTest, public ::testing::WithParamInterface<Case>
{
};

// Arrange, snapshot, call, then compare status, reply, extra checks and untouched files, in that
// order.
TEST_P(KilnServiceCommandTest, AnswersItsStatusAndReply)
{
    const Case& c = GetParam();
    if (c.arrange)
        c.arrange(*this);
    // Taken after arrange, so only what the call itself changes is compared.
    const auto before = dataFiles();
    QByteArray reply;
    // Starts at statusOk, so refusal cases show that the call itself set their status.
    TStatusCode status = statusOk;
    c.call(*this, reply, status);
    EXPECT_EQ(status, c.status);
    QJsonParseError readBack;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &readBack);
    // Every reply, success or refusal, must be valid JSON; the raw text is shown if not.
    ASSERT_EQ(readBack.error, QJsonParseError::NoError) << reply.toStdString();
    // The expectation is built only now, after the call, so firing data and settings read back
    // match what the call left.
    EXPECT_EQ(document.object(), c.reply(*this));
    if (c.verify)
        c.verify(*this);
    // For refusals marked as touching nothing, the whole data root, including file contents, must
    // be as it was.
    if (c.touchesNothing) {
        EXPECT_EQ(dataFiles(), before);
    }
}

// Names each instance by the case's name, so a failure points at a single row of the table.
INSTANTIATE_TEST_SUITE_P(EveryCommand, KilnServiceCommandTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Another start, once the first firing runs, is refused and never reaches
// the engine host.
TEST_F(KilnServiceTest, SecondRemoteStartIsRefusedWhileTheFirstRuns)
{
    // The host sets a firing up for whatever title it is given.
    host = [this](const QString& title) { return setUpFiring(title); };
    const QByteArray start = R"({"uid": "KILN-1", "scheduleTitle": "Bisque"})";
    QByteArray reply;
    TStatusCode status = statusBadRequest;
    // The first start goes through the host and sets up a firing.
    service->startScheduleFiring(start, reply, status);
    ASSERT_EQ(status, statusOk);
    // Kept to show the refused second start left the same firing in place.
    const firingMgr* first = firing.get();

    // The service sees its firing manager and refuses before emitting startFiring.
    service->startScheduleFiring(start, reply, status);
    EXPECT_EQ(status, statusBadRequest);
    EXPECT_EQ(json(reply), json(R"({"error": "Kiln is already in firing mode", "errorCode": 400})"));
    // Still only one request reached the host.
    EXPECT_EQ(startsAsked, QStringList{bisque});
    EXPECT_EQ(firing.get(), first);

    // Once the host has ended the firing a start goes through again.
    service->setFiringManager(nullptr);
    // With no manager held, the start reaches the host again, and the host sets up a new firing.
    service->startScheduleFiring(start, reply, status);
    EXPECT_EQ(status, statusOk);
    EXPECT_EQ(startsAsked.size(), 2);
}

// A controller without a stored UID answers only requests for "0".
TEST_F(KilnServiceTest, ControllerWithoutUidAcceptsOnlyZero)
{
    // An empty controller UID; requests must then carry "0".
    config->configuration->setControllerUid(QString());
    QByteArray reply;
    TStatusCode status = statusOk;
    // The usual UID no longer matches, so the request is refused.
    service->getFiringLogs(uid, glazeLog, reply, status);
    EXPECT_EQ(status, statusBadRequest);
    // "0" is accepted, and the stored log is then found and returned.
    service->getFiringLogs(QStringLiteral("0"), glazeLog, reply, status);
    EXPECT_EQ(status, statusOk);
}

}  // namespace
