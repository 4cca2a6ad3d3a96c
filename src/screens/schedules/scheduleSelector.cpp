#include "screens/schedules/scheduleSelector.h"

#include "screens/common/StandInForm.h"
#include "storage/fileIO.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// As many buttons as fit between the header and the back button.
constexpr int shownSchedules = 5;
const QString scheduleFileSuffix = QStringLiteral(".txt");

// The schedule files are named after their titles.
QString titleOf(const QString& fileName)
{
    return fileName.endsWith(scheduleFileSuffix) ? fileName.chopped(scheduleFileSuffix.size()) : fileName;
}

} // namespace

scheduleSelector::scheduleSelector(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("schedule selector"));
    connect(back, &QPushButton::clicked, this, &scheduleSelector::returnToHome);
    scheduleButtons = new QWidget(this);
    scheduleButtons->setObjectName(QStringLiteral("scheduleButtons"));
    scheduleButtons->setGeometry(120, 80, 350, 186);
    // The buttons stack from the top, above a stretch that stays last.
    auto* layout = new QVBoxLayout(scheduleButtons);
    layout->addStretch();
}

void scheduleSelector::startSchedule(const QString& title)
{
    emit executeFiring(title, 0);
}

void scheduleSelector::initialize()
{
}

void scheduleSelector::updateScheduleList()
{
    qDeleteAll(scheduleButtons->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly));
    const QStringList fileNames = fileIO().readScheduleTitles().mid(0, shownSchedules);
    for (const QString& fileName : fileNames) {
        const QString title = titleOf(fileName);
        auto* button = new QPushButton(title, scheduleButtons);
        auto* layout = static_cast<QVBoxLayout*>(scheduleButtons->layout());
        layout->insertWidget(layout->count() - 1, button);
        connect(button, &QPushButton::clicked, this, [this, title] { startSchedule(title); });
    }
}

void scheduleSelector::updateFavoriteList()
{
}

void scheduleSelector::updateConfig(const QJsonObject&)
{
}
