#pragma once

#include <QList>
#include <QObject>
#include <QRect>

class QLabel;
class QPushButton;
class QState;
class QStateMachine;
class QWidget;

// A ring of image buttons shown three at a time on a page and turned one
// place at a time by a right and a left arrow, with the position ("n/N")
// under it. The page builds the ring's buttons; the carousel builds the
// arrows and the position label, so that they exist by name from the page's
// constructor on.
class ButtonCarousel : public QObject
{
    Q_OBJECT

public:
    ButtonCarousel(const QList<QPushButton*>& ring, QWidget* page, Qt::FocusPolicy arrowFocus = Qt::NoFocus);

    // Where the button at `index` in the ring stands while the carousel shows
    // the button at `first` on the left: on one of the three places, or off
    // the screen.
    static QRect place(int first, int index, int ringSize);

    // Once, from the page's initialize(): places and draws the arrows and
    // starts at the first position, which is then kept between visits too.
    void start();

private:
    void showArrows();
    void buildPositions();
    QState* positionState(int first);

    QList<QPushButton*> ring;
    QPushButton* rightButton = nullptr;
    QPushButton* leftButton = nullptr;
    QLabel* pageLabel = nullptr;
    QStateMachine* machine = nullptr;
};
