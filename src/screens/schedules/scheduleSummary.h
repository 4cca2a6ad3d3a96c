#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

// Stand-in for the schedule summary page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class scheduleSummary : public QWidget
{
    Q_OBJECT

public:
    explicit scheduleSummary(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateSummary(const QString& title);
    void updateSettings(const QJsonObject& settings);

signals:
    void returnFromScheduleSummary();
    void viewGraphical();
};
