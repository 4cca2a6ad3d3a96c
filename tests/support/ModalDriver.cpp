/*
 * Answers message boxes without a user by polling the top-level widgets from a timer owned by the
 * application, which keeps firing inside a box's nested modal loop. onNextBox notes the boxes
 * already shown, then hands the first new one to an action. press and captureNextBox build on it,
 * and fireTimeout emits a page's named timer signal directly instead of waiting for it.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int pollMs = 10;

// Strips the mnemonic marker Qt puts into some standard button texts.
QString plainText(const QAbstractButton* button)
{
    return button->text().remove(QLatin1Char('&'));
}

} // namespace

void ModalDriver::onNextBox(std::function<void(QMessageBox*)> action, int limitMs)
{
    // Boxes already up when the answer is arranged are not "next".
    QList<QPointer<QMessageBox>> before;
    // QPointer entries turn null when a box is deleted, so a new box that reuses its address is
    // still seen as new.
    for (QMessageBox* box : visibleBoxes())
        before.append(box);

    auto* poll = new QTimer(qApp);
    // The deadline starts here, so limitMs counts from when the answer is arranged, not from the
    // first poll.
    auto deadline = std::make_shared<QDeadlineTimer>(limitMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action, before, deadline] {
        for (QMessageBox* box : visibleBoxes()) {
            if (before.contains(box))
                continue;
            // The timer stops before the action runs, because the action may block in a nested
            // loop while the same box is still visible, and that box would then be handled twice.
            poll->stop();
            poll->deleteLater();
            action(box);
            return;
        }
        if (deadline->hasExpired()) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no message box was shown";
        }
    });
    poll->start(pollMs);
}

void ModalDriver::answerNextBox(const QString& buttonText, int limitMs)
{
    onNextBox([buttonText](QMessageBox* box) { press(box, buttonText); }, limitMs);
}

QList<QMessageBox*> ModalDriver::visibleBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible())
            boxes.append(box);
    }
    if (auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes.removeAll(modal);
        boxes.append(modal);
    }
    return boxes;
}

void ModalDriver::press(QMessageBox* box, const QString& buttonText)
{
    for (QAbstractButton* button : box->buttons()) {
        // The texts are compared without the mnemonic marker, so a button shown as "&Yes" matches
        // "Yes".
        if (plainText(button) == buttonText) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button \"" << buttonText.toStdString() << "\" on the box, it has: "
                  << buttonTexts(box).join(QStringLiteral(", ")).toStdString();
}

QStringList ModalDriver::buttonTexts(const QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts.append(plainText(button));
    return texts;
}

QString ModalDriver::shownTitle(const QMessageBox* box)
{
    return QTextDocumentFragment::fromHtml(box->text()).toPlainText();
}

void ModalDriver::fireTimeout(QObject* owner, const QString& timerName)
{
    auto* timer = owner->findChild<QTimer*>(timerName);
    if (!timer) {
        ADD_FAILURE() << "no timer named " << timerName.toStdString();
        return;
    }
    // Emitting by name with a direct connection runs the connected slots at once on this thread,
    // and the timer's own countdown is left as it was.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

void ModalDriver::captureNextBox(QObject* page, const QString& timerName, const QString& answer, SeenBox& seen)
{
    onNextBox([page, timerName, answer, &seen](QMessageBox* box) {
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        seen.buttons = buttonTexts(box);
        seen.noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        const auto* timer = page->findChild<QTimer*>(timerName);
        // Read before answering, because pressing or firing may stop the timer; 0 when no such
        // timer exists or it is idle.
        seen.timeoutMs = timer && timer->isActive() ? timer->interval() : 0;
        if (answer.isEmpty())
            fireTimeout(page, timerName);
        else
            press(box, answer);
    });
}
