#pragma once

#include "screens/settings/EnableSwitch.h"

#include <QWidget>

#include <optional>

// The auxiliary output page: the enable switch of output 1. Output 2 is not
// offered; its switch is kept hidden and follows the stored value only. A
// click sends the value at once; the buttons show the stored value only when
// the host pushes it, and the clicked button until then.
class auxiliary : public QWidget
{
    Q_OBJECT

public:
    explicit auxiliary(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateAux1RelayEnable(bool on);
    void updateAux2RelayEnable(bool on);

signals:
    void returnToSettings();
    void setAux1RelayEnable(bool on);
    void setAux2RelayEnable(bool on);

private slots:
    void on_aux1EnabledRadioButton_clicked();
    void on_aux1DisabledRadioButton_clicked();
    void on_auxiliaryGoBackPushButton_clicked();

private:
    void buildForm();

    std::optional<EnableSwitch> aux1;
    std::optional<EnableSwitch> aux2;
};
