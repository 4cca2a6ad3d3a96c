#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;
class QRect;
class QString;
class QWidget;

// A page's work that runs in the background for a while (a copy to the USB
// stick, the logs' mail). While it runs, a line on the page says what runs
// and every button of the page takes no press, so that the work is neither
// started twice nor left before it has told how it ended. The boxes and
// pop-ups of the page are windows of their own and keep their buttons.
class PageWork : public QObject
{
    Q_OBJECT

public:
    // The line, named "workLabel", sits on the page at the geometry given
    // and shows only while the work runs.
    PageWork(QWidget* page, const QRect& lineGeometry);

    void begin(const QString& text);
    // Gives back the presses that begin() took, and hides the line.
    void end();

private:
    QWidget* page;
    QLabel* line;
    QList<QPointer<QPushButton>> held;
};
