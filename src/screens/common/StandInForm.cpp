#include "screens/common/StandInForm.h"

#include "screens/common/FormParts.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

// The columns start right of the Back button in the bottom left corner and
// end above the dark strip along the bottom of the page.
constexpr int buttonsPerColumn = 5;
constexpr int firstColumn = 70;
constexpr int columnWidth = 135;
constexpr int buttonWidth = 130;
constexpr int rowHeight = 31;

} // namespace

QPushButton* StandInForm::build(QWidget* page, const QString& title, const QStringList& buttonNames)
{
    // Not a "breadcrumb": the theme draws those white for the dark strip at
    // the bottom, and this title stands on the light page.
    FormParts::label(QStringLiteral("standInTitle"), QRect(10, 45, 460, 30), page)->setText(title);
    int row = 0;
    for (const QString& name : buttonNames) {
        auto* button = new QPushButton(QString(name).remove(QStringLiteral("PushButton")), page);
        button->setObjectName(name);
        button->setGeometry(firstColumn + (row / buttonsPerColumn) * columnWidth,
                            80 + (row % buttonsPerColumn) * rowHeight, buttonWidth, 28);
        ++row;
    }
    return FormParts::backButton(QStringLiteral("backPushButton"), page);
}
