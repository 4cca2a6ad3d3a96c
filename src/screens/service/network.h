#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

// Stand-in for the network page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class network : public QWidget
{
    Q_OBJECT

public:
    explicit network(QWidget* parent = nullptr);
    void initialize();

public slots:
    void scanNetworks();
    void updateUID(const QJsonObject& configuration);
    void updateIP(const QString& address);

signals:
    void returnToSettings();
};
