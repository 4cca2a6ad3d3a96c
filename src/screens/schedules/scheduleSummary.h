#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTableWidget;

// One saved schedule as a read-only step table: its title and, per step, the
// ramp rate and setpoint in the display unit, the hold time and the four
// switches as stored. The columns follow the schedule editors' table. Any
// record is shown, however damaged: only its complete steps, never reading
// past its end.
class scheduleSummary : public QWidget
{
    Q_OBJECT

public:
    explicit scheduleSummary(QWidget* parent = nullptr);
    void initialize();

public slots:
    // Reads the schedule file of this title afresh and shows it.
    void updateSummary(const QString& title);
    void updateSettings(const QJsonObject& settings);

signals:
    void returnFromScheduleSummary();
    void viewGraphical();

private slots:
    void on_scheduleSummaryGoBackPushButton_clicked();

private:
    void buildForm();
    void buildTable();
    void prepareTable();
    void showColumns();
    void showSteps(const QStringList& record);
    void showStep(int row, const QStringList& step);
    QString shownEntry(int column, const QString& stored) const;
    QString shownRampRate(const QString& stored) const;
    QString shownSetpoint(const QString& stored) const;
    bool isCelsius() const;
    bool isSwitchOn(const QString& key) const;

    QJsonObject settings;
    QLabel* breadcrumb = nullptr;
    QLabel* scheduleTitle = nullptr;
    QTableWidget* tableWidget = nullptr;
};
