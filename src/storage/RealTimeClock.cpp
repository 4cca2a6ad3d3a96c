#include "storage/RealTimeClock.h"

#include "storage/SystemRoot.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace {

const QString datePath = QStringLiteral("/sys/class/rtc/rtc0/date");
const QString timePath = QStringLiteral("/sys/class/rtc/rtc0/time");

// Empty when the file cannot be read.
QString firstLine(const QString& path)
{
    QFile file(SystemRoot::map(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readLine());
}

// Three whole numbers from a text like "2016-01-07" or "09:05:00"; the last
// may carry a "/" suffix. Empty when the text is not of that form.
QList<int> threeFields(const QString& text, QChar separator)
{
    const QStringList fields = text.split(separator);
    if (fields.size() != 3)
        return {};
    QList<int> numbers;
    for (int index = 0; index < 3; ++index) {
        bool ok = false;
        const QString field = index == 2 ? fields.at(index).section(QLatin1Char('/'), 0, 0) : fields.at(index);
        numbers.append(field.trimmed().toInt(&ok));
        if (!ok)
            return {};
    }
    return numbers;
}

}  // namespace

QDate RealTimeClock::date()
{
    const QList<int> fields = threeFields(firstLine(datePath), QLatin1Char('-'));
    return fields.isEmpty() ? QDate() : QDate(fields.at(0), fields.at(1), fields.at(2));
}

QTime RealTimeClock::time()
{
    const QList<int> fields = threeFields(firstLine(timePath), QLatin1Char(':'));
    return fields.isEmpty() ? QTime() : QTime(fields.at(0), fields.at(1), fields.at(2));
}
