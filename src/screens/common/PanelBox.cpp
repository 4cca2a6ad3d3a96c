#include "screens/common/PanelBox.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QScopedValueRollback>

namespace {

// The header strip over the top of the window (see header).
constexpr int headerHeight = 40;

} // namespace

PanelBox::PanelBox(QWidget* parent)
    : QMessageBox(parent)
{
}

bool PanelBox::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest: {
        // Qt's own handling sizes the box for the screen again.
        const bool handled = QDialog::event(event);
        fitOnPanel();
        return handled;
    }
    case QEvent::Show:
        plainButtons();
        break;
    default:
        break;
    }
    const bool handled = QMessageBox::event(event);
    // Qt sizes the box for the screen when it is shown and when its text
    // changes while it is up.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        fitOnPanel();
    return handled;
}

void PanelBox::plainButtons()
{
    for (QAbstractButton* button : buttons()) {
        button->setText(button->text().remove(QLatin1Char('&')));
        button->setIcon(QIcon());
    }
}

void PanelBox::fitOnPanel()
{
    if (!parentWidget() || !isVisible() || fitting)
        return;
    const QScopedValueRollback<bool> guard(fitting, true);
    const QRect panel = parentWidget()->window()->geometry();
    if (width() > panel.width())
        wrapToWidth(panel.width());
    const QRect belowHeader = panel.adjusted(0, headerHeight, 0, 0);
    QRect placed(QPoint(), size());
    placed.moveCenter((height() <= belowHeader.height() ? belowHeader : panel).center());
    move(qMax(placed.left(), panel.left()), qMax(placed.top(), panel.top()));
}

void PanelBox::wrapToWidth(int width)
{
    for (QLabel* label : findChildren<QLabel*>()) {
        if (!label->wordWrap())
            label->setWordWrap(true);
    }
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalMinimumSize().height();
    setFixedSize(width, height);
}
