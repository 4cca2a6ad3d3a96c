/*
 * Builds the date and time page and sets the clocks from it. initDateTime compares the real-time
 * clock's date with the day read from the last-date file and fills the editors from whichever is
 * later. DONE turns the chosen date into days since the file's epoch. It then starts the date
 * command, and hwclock after it, queues the day for the file writer, and returns to the settings
 * page without waiting for either.
 */
#include "screens/settings/dateTime.h"

#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "storage/CommandRunner.h"
#include "storage/FileWriter.h"
#include "storage/LogCategories.h"
#include "storage/RealTimeClock.h"
#include "storage/fileIO.h"

#include <QDateEdit>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// Day 0 of the last-date file, 2015-01-01, as a Julian day number; the master
// clock keeps the file on the same scale.
constexpr qint64 lastDateEpochDay = 2457024;
// The lowest date the editor offers; it is set both as the date minimum and, at midnight, as the
// date-time minimum.
const QDate earliestDate(2016, 1, 7);
constexpr int clockCommandTimeoutMs = 30000;

const QString pageStyle = QStringLiteral("#dateTime { background-image: url(:/resources/varnel/background.png); }");
const QString editorStyle = QStringLiteral(
    "QAbstractSpinBox { border: 4px solid black; }"
    "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { width: 40px; }");

// Maps the last-date file's lines to a Julian day: the first line holds days since the epoch, so
// "365" gives 2457024 + 365 = 2457389. An empty read or the read-error marker falls back to the
// epoch day itself.
qint64 storedDay(const QStringList& lines)
{
    if (lines.isEmpty() || lines.first() == fileIO::readError)
        return lastDateEpochDay;
    // A first line that is not a number converts to 0 and so also yields the epoch day.
    return lines.first().toLongLong() + lastDateEpochDay;
}

}  // namespace

dateTime::dateTime(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Binds on_pushButton_clicked to the DONE button through its object name "pushButton", so
    // buildForm must run first and the name must not change.
    QMetaObject::connectSlotsByName(this);
}

void dateTime::buildForm()
{
    setObjectName(QStringLiteral("dateTime"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle);
    resize(PanelGeometry::width, PanelGeometry::height);

    auto* label = new QLabel(QStringLiteral("Please set the current date and time"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(0, 44, PanelGeometry::width, 36);
    label->setFont(PanelFont::myriad(24, true));
    label->setAlignment(Qt::AlignCenter);

    dateEdit = new QDateEdit(this);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    dateEdit->setGeometry(30, 95, 220, 60);
    dateEdit->setMinimumDate(earliestDate);
    dateEdit->setMinimumDateTime(QDateTime(earliestDate, QTime(0, 0)));
    timeEdit = new QTimeEdit(this);
    timeEdit->setObjectName(QStringLiteral("timeEdit"));
    timeEdit->setGeometry(270, 95, 180, 60);
    for (QWidget* editor : {static_cast<QWidget*>(dateEdit), static_cast<QWidget*>(timeEdit)}) {
        editor->setFont(PanelFont::asap(24, true));
        editor->setStyleSheet(editorStyle);
    }

    auto* done = new QPushButton(QStringLiteral("DONE"), this);
    done->setObjectName(QStringLiteral("pushButton"));
    done->setGeometry(180, 172, 120, 50);
    done->setFont(PanelFont::asap(24, true));
    done->setFocusPolicy(Qt::NoFocus);
    done->setStyleSheet(QStringLiteral("border: 4px solid black;"));
}

void dateTime::setCallFromSettings()
{
    callFromSettings = true;
}

void dateTime::initDateTime()
{
    const QDate date = RealTimeClock::date();
    const qint64 lastDay = storedDay(readLastDate());
    // The real-time clock is used only when its date is valid and not before the stored day; a
    // board clock reset to an earlier date opens on the stored day instead.
    if (date.isValid() && date.toJulianDay() >= lastDay) {
        dateEdit->setDate(date);
        const QTime time = RealTimeClock::time();
        timeEdit->setTime(time.isValid() ? time : QTime(0, 0));
    } else {
        // In this case the time editor keeps whatever time it already showed.
        dateEdit->setDate(QDate::fromJulianDay(lastDay));
    }
}

void dateTime::on_pushButton_clicked()
{
    // Days are taken from the editor before anything is started, on the scale storedDay reads
    // back; 2016-01-07 is Julian day 2457395, which stores 371.
    const qint64 days = dateEdit->date().toJulianDay() - lastDateEpochDay;
    writeRTC();
    writeLastDate(QString::number(days));
    // The signal goes out at once, before either clock command or the file write has finished.
    emit returnToSettings();
}

QStringList dateTime::readLastDate()
{
    return fileIO().readLastDate();
}

// The master clock also stores the day, from its own thread; the file layer
// keeps the two writes from overlapping.
void dateTime::writeLastDate(const QString& text)
{
    FileWriter::queue(this, [text] { return fileIO().writeLastDate(text); }, [text](bool written) {
        if (!written)
            qCWarning(screensLog) << "The date and time page could not store the last date" << text;
    });
}

// The date and the time go as one argument, so the text can never split into
// further options of the command. The commands run off the screen, the
// hardware clock's once the system clock has the new time.
void dateTime::writeRTC()
{
    const QString text = dateEdit->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + timeEdit->time().toString(QStringLiteral("hh:mm:ss"));
    // hwclock starts from the completion callback whatever the date command's output was, so the
    // hardware clock is written only after date has returned.
    CommandRunner::start(QStringLiteral("date"), {QStringLiteral("-s"), text}, clockCommandTimeoutMs, this,
                         [this](const CommandRunner::Output&) {
                             CommandRunner::start(QStringLiteral("hwclock"), {QStringLiteral("-w")},
                                                  clockCommandTimeoutMs, this, [](const CommandRunner::Output&) {});
                         });
}
