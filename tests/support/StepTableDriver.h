#pragma once

#include "ModalDriver.h"
#include "screens/common/keyboard.h"
#include "screens/common/keypad.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Drives a schedule editor's step table the way a finger does: presses on
// cells, the keypad's and keyboard's keys, and the answers to the modal
// boxes, arranged before the touch that shows them. Time-outs are fired on
// the page's named timers.
class StepTableDriver
{
public:
    // How a box is answered: by one of its buttons, or by the page's
    // message-box timer running out.
    enum class Answer { Ok, Yes, No, Close, TimeOut };

    // What a box showed while it was up, and the timer it ran under.
    struct ShownBox
    {
        QString text;
        QString title;
        QString informativeText;
        QStringList buttons;
        int timeoutMs = 0;
        bool framed = false;
    };

    explicit StepTableDriver(QWidget* page)
        : page(page)
    {
    }

    QTableWidget* table() const { return page->findChild<QTableWidget*>(QStringLiteral("tableWidget")); }
    QLineEdit* title() const { return page->findChild<QLineEdit*>(QStringLiteral("scheduleTitle")); }
    QTimer* timer(const QString& name) const { return page->findChild<QTimer*>(name); }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }

    QStringList row(int row) const
    {
        QStringList texts;
        for (int column = 0; column < table()->columnCount(); ++column)
            texts << cell(row, column);
        return texts;
    }

    void press(int row, int column) const { emit table()->cellPressed(row, column); }
    void touchTitle() const { emit title()->selectionChanged(); }

    // The pop-ups still in use; released ones wait hidden for deletion.
    QList<keypad*> shownKeypads() const { return shown<keypad>(); }
    QList<keyboard*> shownKeyboards() const { return shown<keyboard>(); }

    keypad* shownKeypad() const
    {
        const QList<keypad*> pads = shownKeypads();
        EXPECT_EQ(pads.size(), 1) << "one keypad open";
        return pads.value(0);
    }

    static QString keypadText(keypad* pad) { return childText<QLineEdit>(pad, "lineEdit"); }
    static QString keypadTitle(keypad* pad) { return childText<QLabel>(pad, "titleLabel"); }
    static QString keypadDetails(keypad* pad) { return childText<QLabel>(pad, "detailsLabel"); }

    // Clears what the keypad shows, types the entry key by key, and Enter.
    static void enterOnKeypad(keypad* pad, const QString& entry)
    {
        ASSERT_NE(pad, nullptr);
        click(pad, QStringLiteral("clear"));
        for (const QChar key : entry)
            click(pad, key == QLatin1Char('.') ? QStringLiteral("decimalButton") : QStringLiteral("Button") + key);
        click(pad, QStringLiteral("enterButton"));
    }

    // Enter on the keypad without touching what it shows.
    static void confirmKeypad(keypad* pad)
    {
        ASSERT_NE(pad, nullptr);
        click(pad, QStringLiteral("enterButton"));
    }

    void enterOnKeyboard(const QString& entry) const
    {
        const QList<keyboard*> boards = shownKeyboards();
        ASSERT_EQ(boards.size(), 1) << "one keyboard open";
        boards.first()->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(entry);
        click(boards.first(), QStringLiteral("enterButton"));
    }

    // Arranges the answers to the next boxes, in the order they show, each
    // recorded into seen (when given) before it is answered.
    void answerBoxes(QList<Answer> answers, QList<ShownBox>* seen = nullptr) const
    {
        if (answers.isEmpty())
            return;
        const Answer answer = answers.takeFirst();
        QWidget* owner = page;
        ModalDriver::onNextBox([this, owner, answer, answers, seen](QMessageBox* box) {
            if (seen)
                seen->append(record(box));
            if (answer != Answer::TimeOut)
                ModalDriver::press(box, buttonText(answer));
            // Also closes a box that lacked the button, rather than hang.
            if (box->isVisible())
                ModalDriver::fireTimeout(owner, QStringLiteral("msgBoxTimer"));
            // Once this box is down, so that the same box shown again counts
            // as the next one.
            answerBoxes(answers, seen);
        });
    }

    // The button that gives this answer (No for a time-out's escape).
    static QString buttonText(Answer answer)
    {
        switch (answer) {
        case Answer::Ok:
            return QStringLiteral("OK");
        case Answer::Yes:
            return QStringLiteral("Yes");
        case Answer::Close:
            return QStringLiteral("Close");
        default:
            return QStringLiteral("No");
        }
    }

    static void releaseDeleted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    template <typename Popup>
    QList<Popup*> shown() const
    {
        QList<Popup*> open;
        for (Popup* popup : page->findChildren<Popup*>()) {
            if (popup->isVisible())
                open << popup;
        }
        return open;
    }

    template <typename Child>
    static QString childText(QWidget* parent, const char* name)
    {
        const Child* child = parent ? parent->findChild<Child*>(QString::fromLatin1(name)) : nullptr;
        return child ? child->text() : QStringLiteral("<none>");
    }

    static void click(QWidget* popup, const QString& key)
    {
        auto* button = popup->findChild<QPushButton*>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    ShownBox record(QMessageBox* box) const
    {
        const QTimer* boxTimer = timer(QStringLiteral("msgBoxTimer"));
        return {box->text(), ModalDriver::shownTitle(box), box->informativeText(), ModalDriver::buttonTexts(box),
                boxTimer->isActive() ? boxTimer->interval() : 0,
                !box->windowFlags().testFlag(Qt::FramelessWindowHint)};
    }

    QWidget* page;
};
