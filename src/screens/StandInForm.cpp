/*
 * Builds a placeholder page: a title label, then one button per given name, captioned with the
 * name minus "PushButton" and laid out in columns of six from top to bottom, then left to right.
 */
#include "screens/StandInForm.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

constexpr int buttonsPerColumn = 6;
constexpr int columnWidth = 235;
constexpr int rowHeight = 31;

} // namespace

void StandInForm::build(QWidget* page, const QString& title, const QStringList& buttonNames)
{
    auto* titleLabel = new QLabel(title, page);
    titleLabel->setObjectName(QStringLiteral("breadcrumb"));
    titleLabel->setGeometry(10, 45, 460, 30);
    int row = 0;
    for (const QString& name : buttonNames) {
        auto* button = new QPushButton(QString(name).remove(QStringLiteral("PushButton")), page);
        button->setObjectName(name);
        // Row 7 lands in column 7/6 = 1 at x 245 and slot 7%6 = 1 at y 111.
        button->setGeometry(10 + (row / buttonsPerColumn) * columnWidth, 80 + (row % buttonsPerColumn) * rowHeight,
                            225, 28);
        ++row;
    }
}
