#pragma once

#include <QString>
#include <QStringList>

class QPushButton;
class QWidget;

// The form of a page that is not built yet: its title, the named buttons
// the window connects to, so that navigation through it already works, and
// a Back button, so that no page is a dead end.
class StandInForm
{
public:
    // Returns the Back button ("backPushButton"); the page connects it to
    // its return signal, which the window routes to the page it came from.
    static QPushButton* build(QWidget* page, const QString& title, const QStringList& buttonNames = {});
};
