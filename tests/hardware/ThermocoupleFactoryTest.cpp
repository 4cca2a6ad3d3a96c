/*
 * Checks that ThermocoupleFactory, built from a main-board revision number, hands out the right
 * converter class and files for each thermocouple connector and for the ambient sensor, and which
 * thermocouple types it accepts. No raw files are written, so every reading fails, and the path in
 * the single error report shows where each converter reads. SetUp creates the gpio export and
 * sampling-rate files so that writes during construction have a file to land in, and readFile can
 * then show which rate, if any, was written.
 */
#include "SysrootFixture.h"

#include "hardware/ThermocoupleSensor.h"
#include "hardware/ThermocoupleFactory.h"
#include "hardware/ad7799.h"
#include "hardware/adc.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

const QString samplingFile = QStringLiteral("/sys/bus/iio/devices/iio:device0/sampling_frequency");

QString onChipRawFile(int device, int channel)
{
    return QStringLiteral("/sys/bus/iio/devices/iio:device%1/in_voltage%2_raw").arg(device).arg(channel);
}

QString ad7799RawFile(int channel)
{
    return QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage%1-voltage%1_raw").arg(channel);
}

// The file a converter reports when it cannot read it, so a reading with
// no board files shows where the converter reads.
QString unreadableFile(ThermocoupleSensor& converter, const std::function<void()>& read)
{
    QSignalSpy errors(&converter, &ThermocoupleSensor::error);
    read();
    // Any count other than one comes back as text such as "0 reports", so a missing or repeated
    // report shows in the list comparison rather than as an empty path.
    if (errors.count() != 1)
        return QStringLiteral("%1 reports").arg(errors.count());
    // The second error argument holds the message; the path is the run of non-space characters
    // between "file " and the next colon, as in "Cannot open ADC Raw file <path>:".
    static const QRegularExpression file(QStringLiteral("file (\\S+):"));
    return file.match(errors.first().at(1).toString()).captured(1);
}

class ThermocoupleFactoryTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        writeFile(QStringLiteral("/sys/class/gpio/export"), "");
        writeFile(samplingFile, "");
    }
};

// By main-board revision (configurationData::decodeMainBoard): before H, H,
// J, L, M.
TEST_F(ThermocoupleFactoryTest, RevisionChoosesTheConvertersAndTheirFiles)
{
    struct Case {
        int mainBoard;
        bool ad7799;
        QStringList thermocoupleFiles;  // TC1, TC2, TC3
        QString ambientFile;
        QByteArray rate;  // empty: none written
    };
    // Connectors 0 to 2 map to channels 11, 10 and 9 on device 0 for the on-chip converter and to
    // differential channels 2, 0 and 1 for the AD7799; the ambient sensor moves from device 0 to
    // device 1 on AD7799 boards.
    const QStringList onChipFiles = {onChipRawFile(0, 11), onChipRawFile(0, 10), onChipRawFile(0, 9)};
    const QStringList ad7799Files = {ad7799RawFile(2), ad7799RawFile(0), ad7799RawFile(1)};
    const Case cases[] = {
        {0, false, onChipFiles, onChipRawFile(0, 8), ""},
        {1, false, onChipFiles, onChipRawFile(0, 8), ""},
        {2, true, ad7799Files, onChipRawFile(1, 8), "33"},
        {3, true, ad7799Files, onChipRawFile(1, 8), "19"},
        {4, true, ad7799Files, onChipRawFile(1, 8), "19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.mainBoard);
        // Emptied for each board so that the rate compared after the connectors is only what this
        // board's factory wrote.
        writeFile(samplingFile, "");
        const ThermocoupleFactory factory(c.mainBoard);
        QStringList files;
        for (int connector = 0; connector < ThermocoupleFactory::connectorCount; ++connector) {
            const std::unique_ptr<ThermocoupleSensor> converter = factory.createThermocouple(connector);
            // qobject_cast gives null for anything but an ad7799, so this checks the concrete
            // class each revision builds.
            EXPECT_EQ(qobject_cast<ad7799*>(converter.get()) != nullptr, c.ad7799);
            files << unreadableFile(*converter, [&converter] { converter->getTemp(); });
        }
        EXPECT_EQ(files, c.thermocoupleFiles);
        EXPECT_EQ(readFile(samplingFile), c.rate);
        const std::unique_ptr<adc> ambient = factory.createAmbientSensor();
        EXPECT_EQ(unreadableFile(*ambient, [&ambient] { ambient->getAmbientTemp(); }), c.ambientFile);
    }
}

// The on-chip converter reads the types it has tables for, the AD7799 the
// types it has curves for; T and J neither has, so a firing refuses them.
TEST_F(ThermocoupleFactoryTest, EachBoardReadsTheTypesItHasATableOrCurveFor)
{
    const struct
    {
        int mainBoard;
        QString text;
    } cases[] = {{0, QStringLiteral("K, N, R and S")}, {1, QStringLiteral("K, N, R and S")},
                 {2, QStringLiteral("K, R and S")}, {4, QStringLiteral("K, R and S")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.mainBoard);
        const ThermocoupleFactory factory(c.mainBoard);
        EXPECT_EQ(factory.readableTypesText(), c.text);
        // Besides T and J, the numbers -1, 6 and 99 are expected to be rejected; K is in both
        // lists, so every revision accepts it.
        for (const int unreadable : {int(ConfigConstants::typeT), int(ConfigConstants::typeJ), -1, 6, 99})
            EXPECT_FALSE(factory.readsType(unreadable)) << unreadable;
        EXPECT_TRUE(factory.readsType(ConfigConstants::typeK));
    }
}

}  // namespace
