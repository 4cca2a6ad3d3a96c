#pragma once

#include <QJsonObject>
#include <QWidget>

// Stand-in for the display brightness page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class displayDimmer : public QWidget
{
    Q_OBJECT

public:
    explicit displayDimmer(QWidget* parent = nullptr);

public slots:
    void updateConfig(const QJsonObject& configuration);
    void updateBrightness(int value);

signals:
    void returnToSettings();
    void setBrightness(int value);
    void saveBrightnessSetting(int value);
};
