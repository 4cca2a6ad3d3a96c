/*
 * Exercises the simulator's fault injection at two levels: a FaultSet alone, which turns
 * space-split command words into faults and lists them through describe(), and a prepared
 * simulator board, whose files in the board tree show each fault. Parameterised cases pair a
 * command with the joined description it should leave in force, or a board family or target with
 * the file it affects. Board cases call prepare first, then send a fault command, then read files,
 * some right away and some after publish or sampleRelays. The fixture's expectRefused compares
 * only the report text after "faults:", before and after a command.
 */
#include "FaultSet.h"
#include "SimulatorFixture.h"

#include "storage/fileIO.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Splits on single spaces and drops empty parts, so "" gives an empty list and runs of spaces add
// no words.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct ParseCase {
    const char* command;
    const char* inForce;   // describe() joined by ", "; empty for a refused command
};

class FaultWords : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(FaultWords, SetTheFaultTheyName)
{
    FaultSet faults;
    const QString error = faults.apply(words(GetParam().command));
    const QString expected = QLatin1String(GetParam().inForce);
    // Each case starts from a fresh FaultSet, so a command counts as accepted exactly when it
    // leaves a nonempty description; every refused case leaves describe() empty.
    EXPECT_EQ(error.isEmpty(), !expected.isEmpty()) << error.toStdString();
    EXPECT_EQ(faults.describe().join(QStringLiteral(", ")), expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultWords, ::testing::Values(
    ParseCase{"open-tc 2", "open-tc 2"},
    ParseCase{"frozen-tc 3", "frozen-tc 3"},
    ParseCase{"stuck-relay 1", "stuck-relay 1 closed"},
    ParseCase{"stuck-relay 6 open", "stuck-relay 6 open"},
    ParseCase{"ambient-fail", "ambient-fail"},
    ParseCase{"unreadable tc 1", "unreadable tc 1"},
    ParseCase{"unreadable ambient", "unreadable ambient"},
    ParseCase{"unreadable feedback 6", "unreadable feedback 6"},
    ParseCase{"unreadable relay 2", "unreadable relay 2"},
    ParseCase{"open-tc 0", ""},
    ParseCase{"open-tc 4", ""},
    ParseCase{"open-tc", ""},
    ParseCase{"open-tc 1 2", ""},
    ParseCase{"stuck-relay 7", ""},
    ParseCase{"stuck-relay 1 welded", ""},
    ParseCase{"unreadable tc", ""},
    ParseCase{"unreadable feedback 7", ""},
    ParseCase{"unreadable ambient 1", ""},
    ParseCase{"ambient-fail now", ""},
    ParseCase{"melt", ""},
    ParseCase{"", ""}));

TEST(FaultSet, FaultsAddUpUntilCleared)
{
    FaultSet faults;
    // "unreadable ambient" comes twice and stuck-relay 6 comes first open and then with no state,
    // yet three entries follow: a repeated fault is listed once, and the later stuck-relay 6,
    // shown as closed, takes the place of the open one.
    for (const char* command : {"open-tc 1", "stuck-relay 6 open", "unreadable ambient",
                                "unreadable ambient", "stuck-relay 6"})
        ASSERT_TRUE(faults.apply(words(command)).isEmpty()) << command;
    EXPECT_EQ(faults.describe(), (QStringList{QStringLiteral("open-tc 1"),
                                              QStringLiteral("stuck-relay 6 closed"),
                                              QStringLiteral("unreadable ambient")}));
    EXPECT_TRUE(faults.apply(words("clear")).isEmpty());
    EXPECT_TRUE(faults.describe().isEmpty());
    // clear resets the queries as well as the description: no open thermocouple, and no stuck
    // state for relay 6.
    EXPECT_FALSE(faults.openThermocouple(1));
    EXPECT_FALSE(faults.stuckRelay(6).has_value());
}

class Faults : public SimulatorFixture
{
protected:
    // A refused command must not change what is in force.
    void expectRefused(BoardSimulator& simulator, const char* command)
    {
        const QString before = simulator.report();
        EXPECT_TRUE(simulator.command(QLatin1String(command)).startsWith(QLatin1String("error: ")));
        // Only the text after the first "faults:" is compared, so report lines before it may
        // change without failing the check.
        EXPECT_EQ(simulator.report().section(QLatin1String("faults:"), 1),
                  before.section(QLatin1String("faults:"), 1));
    }
};

struct FamilyCase {
    const char* name;
    int mbConfig;
    // The code an open thermocouple reads on that family's board, the on-chip or AD7799 full-scale
    // constant.
    int fullScale;
};

class OpenThermocouple : public Faults, public ::testing::WithParamInterface<FamilyCase>
{
};

TEST_P(OpenThermocouple, ReadsFullScaleUntilCleared)
{
    auto simulator = prepare(GetParam().mbConfig);
    EXPECT_EQ(simulator->command(QStringLiteral("fault open-tc 2")), QStringLiteral("ok: open-tc 2"));
    // The code is full scale right after the command, before any publish, and it stays so after a
    // publish; channels 1 and 3 stay below it, so only the named channel is affected.
    EXPECT_EQ(codeIn(tree->thermocoupleRaw(2)), GetParam().fullScale);
    simulator->publish();
    EXPECT_EQ(codeIn(tree->thermocoupleRaw(2)), GetParam().fullScale);
    EXPECT_LT(codeIn(tree->thermocoupleRaw(1)), GetParam().fullScale);
    EXPECT_LT(codeIn(tree->thermocoupleRaw(3)), GetParam().fullScale);

    simulator->command(QStringLiteral("fault clear"));
    // Clearing restores a live reading without another publish.
    EXPECT_LT(codeIn(tree->thermocoupleRaw(2)), GetParam().fullScale);
}

INSTANTIATE_TEST_SUITE_P(Boards, OpenThermocouple, ::testing::Values(
    FamilyCase{"OnChip", 0, onChipFullScaleCode},
    FamilyCase{"Ad7799", 3, ad7799FullScaleCode}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Faults, AFrozenThermocoupleFileStopsChanging)
{
    auto simulator = prepare(0, 600.0);
    simulator->command(QStringLiteral("fault frozen-tc 1"));
    const QByteArray frozen = contentOf(tree->thermocoupleRaw(1));
    QSet<QByteArray> others;
    for (int i = 0; i < 20; ++i) {
        simulator->publish();
        EXPECT_EQ(contentOf(tree->thermocoupleRaw(1)), frozen);
        // More than one distinct content for channel 3 over twenty publishes shows that published
        // files do change, so the unchanging channel 1 is due to the fault.
        others << contentOf(tree->thermocoupleRaw(3));
    }
    EXPECT_GT(others.size(), 1);
}

TEST_F(Faults, AFailedAmbientSensorReadsBelowItsTable)
{
    auto simulator = prepare(0);
    const LookupTable ambient(fileIO().readAmbientLut());
    EXPECT_GE(codeIn(tree->ambientRaw()), ambient.firstCode());
    simulator->command(QStringLiteral("fault ambient-fail"));
    // A code below the table's first defined code lands in its undefined lower end.
    EXPECT_LT(codeIn(tree->ambientRaw()), ambient.firstCode());
    simulator->command(QStringLiteral("fault clear"));
    EXPECT_GE(codeIn(tree->ambientRaw()), ambient.firstCode());
}

TEST_F(Faults, AStuckClosedRelayHeatsWhateverItIsTold)
{
    auto simulator = prepare(3);
    simulator->command(QStringLiteral("fault stuck-relay 1"));
    simulator->command(QStringLiteral("fault stuck-relay 6 closed"));
    simulator->sampleRelays();
    simulator->sampleRelays();
    // Zone 0 heats with relay 1 stuck closed, although no relay value was ever set on.
    EXPECT_TRUE(simulator->kiln().zone(0).heating());
    EXPECT_FALSE(simulator->kiln().zone(1).heating());
    // The feedback input shows the contacts, not the command.
    EXPECT_EQ(contentOf(tree->relayValue(1)), "0\n");
    EXPECT_EQ(contentOf(tree->feedbackValue(1)), "1\n");
    EXPECT_EQ(contentOf(tree->feedbackValue(2)), "0\n");
}

TEST_F(Faults, AStuckOpenRelayNeverHeats)
{
    auto simulator = prepare(3);
    simulator->command(QStringLiteral("fault stuck-relay 6 open"));
    setRelay(1, true);
    setRelay(6, true);
    simulator->sampleRelays();
    simulator->sampleRelays();
    // Both relays are commanded on, yet zone 0 does not heat while relay 6 is held open; feedback
    // 1 follows its command and feedback 6 reads 0.
    EXPECT_FALSE(simulator->kiln().zone(0).heating());
    EXPECT_EQ(contentOf(tree->feedbackValue(1)), "1\n");
    EXPECT_EQ(contentOf(tree->feedbackValue(6)), "0\n");
}

struct UnreadableCase {
    const char* target;
    // Picks the target's file from the board tree; the captureless lambdas in the instantiation
    // convert to this pointer.
    QString (*path)(const BoardTree&);
};

class UnreadableFile : public Faults, public ::testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(UnreadableFile, CannotBeOpenedUntilCleared)
{
    auto simulator = prepare(3);
    const QString path = GetParam().path(*tree);
    const QByteArray before = contentOf(path);
    // A nonempty file here shows it existed and was readable before the fault.
    ASSERT_FALSE(before.isEmpty());

    const QString command = QStringLiteral("fault unreadable ") + QLatin1String(GetParam().target);
    EXPECT_TRUE(simulator->command(command).startsWith(QLatin1String("ok: ")));
    // Sampling and publishing while the fault holds must not make the file openable again.
    simulator->sampleRelays();
    simulator->publish();
    QFile file(path);
    EXPECT_FALSE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.open(QIODevice::ReadWrite));

    simulator->command(QStringLiteral("fault clear"));
    EXPECT_TRUE(QFileInfo(path).isFile());
    const QByteArray after = contentOf(path);
    // After clearing, the file holds a single integer ending in a newline.
    EXPECT_TRUE(after.endsWith('\n'));
    bool number = false;
    after.trimmed().toInt(&number);
    EXPECT_TRUE(number) << after.constData();
}

// The name generator removes the space from each target, giving names such as "tc2".
INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile, ::testing::Values(
    UnreadableCase{"tc 2", [](const BoardTree& t) { return t.thermocoupleRaw(2); }},
    UnreadableCase{"ambient", [](const BoardTree& t) { return t.ambientRaw(); }},
    UnreadableCase{"feedback 3", [](const BoardTree& t) { return t.feedbackValue(3); }},
    UnreadableCase{"relay 4", [](const BoardTree& t) { return t.relayValue(4); }}),
    [](const auto& info) { return QString::fromLatin1(info.param.target).remove(QLatin1Char(' ')).toStdString(); });

// While its value file cannot be read the relay keeps the state last seen.
TEST_F(Faults, AnUnreadableRelayKeepsItsLastState)
{
    auto simulator = prepare(3);
    setRelay(2, true);
    simulator->sampleRelays();
    simulator->command(QStringLiteral("fault unreadable relay 2"));
    simulator->sampleRelays();
    // Relay 2 keeps its on state through the unreadable period: feedback 2 still reads 1, and
    // after clearing its value file holds 1 again.
    EXPECT_EQ(contentOf(tree->feedbackValue(2)), "1\n");
    simulator->command(QStringLiteral("fault clear"));
    EXPECT_EQ(contentOf(tree->relayValue(2)), "1\n");
}

TEST_F(Faults, RefusedCommandsChangeNothing)
{
    auto simulator = prepare(0);
    simulator->command(QStringLiteral("fault open-tc 1"));
    // The commands cover an out-of-range channel, no fault name, an unknown relay state and an
    // unknown command; the open-tc 1 fault set before must survive all four, seen afterwards as
    // the full-scale code on channel 1.
    for (const char* command : {"fault open-tc 9", "fault", "fault stuck-relay 2 sideways", "melt tc 1"})
        expectRefused(*simulator, command);
    EXPECT_EQ(codeIn(tree->thermocoupleRaw(1)), onChipFullScaleCode);
}

}  // namespace
