/*
 * Turns a ring of page-built buttons through three visible places with a state machine that has
 * one state per possible leftmost button. On entry, each state assigns every button's geometry and
 * the "n/N" label. The constructor only creates the arrows and the label. start() then places the
 * arrows, builds the states and starts the machine. The arrows' clicks move to the neighbouring
 * state and wrap at both ends.
 */
#include "screens/common/ButtonCarousel.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QState>
#include <QStateMachine>
#include <QWidget>

namespace {

const QSize buttonSize(90, 68);

// The three visible places, left to right, and where the other buttons wait
// off the screen.
constexpr int visiblePlaces = 3;
const QPoint visiblePlace[visiblePlaces] = {{100, 110}, {195, 110}, {290, 110}};
const QPoint hiddenPlace(-290, -110);

} // namespace

ButtonCarousel::ButtonCarousel(const QList<QPushButton*>& ring, QWidget* page, Qt::FocusPolicy arrowFocus)
    : QObject(page)
    , ring(ring)
{
    // Both arrows start with an empty geometry and no icon; showArrows() gives them both.
    rightButton = FormParts::imageButton(QStringLiteral("rightButton"), QRect(), buttonSize, page, arrowFocus);
    leftButton = FormParts::imageButton(QStringLiteral("leftButton"), QRect(), buttonSize, page, arrowFocus);
    pageLabel = FormParts::textLabel(QStringLiteral("pageLabel"), QRect(210, 180, 60, 40), PanelFont::asap(14, false),
                                     Qt::AlignCenter, page);
}

QRect ButtonCarousel::place(int first, int index, int ringSize)
{
    // Adding ringSize keeps the offset non-negative: with ringSize 5 and first 3, index 1 gives
    // (1-3+5)%5 = 3, which is hidden, and index 4 gives 1, the middle place.
    const int offset = (index - first + ringSize) % ringSize;
    return QRect(offset < visiblePlaces ? visiblePlace[offset] : hiddenPlace, buttonSize);
}

void ButtonCarousel::start()
{
    showArrows();
    buildPositions();
    machine->start();
}

void ButtonCarousel::showArrows()
{
    rightButton->setGeometry(QRect(QPoint(385, 110), buttonSize));
    leftButton->setGeometry(QRect(QPoint(5, 110), buttonSize));
    rightButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/rightArrowButton.png")));
    leftButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/leftArrowButton.png")));
}

// The states assign the places on entry, without animation; the right
// arrow turns to the next position, the left arrow to the previous one.
void ButtonCarousel::buildPositions()
{
    machine = new QStateMachine(this);
    QList<QState*> positions;
    for (int first = 0; first < ring.size(); ++first)
        positions << positionState(first);
    for (int index = 0; index < positions.size(); ++index) {
        // With four positions, the next state after index 3 is 0 and the state before 0 is 3, so
        // turning wraps both ways.
        QState* next = positions.at((index + 1) % positions.size());
        QState* previous = positions.at((index + positions.size() - 1) % positions.size());
        positions.at(index)->addTransition(rightButton, &QPushButton::clicked, next);
        positions.at(index)->addTransition(leftButton, &QPushButton::clicked, previous);
    }
    machine->setInitialState(positions.first());
}

QState* ButtonCarousel::positionState(int first)
{
    auto* state = new QState(machine);
    state->assignProperty(pageLabel, "text", QStringLiteral("%1/%2").arg(first + 1).arg(ring.size()));
    for (int index = 0; index < ring.size(); ++index)
        state->assignProperty(ring.at(index), "geometry", place(first, index, ring.size()));
    return state;
}
