#include "data/scheduleData.h"

#include "constants/ConfigConstants.h"
#include "storage/FileWriter.h"
#include "storage/fileIO.h"
#include "storage/utilities.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

constexpr int headerEntries = 2;
constexpr int entriesPerStep = 7;

// Offsets from entry 7n, where n is the step number.
constexpr int rampRateOffset = -5;
constexpr int setpointOffset = -4;
constexpr int holdTimeOffset = -3;
constexpr int setpointAlertOffset = -2;
constexpr int holdTimeAlertOffset = -1;
constexpr int aux1Offset = 0;
constexpr int aux2Offset = 1;

// Positions within a step, counted from the ramp rate.
constexpr int rampRatePosition = 0;
constexpr int setpointPosition = 1;

// The editors' ranges, stored in °F. A °C entry is stored converted (2500
// °C/h is 4500 °F/h, 3200 °C is 5792 °F), and showing a °F value in °C and
// saving it again truncates it to tenths twice, which can take a stored 70
// down to 69.8 and a ramp of 1 down to 0.9: the lower bounds leave room.
constexpr double lowestRampRate = 0.5;
constexpr double highestRampRate = 4500;
constexpr double lowestSetpoint = 69;
constexpr double highestSetpoint = 5792;

// The hold entry's form: minutes, or hours and minutes as H.MM. Anchored at
// the very end: "$" would also match before a final line break.
const QRegularExpression holdTimeForm(QStringLiteral("\\A([0-9]{1,3}(\\.[0-9]{1,2})?|\\.[0-9]{1,2})\\z"));

// toDouble skips white space around the number, line breaks included; a
// stored value holds none.
bool isNumberWithin(const QString& text, double lowest, double highest)
{
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    return isNumber && text == text.trimmed() && value >= lowest && value <= highest;  // false for NaN and infinities
}

QString storedRampRate(const QString& rampRate, bool celsius)
{
    if (rampRate == ConfigConstants::unlimitedRampText)
        return ConfigConstants::unlimitedText;
    return celsius ? utilities::convertRampToF(rampRate) : rampRate;
}

}  // namespace

scheduleData::scheduleData(const QString& title, QObject* parent)
    : QObject(parent)
{
    updateSchedule(title);
}

int scheduleData::getStepCount() const
{
    return (record.size() - headerEntries) / entriesPerStep;
}

QString scheduleData::getScheduleTitle() const
{
    return record.value(0);
}

QString scheduleData::getRampRate(int step) const
{
    return stepEntry(step, rampRateOffset);
}

QString scheduleData::getSetpoint(int step) const
{
    return stepEntry(step, setpointOffset);
}

QString scheduleData::getHoldTime(int step) const
{
    return stepEntry(step, holdTimeOffset);
}

bool scheduleData::getSetpointAlert(int step) const
{
    return stepFlag(step, setpointAlertOffset);
}

bool scheduleData::getHoldTimeAlert(int step) const
{
    return stepFlag(step, holdTimeAlertOffset);
}

bool scheduleData::getAux1Output(int step) const
{
    return stepFlag(step, aux1Offset);
}

bool scheduleData::getAux2Output(int step) const
{
    return stepFlag(step, aux2Offset);
}

bool scheduleData::validateSchedule(const QStringList& candidate)
{
    return candidate.size() > 3 && !candidate.contains(QString());
}

bool scheduleData::isRampRateValid(int step) const
{
    return isRampRateText(getRampRate(step));
}

bool scheduleData::isSetpointValid(int step) const
{
    return isSetpointText(getSetpoint(step));
}

bool scheduleData::isHoldTimeValid(int step) const
{
    return isHoldTimeText(getHoldTime(step));
}

bool scheduleData::isRampRateText(const QString& text)
{
    return text == ConfigConstants::unlimitedText || isNumberWithin(text, lowestRampRate, highestRampRate);
}

bool scheduleData::isSetpointText(const QString& text)
{
    return isNumberWithin(text, lowestSetpoint, highestSetpoint);
}

bool scheduleData::isHoldTimeText(const QString& text)
{
    return text == ConfigConstants::unlimitedText || holdTimeForm.match(text).hasMatch();
}

void scheduleData::updateSchedule(const QString& title)
{
    record = fileIO().readSchedule(title);
}

void scheduleData::writeSchedule(QObject* context, const QStringList& stored,
                                 std::function<void(bool written)> written)
{
    FileWriter::queue(
        context, [stored] { return fileIO().writeSchedule(stored); },
        [self = QPointer<scheduleData>(this), stored, written = std::move(written)](bool ok) {
            if (ok && self) {
                self->updateSchedule(stored.first());
                emit self->scheduleUpdated(stored.first());
            }
            written(ok);
        });
}

QStringList scheduleData::formatSchedule(QStringList edited, bool celsius)
{
    for (int i = headerEntries; i < edited.size(); ++i) {
        const int position = (i - headerEntries) % entriesPerStep;
        if (position == rampRatePosition)
            edited[i] = storedRampRate(edited[i], celsius);
        else if (position == setpointPosition && celsius)
            edited[i] = utilities::convertToF(edited[i]);
    }
    return edited;
}

QString scheduleData::stepEntry(int step, int offset) const
{
    if (step < 1 || step > getStepCount())
        return QString();
    return record.at(entriesPerStep * step + offset);
}

bool scheduleData::stepFlag(int step, int offset) const
{
    return stepEntry(step, offset) == QStringLiteral("Yes");
}
