#pragma once

#include <QJsonObject>
#include <QWidget>

class QSlider;

// The display brightness page: one slider whose every move sets the backlight
// at once; Back stores the value. The slider's floor depends on the display
// module named in the configuration.
class displayDimmer : public QWidget
{
    Q_OBJECT

public:
    explicit displayDimmer(QWidget* parent = nullptr);

    // Applies the slider's range for the stored configuration's display module.
    void initialize();

public slots:
    void updateConfig(const QJsonObject& configuration);
    void updateBrightness(int value);

signals:
    void returnToSettings();
    void setBrightness(int value);
    void saveBrightnessSetting(int value);

private slots:
    void on_displayGoBackPushButton_clicked();

private:
    void buildForm();

    QJsonObject configuration;
    QSlider* slider = nullptr;
    int minimum = 0;
    int maximum = 0;
    bool relayingLevel = false;
};
