#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QMessageBox;
class PageWork;
class QTimer;
class TimedBoxes;
class keyboard;

// The event-logs menu: the ways to the firing-log list and the error-log
// view (the window reaches their buttons by name), the clear of every log
// after a confirmation, and the logs' offload to a USB stick or by e-mail.
// It keeps no data: the clear is a request to the host, the offloads run
// the stick's commands and the installed mailing script.
class eventLog : public QWidget
{
    Q_OBJECT

public:
    explicit eventLog(QWidget* parent = nullptr);

    // Once at start-up: the shared message box, the hidden address field,
    // the time-outs and the edition's images.
    void initialize();

    // The rule the mailing script applies to its address: letters, digits
    // and ._%+- around exactly one @ that is at neither end, and no longer
    // than an address can be.
    static bool isEmailAddress(const QString& address);

    // The script's whole run, mail server included, is cut off after this.
    static constexpr int mailLimitMs = 120000;

public slots:
    void on_eventLogGoBackPushButton_clicked();
    void on_clearAllLogsPushButton_clicked();
    void on_offloadLogsPushButton_clicked();
    void email_editingFinished();
    // Nobody typed: the keyboard closes and nothing is mailed.
    void keyboardTimeout();
    // Nobody answered: the open box closes as if answered with its escape
    // button (No, Drive, Ok).
    void msgBoxTimeout();

signals:
    void returnToMenu();
    void clearAllLogs();

private:
    void buildForm();
    void createTimers();
    void offloadToDrive();
    void reportOffload(const QString& failure);
    void run_keyboard_lineEdit(QLineEdit* target);
    keyboard* retireKeyboard();
    void sendLogs(const QString& address);
    void mailFinished(const QString& address, int result);
    void report(const QString& text, const QString& informativeText);
    void clearButtons();

    PageWork* offloadWork = nullptr;
    QMessageBox* msgBox = nullptr;
    QLineEdit* addressField = nullptr;
    QPointer<keyboard> emailKeyboard;
    QTimer* msgBoxTimer = nullptr;
    TimedBoxes* boxes = nullptr;
    QTimer* keyboardTimer = nullptr;
};
