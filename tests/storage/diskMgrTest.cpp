/*
 * Checks the low-disk warning of diskMgr without touching a real disk. pinnedDisk overrides
 * freeBytes so checkAvailableSpace sees a fixed value, and a QSignalSpy counts diskSpaceAlert
 * emissions. A free amount below requiredBytes gives one alert whose text shows the free megabytes
 * to one decimal. Exactly requiredBytes, more, or -1 gives none.
 */
#include "storage/diskMgr.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>

namespace {

// The free space the check sees, pinned.
class pinnedDisk : public diskMgr
{
public:
    // Holds the free byte count to report; -1 stands for a disk that could not be measured.
    explicit pinnedDisk(qint64 free)
        : free(free)
    {
    }

protected:
    // Replaces the measured free space, so the threshold logic can be tested alone.
    qint64 freeBytes() const override { return free; }

private:
    qint64 free;
};

struct SpaceCase {
    const char* name;
    qint64 free;
    bool alert;
    QString freeText;
};

class DiskMgrThreshold : public ::testing::TestWithParam<SpaceCase>
{
};

}  // namespace

// One byte below requiredBytes alerts and still prints "4.0". Exactly requiredBytes does not
// alert.
TEST_P(DiskMgrThreshold, AlertsBelowWhatALongFiringNeeds)
{
    pinnedDisk disk(GetParam().free);
    // Records every emission of diskSpaceAlert along with its arguments. The first is the title,
    // the second the message.
    QSignalSpy alerts(&disk, &diskMgr::diskSpaceAlert);
    disk.checkAvailableSpace();

    // Counting emissions also proves the check alerts at most once per call.
    ASSERT_EQ(alerts.count(), GetParam().alert ? 1 : 0);
    if (!GetParam().alert)
        return;
    // The alert's first argument is its title; the message with the free amount is checked below.
    EXPECT_EQ(alerts.at(0).at(0).toString(), QStringLiteral("Low Disk Space"));
    EXPECT_EQ(alerts.at(0).at(1).toString(),
              QStringLiteral("Only %1 MB is free on the disk, and the logs of a long firing need 4.0 MB. "
                             "Delete old firing logs before the next firing.")
                  .arg(GetParam().freeText));
}

// 1024 * 1024 free bytes prints as "1.0", and 0 prints as "0.0". A value of -1 raises no alert.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiskMgrThreshold,
    ::testing::Values(SpaceCase{"full", 0, true, QStringLiteral("0.0")},
                      SpaceCase{"oneMegabyte", 1024 * 1024, true, QStringLiteral("1.0")},
                      SpaceCase{"oneByteShort", diskMgr::requiredBytes - 1, true, QStringLiteral("4.0")},
                      SpaceCase{"exactlyEnough", diskMgr::requiredBytes, false, QString()},
                      SpaceCase{"aCard", qint64(3) << 30, false, QString()},
                      SpaceCase{"notMeasurable", -1, false, QString()}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });
