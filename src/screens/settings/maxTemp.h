#pragma once

#include "screens/settings/KeypadValuePage.h"

#include <QJsonObject>

class QCheckBox;
class QLineEdit;

// The kiln's maximum temperature, stored in whole °F and entered in the
// display unit, and the "Manual Entry" flag stored beside it. In °C a text
// is accepted only when its °F value lies within the °F range, so that the
// over-temperature limit cannot be set out of reach.
class maxTemp : public KeypadValuePage
{
    Q_OBJECT

public:
    explicit maxTemp(QWidget* parent = nullptr);

public slots:
    void updateSettings(const QJsonObject& settings);
    void updateMaxTemp(int temp);
    void updateMaxTempManualEntry(bool on);

signals:
    void returnToSettings();
    void setMaxTemp(int temp);
    void setMaxTempManualEntry(bool on);

private slots:
    void newSettingLineEdit_editingFinished();
    void on_maxTempGoBackPushButton_clicked();
    void on_manualEntryCheckBox_clicked(bool checked);

private:
    void buildForm();
    void applyUnit();
    bool celsius() const;
    bool withinRange(const QString& text) const;
    void send(const QString& text);
    static int toFahrenheit(const QString& celsiusText);

    QJsonObject settings;
    QLineEdit* currentSettingLineEdit = nullptr;
    QLineEdit* newSettingLineEdit = nullptr;
    QCheckBox* manualEntryCheckBox = nullptr;
};
