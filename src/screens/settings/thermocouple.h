#pragma once

#include "screens/settings/KeypadValuePage.h"

class QLineEdit;

// The thermocouple offset in whole degrees, -50 to 50, that the input
// controller adds to every reading; one entry sets it for every
// thermocouple, in whichever unit the display uses, and 0 switches it off.
class thermocouple : public KeypadValuePage
{
    Q_OBJECT

public:
    explicit thermocouple(QWidget* parent = nullptr);

public slots:
    void updateTcOffset(double offset);

signals:
    void returnToSettings();
    void setTcOffset(double offset);

private slots:
    void offset_editingFinished();
    void on_thermocoupleGoBackPushButton_clicked();

private:
    void buildForm();

    QLineEdit* currentOffset = nullptr;
    QLineEdit* newOffset = nullptr;
};
