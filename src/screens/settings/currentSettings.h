#pragma once

#include <QJsonObject>
#include <QWidget>

class QTextEdit;

// The read-only summary of the controller's settings: sixteen lines built
// from the latest settings and configuration objects the host pushed.
class currentSettings : public QWidget
{
    Q_OBJECT

public:
    explicit currentSettings(QWidget* parent = nullptr);

    // Once at start-up: places the summary.
    void initialize();

public slots:
    // Kept for the next settings push, which always follows a configuration
    // push; the text is not rebuilt here.
    void updateConfig(const QJsonObject& configuration);
    void updateSettings(const QJsonObject& settings);
    void updateCurrentSettings();
    void on_currentSettingsGoBackPushButton_clicked();

signals:
    void returnToSettings();

private:
    void buildForm();
    QString summaryText() const;
    QString thermocoupleType() const;
    QString maxTemperature() const;
    QString serialNumber() const;
    int settingsNumber(const QString& key) const;
    bool settingsSwitch(const QString& key) const;

    QTextEdit* settingsSummary = nullptr;
    QJsonObject configuration;
    QJsonObject settings;
};
