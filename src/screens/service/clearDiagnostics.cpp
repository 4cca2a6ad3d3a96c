/*
 * Shows one check box per diagnostic counter and, on confirmation, emits the keys to clear. The
 * boxes are made in the order of DiagnosticCounters::all, so box i stands for counter i in
 * updateDisplayItems and itemsToClear. reinitialize hides the boxes whose counters do not apply to
 * the configuration and settings last passed in, then packs the rest into two columns. initialize
 * must run before the clear button is used, because it creates the timer the confirmation runs
 * under.
 */
#include "screens/service/clearDiagnostics.h"

#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/service/DiagnosticCounters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int checkBoxPixelSize = 18;
// Example: index 5, the safety relay, goes to column 0; index 6, element 1, goes to column 1.
constexpr int relayCounters = 6;   // the first column: relays 1 to 6
const QRect boxesGeometry(10, 50, 365, 178);
const QRect clearButtonGeometry(385, 105, 90, 68);
const QSize clearIconSize(90, 68);

}  // namespace

clearDiagnostics::clearDiagnostics(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void clearDiagnostics::buildForm()
{
    setObjectName(QStringLiteral("clearDiagnosticsPage"));
    resize(PanelGeometry::width, PanelGeometry::height);
    buildCheckBoxes();
    FormParts::imageButton(QStringLiteral("clearDiagsPushButton"), clearButtonGeometry, clearIconSize, this);
    FormParts::backButton(QStringLiteral("goBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("CLEAR DIAGNOSTICS"));
}

void clearDiagnostics::buildCheckBoxes()
{
    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("widget"));
    container->setGeometry(boxesGeometry);
    grid = new QGridLayout(container);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    for (const DiagnosticCounters::Counter& counter : DiagnosticCounters::all()) {
        auto* box = new QCheckBox(counter.checkBoxText, container);
        box->setObjectName(counter.checkBoxName);
        box->setFont(PanelFont::asap(checkBoxPixelSize));
        box->setFocusPolicy(Qt::NoFocus);
        // The list order matches all(); the index correspondence depends on it.
        checkBoxes << box;
    }
    updateLayout();
}

void clearDiagnostics::initialize()
{
    confirmTimer = new QTimer(this);
    confirmTimer->setObjectName(QStringLiteral("confirmTimer"));
    connect(confirmTimer, &QTimer::timeout, this, &clearDiagnostics::msgBoxTimeout);
    // Found by the object name given in buildForm.
    findChild<QPushButton*>(QStringLiteral("clearDiagsPushButton"))
        ->setIcon(QIcon(QStringLiteral(":/resources/varnel/clearDiagnosticsButton.png")));
}

void clearDiagnostics::reinitialize()
{
    updateDisplayItems();
    updateLayout();
}

void clearDiagnostics::updateConfig(const QJsonObject& newConfiguration)
{
    configuration = newConfiguration;
}

void clearDiagnostics::updateSettings(const QJsonObject& newSettings)
{
    settings = newSettings;
}

void clearDiagnostics::updateDisplayItems()
{
    const std::vector<DiagnosticCounters::Counter>& counters = DiagnosticCounters::all();
    for (int index = 0; index < checkBoxes.size(); ++index)
        checkBoxes.at(index)->setVisible(DiagnosticCounters::applies(counters.at(index), configuration, settings));
}

// Relays in the first column and elements and thermocouples in the second,
// each without gaps for the hidden boxes.
void clearDiagnostics::updateLayout()
{
    // Every box leaves the grid first; removeWidget does not delete it, and the hidden ones are
    // simply not put back.
    for (QCheckBox* box : checkBoxes)
        grid->removeWidget(box);
    // The next free row in each column. Example: relays 1 and 2 shown, relay 3 hidden and aux 1
    // shown take rows 0, 1 and 2 of column 0.
    int rows[2] = {0, 0};
    for (int index = 0; index < checkBoxes.size(); ++index) {
        QCheckBox* box = checkBoxes.at(index);
        if (box->isHidden())
            continue;
        const int column = index < relayCounters ? 0 : 1;
        grid->addWidget(box, rows[column]++, column);
    }
}

QStringList clearDiagnostics::itemsToClear() const
{
    QStringList keys;
    const std::vector<DiagnosticCounters::Counter>& counters = DiagnosticCounters::all();
    for (int index = 0; index < checkBoxes.size(); ++index) {
        // Collects the cleared key, which for thermocouples differs from the summary key.
        if (checkBoxes.at(index)->isChecked())
            keys << counters.at(index).clearedKey;
    }
    return keys;
}

bool clearDiagnostics::anyChecked() const
{
    for (const QCheckBox* box : checkBoxes) {
        if (box->isChecked())
            return true;
    }
    return false;
}

void clearDiagnostics::uncheckAll()
{
    for (QCheckBox* box : checkBoxes)
        box->setChecked(false);
}

void clearDiagnostics::on_clearDiagsPushButton_clicked()
{
    // With nothing checked the click does nothing and the page stays.
    if (!anyChecked())
        return;
    // A new box is made for each click and deleted once run returns.
    confirmBox = ModalBox::confirmation(this, QStringLiteral("<b>Confirm Clear Diagnostics</b>"),
                                        QStringLiteral("Are you sure you want to clear the selected diagnostics?"));
    const int answer = ModalBox::run(confirmBox, confirmTimer, PageConventions::answerTimeoutMs);
    delete confirmBox;
    if (answer == QMessageBox::Yes)
        emit clearDiags(itemsToClear());
    // The boxes are unchecked and the page is left whatever the answer.
    uncheckAll();
    emit returnToDiagnostics();
}

void clearDiagnostics::on_goBackPushButton_clicked()
{
    uncheckAll();
    emit returnToDiagnostics();
}

void clearDiagnostics::msgBoxTimeout()
{
    // Stopped so that it does not fire again for a box that is already closing.
    confirmTimer->stop();
    if (confirmBox)
        confirmBox->close();
}
