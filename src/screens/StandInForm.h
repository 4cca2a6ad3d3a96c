#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The form of a page that is not built yet: its title and the named buttons
// the window connects to, so that navigation through it already works.
class StandInForm
{
public:
    static void build(QWidget* page, const QString& title, const QStringList& buttonNames = {});
};
