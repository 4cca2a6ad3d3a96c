/*
 * Builds the preventive maintenance page as three tabs: relay, element and thermocouple life. Each
 * tab has a Current field and a New field. Each New field is registered with KeypadValuePage
 * through addNumber, along with its keypad texts, patterns, range check and sender. The
 * constructor builds the form first, so the fields exist when addLife copies them, and connects by
 * name last. The host's values arrive in the update slots and fill the Current fields. A finished
 * entry is handed to the base page's finishEntry.
 */
#include "screens/settings/pmmp.h"

#include "data/SettingLimits.h"
#include "screens/common/FormParts.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Matches the blank text, one to five zeros or "Disabled". All of these become 0 when send
// converts them with toInt.
const QString zeroPattern = QStringLiteral("^^$|^([0]{1,5}|Disabled)$");

// The keypad texts state the limits for the user. The checks themselves come from relayPattern and
// the SettingLimits bounds given in the constructor, so the texts and the bounds are kept in step
// by hand.
const QString relayKeypadTitle = QStringLiteral("Please enter Relay Life in actuations");
const QString relayKeypadDetails = QStringLiteral(
    "<p align='left'>Relay Life can be entered in the following format:<ul><li>XXXX</li></ul>"
    "Acceptable inputs are values from 50,000 to 10,000,000<br><br>Enter 0 or leave blank to disable</p>");
// Whole numbers without leading zeros; the ranges are SettingLimits'.
const QString relayPattern = QStringLiteral("^$|^([0]{1,5}|[1-9]\\d{0,7}|Disabled)$");
// Shown after PageConventions::invalidInputFormatTitle in the refusal box; addLife joins the two.
const QString relayRefusal = QStringLiteral("<br>Please enter a valid Relay Life Setting<br>") +
                             QStringLiteral("<br>Example: 1M Acutations = 1000000 <br><br>"
                                            "Acceptable Input: 50000-10000000</p>");

const QString elementKeypadTitle = QStringLiteral("Please enter Element Life in hours");
const QString elementKeypadDetails = QStringLiteral(
    "<p align='left'>Element Life can be entered in the following format:<ul><li>XXXX</li></ul>"
    "Acceptable inputs are values from 40 - 7,500<br><br>Enter 0 or leave blank to disable</p>");
// At most four zeros, as the box says.
const QString elementPattern = QStringLiteral("^$|^([0]{1,4}|[1-9]\\d{0,3}|Disabled)$");
const QString elementRefusal = QStringLiteral("<br>Please enter a valid Element Life Setting<br>") +
                               QStringLiteral("<br>Example: 365 Days @ 24 Hours = 8760<br><br>"
                                              "Acceptable Input: 0,40-7500</p>");

const QString tcKeypadTitle = QStringLiteral("Please enter Thermocouple Life");
const QString tcKeypadDetails = QStringLiteral(
    "<p align='left'>Thermocouple Life can be entered in the following format:<ul><li>XXXX</li></ul>"
    "Acceptable inputs are values from 10 - 7,500<br><br>Enter 0 or leave blank to disable</p>");
// Shares the element tab's pattern: up to four digits without a leading zero, so at most 9999. The
// tab's own bounds are left to the range check built in addLife.
const QString tcPattern = elementPattern;
const QString tcRefusal = QStringLiteral("<br>Please enter a valid Thermocouple Life Setting<br>") +
                          QStringLiteral("<br>Example: 365 Days @ 24 Hours = 8760<br><br>"
                                         "Acceptable Input: 0,10-7500</p>");

// Below the window's header, above the Back button's bar.
const QRect tabGeometry(10, 46, 460, 178);

// Worked: 1 gives "label" and 4 gives "label_4". The tabs start at 1, 4 and 7, so they get label
// to label_3, label_4 to label_6 and label_7 to label_9 with no clash.
QString labelName(int number)
{
    return number == 1 ? QStringLiteral("label") : QStringLiteral("label_") + QString::number(number);
}

} // namespace

pmmp::pmmp(QWidget* parent)
    : KeypadValuePage(parent)
{
    buildForm();
    // Relays pass their own lowest and highest bounds. Elements and thermocouples each pass their
    // own lowest bound but share highestLife.
    addLife(relayLife, relayKeypadTitle, relayKeypadDetails, relayPattern, SettingLimits::lowestRelayLife,
            SettingLimits::highestRelayLife, relayRefusal,
            [this] { newRelayLifeSettingLineEdit_editingFinished(); }, [this](int life) { emit setRelayLife(life); });
    addLife(elementLife, elementKeypadTitle, elementKeypadDetails, elementPattern, SettingLimits::lowestElementLife,
            SettingLimits::highestLife, elementRefusal,
            [this] { newElementLifeSettingLineEdit_editingFinished(); },
            [this](int life) { emit setElementLife(life); });
    addLife(tcLife, tcKeypadTitle, tcKeypadDetails, tcPattern, SettingLimits::lowestTcLife, SettingLimits::highestLife,
            tcRefusal,
            [this] { newTcLifeSettingLineEdit_editingFinished(); }, [this](int life) { emit setTcLife(life); });
    // Comes after buildForm, so the child named pmmpGoBackPushButton exists when
    // on_pmmpGoBackPushButton_clicked is matched to it. The new…SettingLineEdit_editingFinished
    // slots do not follow the on_ naming and are reached through the entrySlot lambdas.
    QMetaObject::connectSlotsByName(this);
}

void pmmp::buildForm()
{
    setObjectName(QStringLiteral("pmmp"));
    resize(PanelGeometry::width, PanelGeometry::height);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setGeometry(tabGeometry);
    tabWidget->setFont(PanelFont::myriad(16));
    tabWidget->setFocusPolicy(Qt::NoFocus);
    relayLife = addLifeTab(QStringLiteral("relayLife"), QStringLiteral("Relay Life"), 1, QStringLiteral("RelayLife"));
    elementLife =
        addLifeTab(QStringLiteral("elementLife"), QStringLiteral("Element Life"), 4, QStringLiteral("ElementLife"));
    tcLife = addLifeTab(QStringLiteral("tcLife"), QStringLiteral("Thermocouple Life"), 7, QStringLiteral("TcLife"));
    // The page opens on the relay tab.
    tabWidget->setCurrentIndex(0);
    FormParts::backButton(QStringLiteral("pmmpGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("PREVENTIVE MAINTENANCE"));
}

// A tab titled like its number, with labels numbered from firstLabel and the
// fields current<fieldName>SettingLineEdit and new<fieldName>SettingLineEdit.
pmmp::LifeFields pmmp::addLifeTab(const QString& tabName, const QString& title, int firstLabel,
                                  const QString& fieldName)
{
    auto* tab = new QWidget;
    tab->setObjectName(tabName);
    // addTab reparents the unparented tab into the tab widget, which then owns it.
    tabWidget->addTab(tab, title);
    FormParts::textLabel(labelName(firstLabel), QRect(0, 8, 456, 30), PanelFont::asap(22, true), Qt::AlignCenter,
                         tab)
        ->setText(title);
    FormParts::textLabel(labelName(firstLabel + 1), QRect(30, 44, 190, 24), PanelFont::myriad(16), Qt::AlignCenter,
                         tab)
        ->setText(QStringLiteral("Current"));
    FormParts::textLabel(labelName(firstLabel + 2), QRect(236, 44, 190, 24), PanelFont::myriad(16), Qt::AlignCenter,
                         tab)
        ->setText(QStringLiteral("New"));
    LifeFields fields;
    fields.current = valueField(QStringLiteral("current%1SettingLineEdit").arg(fieldName), QRect(30, 70, 190, 40), tab);
    fields.entry = valueField(QStringLiteral("new%1SettingLineEdit").arg(fieldName), QRect(236, 70, 190, 40), tab);
    return fields;
}

void pmmp::addLife(const LifeFields& fields, const QString& keypadTitle, const QString& keypadDetails,
                   const QString& mainPattern, int lowest, int highest, const QString& refusalLines,
                   std::function<void()> entrySlot,
                   std::function<void(int)> send)
{
    Number number;
    number.current = fields.current;
    number.entry = fields.entry;
    number.keypadTitle = keypadTitle;
    number.keypadDetails = keypadDetails;
    number.mainPattern = mainPattern;
    // The range is inclusive at both ends. toInt gives 0 for the blank text, for "Disabled" and
    // for any text it cannot read, so those fail here whenever lowest is above 0. Worked: "60000"
    // becomes 60000 and passes only if it lies between lowest and highest.
    number.withinRange = [lowest, highest](const QString& text) {
        const int life = text.toInt();
        return life >= lowest && life <= highest;
    };
    number.zeroPattern = zeroPattern;
    // The shared format title comes first, then the tab's own lines.
    number.refusalText = PageConventions::invalidInputFormatTitle + refusalLines;
    number.entrySlot = std::move(entrySlot);
    // Converts again at sending time. Worked: "Disabled", "" and "000" all send 0, and "120000"
    // sends 120000.
    number.send = [send = std::move(send)](const QString& text) { send(text.toInt()); };
    addNumber(number);
}

QString pmmp::shown(int life)
{
    // 0 shows as the base page's disabledText, and any other value as a plain decimal. Worked:
    // 8760 shows as "8760" with no separator.
    return life == 0 ? disabledText : QString::number(life);
}

void pmmp::updateRelayLife(int life)
{
    // Only the Current field changes; whatever is typed in the New field is left as it is.
    relayLife.current->setText(shown(life));
}

void pmmp::updateElementLife(int life)
{
    elementLife.current->setText(shown(life));
}

void pmmp::updateTcLife(int life)
{
    tcLife.current->setText(shown(life));
}

void pmmp::newRelayLifeSettingLineEdit_editingFinished()
{
    // Reached through the entrySlot lambda given in the constructor; the base page's finishEntry
    // takes the New field from here.
    finishEntry(relayLife.entry);
}

void pmmp::newElementLifeSettingLineEdit_editingFinished()
{
    finishEntry(elementLife.entry);
}

void pmmp::newTcLifeSettingLineEdit_editingFinished()
{
    finishEntry(tcLife.entry);
}

void pmmp::on_pmmpGoBackPushButton_clicked()
{
    emit returnToSettings();
}
