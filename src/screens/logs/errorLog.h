#pragma once

#include <QStringList>
#include <QWidget>

class QMessageBox;
class QTextEdit;
class QTimer;

// The error log as text, oldest line first, and its clear on request. The
// page reads no file: the lines come from the host, and a clear is a request
// that the host answers with the new list.
class errorLog : public QWidget
{
    Q_OBJECT

public:
    explicit errorLog(QWidget* parent = nullptr);

    // Once at start-up: the clear confirmation, its time-out and the
    // edition's image.
    void initialize();

public slots:
    void updateErrorLog(const QStringList& lines);
    void on_clearLogPushButton_clicked();
    void on_errorLogGoBackPushButton_clicked();
    // Nobody answered: the box closes as if answered with No.
    void msgBoxTimeout();

signals:
    void returnToEventLogs();
    void clearErrorLog();

private:
    void buildForm();

    QTextEdit* errorLogSummary = nullptr;
    QMessageBox* clearBox = nullptr;
    QTimer* msgBoxTimer = nullptr;
};
