/*
 * Maps a main-board revision to one row of kinds, which fixes how thermocouple converters are
 * made, which IIO device holds the board sensor and which types are readable. The constructor
 * picks the row once, and every create and type query goes through it. Before revision J the
 * on-chip converter reads TC1 to TC3 on channels 11, 10 and 9; from J on the AD7799 reads them on
 * 2, 0 and 1.
 */
#include "hardware/ThermocoupleFactory.h"

#include "hardware/MainBoardRevision.h"
#include "hardware/ad7799.h"
#include "hardware/adc.h"

#include <QStringList>

#include <array>

namespace {

using Channels = std::array<QString, ThermocoupleFactory::connectorCount>;

// By connector: TC1, TC2, TC3.
const Channels onChipChannels = {QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("9")};
const Channels ad7799Channels = {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1")};
// The thermocouples' converter is IIO device 0 on every board; on the AD7799
// boards the on-chip converter, with the board sensor, comes second.
const QString thermocoupleDevice = QStringLiteral("0");
const QString ambientChannel = QStringLiteral("8");

constexpr int ad7799RateHz = 33;
constexpr int ad7799SlowRateHz = 19;

// The revision is unused here; the parameter only keeps the signature of Kind::create.
std::unique_ptr<ThermocoupleSensor> onChipThermocouple(int connector, int)
{
    return std::make_unique<adc>(thermocoupleDevice, onChipChannels[connector]);
}

// The AD7799 starts as type K; a K thermocouple needs no type change.
std::unique_ptr<ThermocoupleSensor> ad7799Thermocouple(int connector, int mainBoard)
{
    auto converter = std::make_unique<ad7799>(thermocoupleDevice, ad7799Channels[connector]);
    // Revision L and later run at 19 Hz, earlier AD7799 boards at 33 Hz; both rates get the
    // slow-rate code mask.
    converter->setSamplingRate(mainBoard >= MainBoardRevision::revisionL ? ad7799SlowRateHz : ad7799RateHz);
    return converter;
}

}  // namespace

struct ThermocoupleFactory::Kind {
    int firstBoard;
    QString ambientDevice;
    std::unique_ptr<ThermocoupleSensor> (*create)(int connector, int mainBoard);
    bool (*reads)(ConfigConstants::tcType type);
};

namespace {

// Oldest first; a revision gets the last kind it has reached.
const ThermocoupleFactory::Kind kinds[] = {
    {0, QStringLiteral("0"), onChipThermocouple, adc::readsType},
    {MainBoardRevision::revisionJ, QStringLiteral("1"), ad7799Thermocouple, ad7799::readsType},
};

}  // namespace

ThermocoupleFactory::ThermocoupleFactory(int mainBoard)
    : mainBoard(mainBoard)
    , kind(&kinds[0])
{
    // Rows are scanned in order and each one reached replaces the choice, so a revision 3 board
    // ends on the AD7799 row, while a negative revision keeps row 0.
    for (const Kind& candidate : kinds) {
        if (mainBoard >= candidate.firstBoard)
            kind = &candidate;
    }
}

std::unique_ptr<ThermocoupleSensor> ThermocoupleFactory::createThermocouple(int connector) const
{
    return kind->create(connector, mainBoard);
}

std::unique_ptr<adc> ThermocoupleFactory::createAmbientSensor() const
{
    return std::make_unique<adc>(kind->ambientDevice, ambientChannel);
}

QList<ConfigConstants::tcType> ThermocoupleFactory::readableTypes() const
{
    QList<ConfigConstants::tcType> types;
    for (int type = ConfigConstants::typeK; type <= ConfigConstants::typeS; ++type) {
        if (readsType(type))
            types << ConfigConstants::tcType(type);
    }
    return types;
}

bool ThermocoupleFactory::readsType(int type) const
{
    // Numbers outside typeK to typeS are turned away before the cast, so the kind's reads function
    // only sees a type in that range.
    return type >= ConfigConstants::typeK && type <= ConfigConstants::typeS
        && kind->reads(ConfigConstants::tcType(type));
}

QString ThermocoupleFactory::typeLetter(int type)
{
    static const QString letters = QStringLiteral("KTJNRS");
    // Indexes into the letter string: type 3 gives "N", and a number outside it comes back as its
    // digits.
    return type >= 0 && type < letters.size() ? letters.mid(type, 1) : QString::number(type);
}

QString ThermocoupleFactory::readableTypesText() const
{
    QStringList letters;
    for (const ConfigConstants::tcType type : readableTypes())
        letters << typeLetter(type);
    // With K and N readable, last is N and K remains, giving "K and N"; a single letter comes back
    // alone, and no letters give an empty string.
    const QString last = letters.isEmpty() ? QString() : letters.takeLast();
    return letters.isEmpty() ? last : letters.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}
