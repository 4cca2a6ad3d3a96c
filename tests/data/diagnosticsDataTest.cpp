/*
 * Exercises diagnosticsData, a section of counters held as a JSON object. The tests cover its
 * per-key getters and setters, its clearing of named keys, its safety relay and element switching
 * counts, and how relay on-time and actuations add up over one firing. A table of 24 counter keys
 * and an accessor table built from DIAGNOSTICS_FIELDS feed the shared SectionKeyTest suite.
 * Announcements records the order in which each change emits the two diagnosticsUpdated overloads.
 * Firing tests follow the order the class needs: initFiringDiagnostics starts accumulating,
 * updateDiagnosticsData or countElementSwitching adds to the accumulators, and
 * recordFiringDiagnostics adds them to the stored counters.
 */
#include "data/diagnosticsData.h"

#include "JsonTestSupport.h"
#include "SectionAccessor.h"
#include "SectionKeyTests.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Every key's getter and setter, reached by key, with values carried as JSON.

using Accessor = SectionAccessor<diagnosticsData>;

// DIAGNOSTICS_FIELDS expands this once per field. Each row pairs the key constant with a getter
// that wraps the value in a QJsonValue and a setter that reads the JSON value as a double before
// passing it through SECTION_ARG_ of the field's kind.
#define DIAGNOSTICS_TEST_ACCESSOR(kind, stem, json, Name, def, setter) \
    Accessor{ConfigConstants::stem##Key, \
             [](diagnosticsData& d) { return QJsonValue(d.get##Name()); }, \
             [](diagnosticsData& d, const QJsonValue& v) { \
                 d.set##Name(SECTION_ARG_##kind(v.toDouble())); \
             }},

// The table is a function-local static, built on the first call and shared by every later test.
const Accessor::Table& diagnosticsAccessors()
{
    static const Accessor::Table rows{DIAGNOSTICS_FIELDS(DIAGNOSTICS_TEST_ACCESSOR)};
    return rows;
}
#undef DIAGNOSTICS_TEST_ACCESSOR

// The firing count test relies on this answering nullptr for a key that has no row.
const Accessor* accessorFor(const QString& key)
{
    return Accessor::find(diagnosticsAccessors(), key);
}

using SectionValues::empty;
using SectionValues::missing;
using SectionValues::null;

// A Count keeps only whole numbers, while a Time also keeps fractions, as the typed read rows
// show.
enum class Kind { Count, Time };

// Every counter reads 0 when missing.
using KeyRow = SectionKey<Kind>;

// The 24 counters in the order of their constants.
std::vector<KeyRow> diagnosticsKeyTable()
{
    std::vector<KeyRow> rows;
    // Six relays with two keys each give 12 rows, and the loop below adds 2 parts × 3 indices × 2
    // keys, another 12, for the 24 that keyCount declares.
    for (int n = 1; n <= 6; ++n) {
        rows.push_back({QStringLiteral("relay%1Actuations").arg(n), Kind::Count, 0});
        rows.push_back({QStringLiteral("relay%1OnTime").arg(n), Kind::Time, 0});
    }
    // Fills the part and then the index into the pattern, giving names such as element1OnTime and
    // tc3TimeOverTemp.
    for (const char* part : {"element", "tc"}) {
        for (int n = 1; n <= 3; ++n) {
            rows.push_back({QStringLiteral("%1%2OnTime").arg(part).arg(n), Kind::Time, 0});
            rows.push_back({QStringLiteral("%1%2TimeOverTemp").arg(part).arg(n), Kind::Time, 0});
        }
    }
    return rows;
}

// A new installation's section: every counter 0.
QJsonObject zeroSection()
{
    // The firing count sits beside the 24 counters, so this object holds 25 keys, all 0.
    QJsonObject section{{"firingCount", 0}};
    for (const KeyRow& row : diagnosticsKeyTable())
        section.insert(row.key, 0);
    return section;
}

// Records both announcements in the order they arrive, each receiver reading
// the section again as the file rewrite does (which would deadlock if the
// mutex were still held).
struct Announcements
{
    // Both receivers use Qt::DirectConnection, so each runs inside the emit, and order is already
    // filled when the call under test returns.
    explicit Announcements(diagnosticsData& d)
    {
        QObject::connect(&d, qOverload<QJsonObject>(&diagnosticsData::diagnosticsUpdated), &d,
                         [this, &d](const QJsonObject& object) {
                             d.getDiagnostics();
                             d.getRelay1Actuations();
                             order << "object";
                             objects.push_back(object);
                         }, Qt::DirectConnection);
        QObject::connect(&d, qOverload<>(&diagnosticsData::diagnosticsUpdated), &d, [this, &d] {
            d.getDiagnostics();
            order << "plain";
        }, Qt::DirectConnection);
    }

    // Holds one entry per announcement, "object" or "plain", in arrival order.
    QStringList order;
    std::vector<QJsonObject> objects;
};

// Concatenates the pair the given number of times; repeated({"object", "plain"}, 10) gives 20
// entries alternating object and plain.
QStringList repeated(const QStringList& pair, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out << pair;
    return out;
}

// ---------------------------------------------------------------------------
// Keys, defaults and kinds

// The firing count is a key of the object without an accessor.
TEST(DiagnosticsKeys, FiringCountHasNoAccessor)
{
    // The key exists in ConfigConstants but has no row in DIAGNOSTICS_FIELDS, so no getter or
    // setter reaches it by key here.
    EXPECT_EQ(ConfigConstants::numFiringsKey, QStringLiteral("firingCount"));
    EXPECT_EQ(accessorFor(QStringLiteral("firingCount")), nullptr);
}

// ---------------------------------------------------------------------------
// Typed reads

const SectionRead diagnosticsReads[] = {
    {"CountNull", "relay2Actuations", null, 0},
    {"CountMissing", "relay2Actuations", missing, 0},
    {"CountEmptyText", "relay2Actuations", empty, 0},
    {"CountWhole", "relay2Actuations", 7, 7},
    {"CountFraction", "relay2Actuations", 7.5, 0},
    {"CountText", "relay2Actuations", QStringLiteral("7"), 0},
    {"CountBoolean", "relay2Actuations", true, 0},
    {"TimeNull", "tc2OnTime", null, 0.0},
    {"TimeMissing", "tc2OnTime", missing, 0.0},
    {"TimeEmptyText", "tc2OnTime", empty, 0.0},
    {"TimeFraction", "tc2OnTime", 12.5, 12.5},
    {"TimeWhole", "tc2OnTime", 12, 12.0},
    {"TimeText", "tc2OnTime", QStringLiteral("12.5"), 0.0},
    {"TimeBoolean", "tc2OnTime", false, 0.0},
};

// ---------------------------------------------------------------------------
// Every key and every typed read, by the section tests

struct DiagnosticsSection
{
    using Section = diagnosticsData;
    using Kind = ::Kind;

    // Must equal the size of diagnosticsKeyTable: 12 relay keys plus 12 element and tc keys.
    static constexpr size_t keyCount = 24;
    static std::vector<KeyRow> keys() { return diagnosticsKeyTable(); }
    static const Accessor::Table& accessors() { return diagnosticsAccessors(); }
    static QJsonObject whole(diagnosticsData& d) { return d.getDiagnostics(); }

    // A fraction: a time keeps it, a count reads it as 0.
    static inline const QJsonValue probe = 7.5;
    // Matches how the probe reads back: 7.5 stored under a Count key reads as 0, and under a Time
    // key as 7.5.
    static QJsonValue probeRead(Kind kind) { return kind == Kind::Count ? 0.0 : 7.5; }

    static QJsonObject start() { return zeroSection(); }
    static SectionSample sample(const KeyRow& row)
    {
        // Each kind keeps its sample unchanged, 7 for a count and 2.5 for a time, so the same
        // value is written and expected back.
        const QJsonValue value = row.kind == Kind::Count ? 7 : 2.5;
        return {value, value};
    }

    // Both announcements once, the object first, carrying the section.
    struct SetterWatch
    {
        explicit SetterWatch(diagnosticsData& d) : seen(d) {}
        // A setter announces the object overload first and then the plain one, once each, and the
        // object must equal the section as read again after the write.
        void expectOnce(diagnosticsData& d) const
        {
            EXPECT_EQ(seen.order, (QStringList{"object", "plain"}));
            ASSERT_EQ(seen.objects.size(), 1u);
            EXPECT_EQ(seen.objects[0], d.getDiagnostics());
        }
        Announcements seen;
    };

    // A Count reads only whole numbers, so 7.5, the text "7" and true all read 0. A Time keeps
    // 12.5 and 12 but reads text and booleans as 0.0.
    static const auto& readRows() { return diagnosticsReads; }
};

// Runs every test of the typed SectionKeyTest suite against these traits, under the prefix
// Diagnostics.
INSTANTIATE_TYPED_TEST_SUITE_P(Diagnostics, SectionKeyTest, DiagnosticsSection);

// ---------------------------------------------------------------------------
// Clearing

struct ClearRow
{
    // label names the generated case, section seeds the constructor, names is the list handed to
    // clearDiagnostics and result is its expected answer.
    const char* label;
    QJsonObject section;
    QStringList names;
    bool result;
    QStringList cleared;    // null afterwards
    QStringList untouched;  // keep their value
};

// Lets gtest print a failing row by its label instead of dumping the JSON object.
void PrintTo(const ClearRow& row, std::ostream* os) { *os << row.label; }

// With firingCount removed, asking to clear it counts as an unknown name, which the
// FirstNameUnknown row relies on.
QJsonObject withoutFiringCount()
{
    QJsonObject section = zeroSection();
    section.remove("firingCount");
    section["relay1Actuations"] = 5;
    return section;
}

// Three counters are away from zero, so a cleared key differs from an untouched one.
QJsonObject counted()
{
    QJsonObject section = zeroSection();
    section["relay1Actuations"] = 5;
    section["relay2Actuations"] = 6;
    section["element2OnTime"] = 30.5;
    return section;
}

// Names are handled in list order, and each one the section holds becomes null. The first name the
// section does not hold stops the list and makes the answer false, so in StopsAtUnknownName
// relay1Actuations is cleared but relay2Actuations after notAKey is not. An empty section answers
// false even for an empty list, and a key that is already null still counts as cleared.
const ClearRow clearRows[] = {
    {"AllNamesKnown", counted(), {"relay1Actuations", "element2OnTime"}, true,
     {"relay1Actuations", "element2OnTime"}, {"relay2Actuations"}},
    {"FirstNameUnknown", withoutFiringCount(), {"firingCount", "relay1Actuations"}, false, {},
     {"relay1Actuations"}},
    {"StopsAtUnknownName", counted(), {"relay1Actuations", "notAKey", "relay2Actuations"}, false,
     {"relay1Actuations"}, {"relay2Actuations", "element2OnTime"}},
    {"AlreadyNull", QJsonObject{{"relay1Actuations", null}}, {"relay1Actuations"}, true,
     {"relay1Actuations"}, {}},
    {"EmptyList", counted(), {}, true, {}, {"relay1Actuations", "relay2Actuations"}},
    {"EmptySection", QJsonObject{}, {"relay1Actuations"}, false, {}, {}},
    {"EmptySectionEmptyList", QJsonObject{}, {}, false, {}, {}},
};

class DiagnosticsClearTest : public ::testing::TestWithParam<ClearRow>
{
};

TEST_P(DiagnosticsClearTest, ClearsInOrderUpToTheFirstUnknownName)
{
    const ClearRow& row = GetParam();
    diagnosticsData d(row.section);
    Announcements seen(d);

    EXPECT_EQ(d.clearDiagnostics(row.names), row.result);

    // The expected state is the starting section with only the cleared keys set to null, so
    // comparing the whole object also catches a key that was removed instead of nulled.
    QJsonObject expected = row.section;
    for (const QString& key : row.cleared)
        expected[key] = null;
    const QJsonObject after = d.getDiagnostics();
    EXPECT_EQ(after, expected);
    for (const QString& key : row.untouched)
        EXPECT_EQ(after.value(key), row.section.value(key)) << key.toStdString();

    // Announced only when something was cleared, plain signal first.
    if (row.cleared.isEmpty()) {
        EXPECT_TRUE(seen.order.isEmpty());
    } else {
        // Clearing emits the plain overload before the object one, the reverse of the setters'
        // order, and does so once for the whole list however many names it clears.
        EXPECT_EQ(seen.order, (QStringList{"plain", "object"}));
        ASSERT_EQ(seen.objects.size(), 1u);
        EXPECT_EQ(seen.objects[0], expected);
    }
}

// Names each case after its label, e.g.
// Lists/DiagnosticsClearTest.ClearsInOrderUpToTheFirstUnknownName/StopsAtUnknownName.
INSTANTIATE_TEST_SUITE_P(Lists, DiagnosticsClearTest, ::testing::ValuesIn(clearRows),
                         [](const ::testing::TestParamInfo<ClearRow>& info) {
                             return std::string(info.param.label);
                         });

TEST(DiagnosticsClear, ClearedCountersReadZero)
{
    diagnosticsData d(counted());
    ASSERT_TRUE(d.clearDiagnostics({"relay1Actuations", "element2OnTime"}));
    // A nulled counter reads as 0 through the typed getters, whether it is a count or a time.
    EXPECT_EQ(d.getRelay1Actuations(), 0);
    EXPECT_EQ(d.getElement2OnTime(), 0.0);
    EXPECT_EQ(d.getRelay2Actuations(), 6);
}

// ---------------------------------------------------------------------------
// Safety relay closings

struct SafetyRow
{
    const char* label;
    QJsonValue stored;
    int closings;
    int expected;
};

void PrintTo(const SafetyRow& row, std::ostream* os) { *os << row.label; }

// The closings are added to relay6Actuations, so 41 plus 3 gives 44. A stored value that is null,
// missing, text or a fraction counts as 0, so one closing gives 1.
const SafetyRow safetyRows[] = {
    {"OneMoreClosing", 41, 1, 42},
    {"SeveralClosings", 41, 3, 44},
    {"FromNull", null, 1, 1},
    {"FromMissing", missing, 1, 1},
    {"FromText", QStringLiteral("abc"), 1, 1},
    {"FromFraction", 7.5, 1, 1},
};

class DiagnosticsSafetyRelayTest : public ::testing::TestWithParam<SafetyRow>
{
};

TEST_P(DiagnosticsSafetyRelayTest, AddsTheClosingsAndAnnounces)
{
    const SafetyRow& row = GetParam();
    QJsonObject section = zeroSection();
    // missing is an undefined value, which this row turns into an absent key rather than storing
    // it.
    if (row.stored.isUndefined())
        section.remove("relay6Actuations");
    else
        section["relay6Actuations"] = row.stored;
    diagnosticsData d(section);
    Announcements seen(d);

    d.updateSafetyRelayActuations(row.closings);

    EXPECT_EQ(d.getDiagnostics().value("relay6Actuations"), QJsonValue(row.expected));
    // One call announces once, object then plain, even when it adds three closings.
    EXPECT_EQ(seen.order, (QStringList{"object", "plain"}));
    ASSERT_EQ(seen.objects.size(), 1u);
    EXPECT_EQ(seen.objects[0].value("relay6Actuations"), QJsonValue(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Counts, DiagnosticsSafetyRelayTest, ::testing::ValuesIn(safetyRows),
                         [](const ::testing::TestParamInfo<SafetyRow>& info) {
                             return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------
// Firing record

const QStringList recordedKeys = {"relay1OnTime", "relay2OnTime", "relay3OnTime",
                                  "element1OnTime", "element2OnTime", "element3OnTime",
                                  "relay1Actuations", "relay2Actuations", "relay3Actuations"};

TEST(DiagnosticsFiring, FiringOnFreshInstallationCountsOnlyTheSafetyRelay)
{
    diagnosticsData d(zeroSection());
    Announcements seen(d);

    // The record writes its nine counters even though no period was accounted, leaving each at 0,
    // and only relay6Actuations shows the closing.
    d.initFiringDiagnostics();
    d.updateSafetyRelayActuations(1);
    d.recordFiringDiagnostics();

    QJsonObject expected = zeroSection();
    expected["relay6Actuations"] = 1;
    EXPECT_EQ(d.getDiagnostics(), expected);
    // One announcement for the closing, one for each of the nine counters.
    EXPECT_EQ(seen.order, repeated({"object", "plain"}, 10));
}

// Each of the nine counters is written once, through its setter, in order,
// even when nothing was accumulated; the others are left alone.
TEST(DiagnosticsFiring, RecordWritesTheNineCountersInOrder)
{
    // Every counter starts null, so a counter the record writes turns to 0 while one it leaves
    // alone stays null.
    QJsonObject section;
    for (const KeyRow& row : diagnosticsKeyTable())
        section.insert(row.key, null);
    diagnosticsData d(section);
    Announcements seen(d);

    d.initFiringDiagnostics();
    d.recordFiringDiagnostics();

    ASSERT_EQ(seen.objects.size(), size_t(recordedKeys.size()));
    for (int i = 0; i < recordedKeys.size(); ++i) {
        SCOPED_TRACE(recordedKeys[i].toStdString());
        for (int j = 0; j < recordedKeys.size(); ++j)
            EXPECT_EQ(seen.objects[i].value(recordedKeys[j]), j <= i ? QJsonValue(0) : null);
    }
    const QJsonObject after = d.getDiagnostics();
    for (const KeyRow& row : diagnosticsKeyTable()) {
        // The 15 keys outside recordedKeys stay null: relay4 to relay6, the tc counters and every
        // TimeOverTemp key.
        if (!recordedKeys.contains(row.key)) {
            EXPECT_TRUE(after.value(row.key).isNull()) << row.key.toStdString();
        }
    }
}

TEST(DiagnosticsFiring, RecordBeforeAnyFiringStartAddsNothing)
{
    diagnosticsData d(counted());
    // Setting a relay type does not start a firing: without initFiringDiagnostics, both the period
    // and the record leave every counter as it was.
    d.setRelayType("Mechanical");
    d.updateDiagnosticsData({0.9, 0.9, 0.9});  // ignored: no firing has started
    d.recordFiringDiagnostics();
    EXPECT_EQ(d.getDiagnostics(), counted());
}

TEST(DiagnosticsFiring, PeriodsBeforeTheFirstStartAreNotCounted)
{
    diagnosticsData d(zeroSection());
    // dataObjectUpdated carries the cumulative on-time object; no emission shows the period before
    // the start was dropped rather than kept.
    QSignalSpy cumulative(&d, &diagnosticsData::dataObjectUpdated);
    d.updateDiagnosticsData({0.9});
    EXPECT_EQ(cumulative.count(), 0);

    d.initFiringDiagnostics();
    d.recordFiringDiagnostics();
    EXPECT_EQ(d.getRelay1OnTime(), 0.0);
    EXPECT_EQ(d.getRelay1Actuations(), 0);
}

TEST(DiagnosticsFiring, EachFiringStartResetsTheAccumulators)
{
    diagnosticsData d(zeroSection());
    d.initFiringDiagnostics();
    d.updateDiagnosticsData({0.5});
    d.recordFiringDiagnostics();
    EXPECT_DOUBLE_EQ(d.getRelay1OnTime(), 0.5);

    // A firing end without a new start adds the same amounts again.
    d.recordFiringDiagnostics();
    // A record does not clear the accumulators, so the second record adds 0.5 and one actuation
    // again, giving 1.0 and 2.
    EXPECT_DOUBLE_EQ(d.getRelay1OnTime(), 1.0);
    EXPECT_EQ(d.getRelay1Actuations(), 2);

    // A new start zeroes the accumulators, so this record adds nothing. Element 1, fed by the same
    // on-time, stays at 1.0 from the two earlier records.
    d.initFiringDiagnostics();
    d.recordFiringDiagnostics();
    EXPECT_DOUBLE_EQ(d.getRelay1OnTime(), 1.0);
    EXPECT_DOUBLE_EQ(d.getElement1OnTime(), 1.0);
    EXPECT_EQ(d.getRelay1Actuations(), 2);
}

// What element relay n really did goes to relay n's and element n's
// counters at the firing's end; nothing is counted before a firing starts.
TEST(DiagnosticsFiring, ElementSwitchingReachesItsRelayAndElementCounters)
{
    diagnosticsData d(zeroSection());
    // This switching comes before initFiringDiagnostics and is dropped, so relay 1 ends at 196
    // actuations and not 201.
    d.countElementSwitching(1, 5, 10.0);
    d.initFiringDiagnostics();
    d.countElementSwitching(1, 196, 1096.25);
    // Switchings of one relay add up: relay 3 gets 2 + 1 = 3 actuations and 0.75 + 0.5 = 1.25 s,
    // which also goes to element 3.
    d.countElementSwitching(3, 2, 0.75);
    d.countElementSwitching(3, 1, 0.5);
    d.countElementSwitching(4, 9, 9.0);  // no such element relay
    d.recordFiringDiagnostics();

    EXPECT_EQ(d.getRelay1Actuations(), 196);
    EXPECT_DOUBLE_EQ(d.getRelay1OnTime(), 1096.25);
    EXPECT_DOUBLE_EQ(d.getElement1OnTime(), 1096.25);
    EXPECT_EQ(d.getRelay2Actuations(), 0);
    EXPECT_EQ(d.getElement2OnTime(), 0.0);
    EXPECT_EQ(d.getRelay3Actuations(), 3);
    EXPECT_DOUBLE_EQ(d.getRelay3OnTime(), 1.25);
    EXPECT_DOUBLE_EQ(d.getElement3OnTime(), 1.25);
    EXPECT_EQ(d.getRelay4Actuations(), 0);
}

// ---------------------------------------------------------------------------
// Per-period accounting, seen through the record at the firing's end and
// through the cumulative on-time object.

struct AccountingRow
{
    // relayType, period and zones configure the section, periods holds the outputs for each
    // updateDiagnosticsData call, and onTime and actuations are the totals expected for relays 1
    // to 3.
    const char* label;
    const char* relayType;
    double period;
    int zones;
    std::vector<QList<double>> periods;
    std::array<double, 3> onTime;
    std::array<int, 3> actuations;
};

void PrintTo(const AccountingRow& row, std::ostream* os) { *os << row.label; }

// Mechanical counts a share only when it is strictly above 0.3: two periods of 0.31 give 0.62 and
// 2 actuations, 0.3 gives nothing, and any type but exactly "SSR" counts as Mechanical. SSR
// multiplies the share by the period (4.0 × 0.25 = 1.0) and counts per 200 ms slot: 20 slots at
// 0.25 give 5, a full period gives 1, and 1.1 s at 0.5 gives 2 after truncation. A zone count of 0
// or 4 counts nothing.
const AccountingRow accountingRows[] = {
    // Mechanical: one actuation and the share itself (not scaled by the
    // period) when the share is above 0.3.
    {"MechanicalAboveThreshold", "Mechanical", 4.0, 3, {{0.5, 0.2, 0.31}, {0.5, 0.2, 0.31}},
     {1.0, 0.0, 0.62}, {2, 0, 2}},
    {"MechanicalAtThreshold", "Mechanical", 4.0, 1, {{0.3}}, {0, 0, 0}, {0, 0, 0}},
    {"MechanicalShareNotScaled", "Mechanical", 10.0, 1, {{0.8}}, {0.8, 0, 0}, {1, 0, 0}},
    {"OtherTypeCountsAsMechanical", "ssr", 4.0, 1, {{0.5}}, {0.5, 0, 0}, {1, 0, 0}},
    // SSR: 200 ms slots; on-time is the period times the share.
    {"SsrShares", "SSR", 4.0, 3, {{0.25, 0.5, 0.75}}, {1.0, 2.0, 3.0}, {5, 10, 15}},
    {"SsrFullPeriodIsOneActuation", "SSR", 4.0, 1, {{1.0}}, {4.0, 0, 0}, {1, 0, 0}},
    {"SsrBelowOneSlot", "SSR", 4.0, 1, {{0.04}}, {0.16, 0, 0}, {0, 0, 0}},
    {"SsrSlotsTruncated", "SSR", 1.1, 1, {{0.5}}, {0.55, 0, 0}, {2, 0, 0}},
    {"SsrOff", "SSR", 4.0, 1, {{0.0}}, {0, 0, 0}, {0, 0, 0}},
    // Zones: only the configured count; outputs beyond the list count nothing.
    {"TwoZonesIgnoreTheThird", "Mechanical", 4.0, 2, {{0.5, 0.6, 0.9}}, {0.5, 0.6, 0}, {1, 1, 0}},
    {"ZoneCountOutOfRange", "Mechanical", 4.0, 4, {{0.9, 0.9, 0.9}}, {0, 0, 0}, {0, 0, 0}},
    {"ZoneCountZero", "SSR", 4.0, 0, {{0.9, 0.9, 0.9}}, {0, 0, 0}, {0, 0, 0}},
    {"FewerOutputsThanZones", "Mechanical", 4.0, 3, {{0.9}}, {0.9, 0, 0}, {1, 0, 0}},
};

class DiagnosticsAccountingTest : public ::testing::TestWithParam<AccountingRow>
{
};

TEST_P(DiagnosticsAccountingTest, AccumulatorsReachTheCountersAtTheEnd)
{
    const AccountingRow& row = GetParam();
    // Stored counters, so the record adds rather than replaces.
    const QJsonObject start{{"relay1OnTime", 10.0}, {"relay2OnTime", 20.0}, {"relay3OnTime", 30.0},
                            {"element1OnTime", 40.0}, {"element2OnTime", 50.0}, {"element3OnTime", 60.0},
                            {"relay1Actuations", 100}, {"relay2Actuations", 200}, {"relay3Actuations", 300}};
    diagnosticsData d(start);
    d.setRelayType(row.relayType);
    d.setPeriod(row.period);
    d.setZones(row.zones);
    QSignalSpy cumulative(&d, &diagnosticsData::dataObjectUpdated);

    d.initFiringDiagnostics();
    for (const QList<double>& outputs : row.periods)
        d.updateDiagnosticsData(outputs);

    // Each period emits dataObjectUpdated once, even one with a zero share or an out-of-range zone
    // count.
    ASSERT_EQ(cumulative.count(), int(row.periods.size()));
    // The last emission's argument is the running total, so it must already equal the whole
    // firing's on-time.
    const QJsonObject last = cumulative.last().at(0).toJsonObject();
    EXPECT_EQ(last.size(), 3);
    EXPECT_DOUBLE_EQ(last.value("relay1CumOnTime").toDouble(-1), row.onTime[0]);
    EXPECT_DOUBLE_EQ(last.value("relay2CumOnTime").toDouble(-1), row.onTime[1]);
    EXPECT_DOUBLE_EQ(last.value("relay3CumOnTime").toDouble(-1), row.onTime[2]);

    d.recordFiringDiagnostics();

    // The record adds each relay's on-time to both its relay and its element counter, so relay 1
    // and element 1 rise from 10 and 40 by the same amount.
    EXPECT_DOUBLE_EQ(d.getRelay1OnTime(), 10.0 + row.onTime[0]);
    EXPECT_DOUBLE_EQ(d.getRelay2OnTime(), 20.0 + row.onTime[1]);
    EXPECT_DOUBLE_EQ(d.getRelay3OnTime(), 30.0 + row.onTime[2]);
    EXPECT_DOUBLE_EQ(d.getElement1OnTime(), 40.0 + row.onTime[0]);
    EXPECT_DOUBLE_EQ(d.getElement2OnTime(), 50.0 + row.onTime[1]);
    EXPECT_DOUBLE_EQ(d.getElement3OnTime(), 60.0 + row.onTime[2]);
    EXPECT_EQ(d.getRelay1Actuations(), 100 + row.actuations[0]);
    EXPECT_EQ(d.getRelay2Actuations(), 200 + row.actuations[1]);
    EXPECT_EQ(d.getRelay3Actuations(), 300 + row.actuations[2]);
}

INSTANTIATE_TEST_SUITE_P(Periods, DiagnosticsAccountingTest, ::testing::ValuesIn(accountingRows),
                         [](const ::testing::TestParamInfo<AccountingRow>& info) {
                             return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------
// Copies

TEST(DiagnosticsWhole, CopiesAreIndependentOfTheSection)
{
    diagnosticsData d(counted());
    // Editing or removing keys in the returned object must leave the stored section and the
    // getters untouched.
    QJsonObject copy = d.getDiagnostics();
    copy["relay1Actuations"] = 99;
    copy.remove("relay2Actuations");
    EXPECT_EQ(d.getDiagnostics(), counted());
    EXPECT_EQ(d.getRelay1Actuations(), 5);
}

}  // namespace
