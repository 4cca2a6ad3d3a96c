/*
 * Shows one saved schedule, read through fileIO, as a grid of read-only cells with one row per
 * complete step of the record. The settings passed to updateSettings decide three things at the
 * next updateSummary: the breadcrumb text, which optional columns show, and whether ramp rates and
 * setpoints are converted to Celsius. updateSummary clears the table through prepareTable, sets
 * the title from the record's first entry, then fills the rows through showSteps and showStep,
 * which pass each entry through shownEntry. initialize only applies the border style.
 */
#include "screens/schedules/scheduleSummary.h"

#include "screens/schedules/ScheduleEditor.h"
#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "constants/ConfigConstants.h"
#include "storage/fileIO.h"
#include "storage/utilities.h"

#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;

// The record: the title, "0", then seven entries per step.
constexpr int headerEntries = 2;
// Example: a record of 16 entries holds (16 - 2) / 7 = 2 steps, the first in entries 2 to 8 and
// the second in entries 9 to 15; a record of 15 entries holds only 1.
constexpr int entriesPerStep = 7;

const QString tableStyle = QStringLiteral("border: 2px solid #000000");
const QColor stepTextColour(92, 92, 92);

constexpr int rowHeight = 20;
constexpr int headerDefaultSection = 72;
constexpr int headerMinimumSection = 25;

// Builds every body cell of the table; setItem hands the new item to the table, which owns it and
// deletes it on clearContents.
QTableWidgetItem* readOnlyCell(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    // Editable only: neither enabled nor selectable, so a touch only scrolls.
    cell->setFlags(Qt::ItemIsEditable);
    cell->setForeground(stepTextColour);
    return cell;
}

}  // namespace

scheduleSummary::scheduleSummary(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Runs after buildForm so that the back button already carries the object name that ties its
    // click to on_scheduleSummaryGoBackPushButton_clicked.
    QMetaObject::connectSlotsByName(this);
}

void scheduleSummary::buildForm()
{
    setObjectName(QStringLiteral("scheduleSummary"));
    resize(formWidth, formHeight);
    FormParts::textLabel(QStringLiteral("scheduleTitleLabel"), QRect(10, 45, 50, 24), PanelFont::myriad(12, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("Title"));
    scheduleTitle = FormParts::textLabel(QStringLiteral("scheduleTitle"), QRect(66, 45, 404, 24),
                                         PanelFont::myriad(12), Qt::AlignLeft | Qt::AlignVCenter, this);
    // A placeholder until updateSummary sets the schedule's title.
    scheduleTitle->setText(QStringLiteral("textLabel"));
    buildTable();
    FormParts::backButton(QStringLiteral("scheduleSummaryGoBackPushButton"), this);
    breadcrumb = FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                                      Qt::AlignRight | Qt::AlignVCenter, this);
    breadcrumb->setText(QStringLiteral("SCHEDULE SUMMARY"));
}

// As wide as the widest columns, the theme's scroll bar and the border.
void scheduleSummary::buildTable()
{
    // Starts with no rows; showSteps sets the row count for each schedule.
    tableWidget = new QTableWidget(0, ScheduleEditor::columnCount, this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setGeometry(2, 72, 476, 158);
    tableWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tableWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget->setAutoScroll(true);
    tableWidget->setAlternatingRowColors(true);
    // No selection, no editing and no focus keep the table a view that can only be scrolled.
    tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setFocusPolicy(Qt::NoFocus);
    tableWidget->setWordWrap(true);
    tableWidget->setFont(PanelFont::myriad(14));

    QHeaderView* rows = tableWidget->verticalHeader();
    rows->setVisible(false);
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);

    QHeaderView* columns = tableWidget->horizontalHeader();
    columns->setMinimumSectionSize(headerMinimumSection);
    columns->setDefaultSectionSize(headerDefaultSection);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < ScheduleEditor::columnCount; ++column) {
        auto* heading = new QTableWidgetItem(ScheduleEditor::columnHeading(ScheduleEditor::Column(column)));
        heading->setFont(PanelFont::myriad(11, true));
        tableWidget->setHorizontalHeaderItem(column, heading);
    }
    // At construction no settings are held yet, so every switch reads as off here until
    // prepareTable applies newer ones.
    showColumns();
}

void scheduleSummary::initialize()
{
    tableWidget->setStyleSheet(tableStyle);
}

void scheduleSummary::updateSettings(const QJsonObject& newSettings)
{
    // Only stored: the breadcrumb, columns and units change at the next updateSummary, not on this
    // call.
    settings = newSettings;
}

void scheduleSummary::updateSummary(const QString& title)
{
    // An empty record gives an empty title through value(0) and, in showSteps, no rows.
    const QStringList record = fileIO().readSchedule(title);
    prepareTable();
    scheduleTitle->setText(record.value(0));
    showSteps(record);
}

void scheduleSummary::on_scheduleSummaryGoBackPushButton_clicked()
{
    emit returnFromScheduleSummary();
}

void scheduleSummary::prepareTable()
{
    const bool roasting = settings.value(ConfigConstants::fireModeKey).toInt() > ConfigConstants::simpleSetpointMode;
    breadcrumb->setText(roasting ? QStringLiteral("ROAST SUMMARY") : QStringLiteral("SCHEDULE SUMMARY"));
    // clearContents deletes the old items and setRowCount(0) drops their rows, so no row of a
    // longer previous schedule survives.
    tableWidget->clearContents();
    tableWidget->setRowCount(0);
    // Run again because the alert and auxiliary switches may have changed since the last summary.
    showColumns();
}

void scheduleSummary::showColumns()
{
    const bool alerts = isSwitchOn(ConfigConstants::alertsEnableKey);
    const bool aux1 = isSwitchOn(ConfigConstants::aux1RelayEnableKey);
    const bool aux2 = isSwitchOn(ConfigConstants::aux2RelayEnableKey);
    const ScheduleEditor::ColumnWidths widths = ScheduleEditor::columnWidths(alerts, aux1, aux2);
    for (int column = 0; column < ScheduleEditor::columnCount; ++column) {
        tableWidget->setColumnWidth(column, widths.at(column));
        // A width of 0 hides the column instead of leaving a zero-width strip.
        tableWidget->setColumnHidden(column, widths.at(column) == 0);
    }
}

// Only whole steps: an incomplete last group of a damaged record is left out.
void scheduleSummary::showSteps(const QStringList& record)
{
    const int steps = qMax(0, (record.size() - headerEntries) / entriesPerStep);
    tableWidget->setRowCount(steps);
    // Step row r takes the seven entries that start at 2 + 7r; for r = 1 those are entries 9 to
    // 15.
    for (int row = 0; row < steps; ++row)
        showStep(row, record.mid(headerEntries + row * entriesPerStep, entriesPerStep));
}

// The step's seven entries fill columns 1 to 7 in their order.
void scheduleSummary::showStep(int row, const QStringList& step)
{
    // The step number is counted from the row, not read from the record.
    QTableWidgetItem* number = readOnlyCell(QString::number(row + 1));
    number->setTextAlignment(Qt::AlignCenter);
    tableWidget->setItem(row, ScheduleEditor::stepColumn, number);
    for (int column = ScheduleEditor::rampRateColumn; column <= ScheduleEditor::aux2Column; ++column) {
        // The ramp rate column maps to the step's entry 0 and each later column to the next entry;
        // every group has seven entries because showSteps passes only complete ones.
        const QString& stored = step.at(column - ScheduleEditor::rampRateColumn);
        tableWidget->setItem(row, column, readOnlyCell(shownEntry(column, stored)));
    }
}

// Temperatures in the display unit; the hold and the switches as stored.
QString scheduleSummary::shownEntry(int column, const QString& stored) const
{
    if (column == ScheduleEditor::rampRateColumn)
        return shownRampRate(stored);
    if (column == ScheduleEditor::setpointColumn)
        return shownSetpoint(stored);
    return stored;
}

QString scheduleSummary::shownRampRate(const QString& stored) const
{
    // The unlimited marker is matched as a whole number and shown as its text in either unit; text
    // that is no number reads as 0.
    if (stored.toInt() == ConfigConstants::unlimited)
        return ConfigConstants::unlimitedRampText;
    return isCelsius() ? utilities::convertRampToC(stored) : stored;
}

QString scheduleSummary::shownSetpoint(const QString& stored) const
{
    return isCelsius() ? utilities::convertToC(stored) : stored;
}

// Read as a whole number: any unit but °F shows °C.
bool scheduleSummary::isCelsius() const
{
    return settings.value(ConfigConstants::tempFormatKey).toInt() != ConfigConstants::fahrenheitFormat;
}

bool scheduleSummary::isSwitchOn(const QString& key) const
{
    // A key that is missing or not a boolean reads as off.
    return settings.value(key).toBool();
}
