#include "SysrootFixture.h"

#include "hardware/pwm.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <functional>

namespace {

const QString chipPath = QStringLiteral("/sys/class/pwm/pwmchip0");
const QString exportPath = QStringLiteral("/sys/class/pwm/pwmchip0/export");
// The trailing slash lets a file name be appended directly.
const QString channel3 = QStringLiteral("/sys/class/pwm/pwmchip0/pwm3/");

class PwmTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // An empty export file means the later check sees only what the test exported.
        writeFile(exportPath, "");
        for (const char* file : {"period", "duty_cycle", "enable"})
            writeFile(channel3 + QLatin1String(file), "0");
    }
};

}  // namespace

TEST_F(PwmTest, ChannelFilesTakeTheirValuesWithoutLineEnds)
{
    pwm dimmer(QStringLiteral("3"));
    dimmer.pwmExport();
    pwm(QStringLiteral("2")).pwmExport();
    // Exporting "3" and then "2" must leave "32", with no line ends and the second number after
    // the first.
    EXPECT_EQ(readFile(exportPath), QByteArray("32"));

    // The stale value is longer than the new one. If the write did not replace the whole content,
    // "6900000" over "123456789" would leave "690000089".
    writeFile(channel3 + QStringLiteral("period"), "123456789");
    dimmer.setPeriod(QStringLiteral("6900000"));
    dimmer.setDuty(QStringLiteral("4400000"));
    dimmer.enableOutput(true);
    EXPECT_EQ(readFile(channel3 + QStringLiteral("period")), QByteArray("6900000"));
    EXPECT_EQ(readFile(channel3 + QStringLiteral("duty_cycle")), QByteArray("4400000"));
    EXPECT_EQ(readFile(channel3 + QStringLiteral("enable")), QByteArray("1"));
    // The enable state is read back from the file, so it must follow enableOutput.
    EXPECT_EQ(dimmer.getEnable(), QStringLiteral("1"));
    dimmer.enableOutput(false);
    EXPECT_EQ(dimmer.getEnable(), QStringLiteral("0"));
}

TEST_F(PwmTest, FailedAccessesAreReportedWithTheirFile)
{
    // Each case has a name for the trace, a change to the tree, the call expected to fail, and the
    // file-specific message.
    const struct {
        const char* name;
        std::function<void(const QString& root)> breakBoard;
        std::function<void(pwm&)> access;
        QString text;
    } cases[] = {
        {"export file missing", [](const QString& root) { QDir(root + chipPath).removeRecursively(); },
         [](pwm& p) { p.pwmExport(); },
         QStringLiteral("The requested PWM doesn't exist /sys/class/pwm/pwmchip0/export")},
        {"export refused", [](const QString& root) {
             QFile::remove(root + exportPath);
             // A link to /dev/full opens but refuses writes. This makes the export fail at
             // writing, so it reports "Cannot export" rather than "doesn't exist".
             QFile::link(QStringLiteral("/dev/full"), root + exportPath);
         },
         [](pwm& p) { p.pwmExport(); },
         QStringLiteral("Cannot export requested PWM /sys/class/pwm/pwmchip0/export")},
        {"period", [](const QString&) {}, [](pwm& p) { p.setPeriod(QStringLiteral("125000")); },
         QStringLiteral("Cannot open pwm period file /sys/class/pwm/pwmchip0/pwm2/period")},
        {"duty", [](const QString&) {}, [](pwm& p) { p.setDuty(QStringLiteral("62500")); },
         QStringLiteral("Cannot open pwm duty cycle file /sys/class/pwm/pwmchip0/pwm2/duty_cycle")},
        {"enable write", [](const QString&) {}, [](pwm& p) { p.enableOutput(true); },
         QStringLiteral("Cannot open pwm enable file /sys/class/pwm/pwmchip0/pwm2/enable")},
        {"enable read", [](const QString&) {}, [](pwm& p) { EXPECT_EQ(p.getEnable(), QStringLiteral("error")); },
         QStringLiteral("Cannot open pwm enable file /sys/class/pwm/pwmchip0/pwm2/enable")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an export file in place, whatever the previous case did to it.
        writeFile(exportPath, "");
        c.breakBoard(root->path());
        pwm buzzer(QStringLiteral("2"));  // pwm2 does not exist
        QSignalSpy errors(&buzzer, &pwm::error);
        c.access(buzzer);
        // One failing access must give exactly one signal, not one per step.
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors.first().at(0).toString(), QStringLiteral("File Read Error"));
        // The message is the case's text with a fixed contact suffix added after a colon and a
        // blank line.
        EXPECT_EQ(errors.first().at(1).toString(),
                  c.text + QStringLiteral(":\n\nPlease contact Kelvra Industries."));
    }
}
