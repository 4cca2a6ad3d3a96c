/*
 * Builds the thermocouple type page: a title, a two-by-three grid of radio buttons laid out from
 * the typeOptions table, a line naming the types the board reads, the back button and a
 * breadcrumb. When the constructor connects slots by name, each button's click slot is matched to
 * it. That slot sends its own type at once. The host's reports go through updateTcType, which
 * checks the matching button, and updateReadableTypes, which fills the line.
 */
#include "screens/settings/tcType.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int radioPixelSize = 22;
const QRect gridGeometry(55, 95, 420, 110);
const QSize cellSize(140, 55);
const QRect readableGeometry(10, 205, 460, 25);
constexpr int readablePixelSize = 16;
const QString readableText = QStringLiteral("This board reads %1 thermocouples.");

struct TypeOption
{
    const char* objectName;
    const char* text;
    int row;
    int column;
    ConfigConstants::tcType type;
};

// Each objectName must match an on_<name>_clicked slot for the connection by name to find it. Row
// and column place the button in the grid.
const TypeOption typeOptions[] = {
    {"kTypeRadioButton", "K Type", 0, 0, ConfigConstants::typeK},
    {"rTypeRadioButton", "R Type", 0, 1, ConfigConstants::typeR},
    {"tTypeRadioButton", "T Type", 0, 2, ConfigConstants::typeT},
    {"nTypeRadioButton", "N Type", 1, 0, ConfigConstants::typeN},
    {"sTypeRadioButton", "S Type", 1, 1, ConfigConstants::typeS},
    {"jTypeRadioButton", "J Type", 1, 2, ConfigConstants::typeJ},
};

}  // namespace

tcType::tcType(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Comes after buildForm, so every button already exists when its slot is matched by object
    // name.
    QMetaObject::connectSlotsByName(this);
}

void tcType::buildForm()
{
    setObjectName(QStringLiteral("tcType"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::textLabel(QStringLiteral("label"), QRect(0, 50, PanelGeometry::width, 35), PanelFont::myriad(24, true),
                         Qt::AlignCenter, this)
        ->setText(QStringLiteral("Thermocouple Type"));
    buildTypeGrid();
    readableLabel = FormParts::textLabel(QStringLiteral("readableTypesLabel"), readableGeometry,
                                         PanelFont::myriad(readablePixelSize), Qt::AlignCenter, this);
    FormParts::backButton(QStringLiteral("tcTypeGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("THERMOCOUPLE TYPE"));
}

// One container for all six, so that checking one unchecks the others.
void tcType::buildTypeGrid()
{
    QWidget* grid = FormParts::optionGroup(QStringLiteral("tcTypeGroup"), gridGeometry, this);
    for (const TypeOption& option : typeOptions) {
        // Worked: S Type, at row 1 and column 1, gets the cell at (140, 55) inside the grid. The
        // six 140 by 55 cells fill the 420 by 110 grid exactly.
        const QRect cell(QPoint(option.column * cellSize.width(), option.row * cellSize.height()), cellSize);
        // The buttons are keyed by type so that updateTcType can find one without the table.
        typeButtons.insert(option.type,
                           FormParts::radioButton(QString::fromLatin1(option.objectName),
                                                  QString::fromLatin1(option.text), cell,
                                                  PanelFont::myriad(radioPixelSize), grid));
    }
}

// A type the page does not offer leaves the buttons as they are.
void tcType::updateTcType(ConfigConstants::tcType type)
{
    // QMap::value gives a null pointer for a type with no button. setChecked does not emit
    // clicked, so checking the stored type sends nothing back to the host.
    if (QRadioButton* button = typeButtons.value(type))
        button->setChecked(true);
}

void tcType::updateReadableTypes(const QString& types)
{
    // Replaces %1 with the list as it comes; an empty list leaves a gap in the sentence.
    readableLabel->setText(readableText.arg(types));
}

void tcType::on_kTypeRadioButton_clicked()
{
    emit setTcType(ConfigConstants::typeK);
}

void tcType::on_tTypeRadioButton_clicked()
{
    emit setTcType(ConfigConstants::typeT);
}

void tcType::on_jTypeRadioButton_clicked()
{
    emit setTcType(ConfigConstants::typeJ);
}

void tcType::on_nTypeRadioButton_clicked()
{
    emit setTcType(ConfigConstants::typeN);
}

void tcType::on_rTypeRadioButton_clicked()
{
    emit setTcType(ConfigConstants::typeR);
}

void tcType::on_sTypeRadioButton_clicked()
{
    emit setTcType(ConfigConstants::typeS);
}

void tcType::on_tcTypeGoBackPushButton_clicked()
{
    emit returnToSettings();
}
