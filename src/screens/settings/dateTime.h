#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QDateEdit;
class QTimeEdit;

// The date and time page: opens on the board's real-time clock when that is
// not behind the last day the system has seen, otherwise on that day. DONE
// sets the system and hardware clocks and stores the chosen day.
class dateTime : public QWidget
{
    Q_OBJECT

public:
    explicit dateTime(QWidget* parent = nullptr);

public slots:
    void setCallFromSettings();
    void initDateTime();

signals:
    void returnToSettings();

private slots:
    void on_pushButton_clicked();

private:
    void buildForm();
    static QStringList readLastDate();
    // Stored on the writer thread; a failure is only logged.
    void writeLastDate(const QString& text);
    void writeRTC();

    QDateEdit* dateEdit = nullptr;
    QTimeEdit* timeEdit = nullptr;
    bool callFromSettings = false;
};
