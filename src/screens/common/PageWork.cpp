/*
 * begin() disables each enabled button in the page's own window and shows the line above the page.
 * end() re-enables only those buttons, then hides the line.
 */
#include "screens/common/PageWork.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int linePixelSize = 16;

}  // namespace

PageWork::PageWork(QWidget* page, const QRect& lineGeometry)
    : QObject(page)
    , page(page)
    , line(FormParts::textLabel(QStringLiteral("workLabel"), lineGeometry, PanelFont::myriad(linePixelSize, true),
                                Qt::AlignCenter, page))
{
    line->hide();
}

void PageWork::begin(const QString& text)
{
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        // Buttons the page had already disabled are left out, so end() keeps them disabled.
        if (button->window() == page->window() && button->isEnabled()) {
            button->setEnabled(false);
            held << button;
        }
    }
    line->setText(text);
    line->show();
    line->raise();
}

void PageWork::end()
{
    // A button deleted in the meantime is null here and is skipped.
    for (const QPointer<QPushButton>& button : held) {
        if (button)
            button->setEnabled(true);
    }
    held.clear();
    line->hide();
}
