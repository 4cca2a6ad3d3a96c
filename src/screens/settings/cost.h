#pragma once

#include "screens/settings/KeypadValuePage.h"

class QLineEdit;

// The price of electricity per kWh and the kiln's power in watts, from
// which a firing is priced; 0 in either disables the cost and shows as
// "Disabled".
class cost : public KeypadValuePage
{
    Q_OBJECT

public:
    explicit cost(QWidget* parent = nullptr);

public slots:
    void updateCostKwh(double cost);
    void updateCostPower(double power);

signals:
    void returnToSettings();
    void setCostKwh(double cost);
    void setCostPower(double power);

private slots:
    void newKwhCost_editingFinished();
    void newCostPower_editingFinished();
    void on_costGoBackPushButton_clicked();

private:
    void buildForm();
    // A number's title above its Current and New fields ("current" and
    // "new" + stem, each with its label), in the half of the page at x.
    void buildColumn(int x, const QString& titleName, const QString& title, const QString& stem,
                     QLineEdit*& current, QLineEdit*& entry);
    void addKwhCost();
    void addPower();

    QLineEdit* currentKwhCost = nullptr;
    QLineEdit* newKwhCost = nullptr;
    QLineEdit* currentCostPower = nullptr;
    QLineEdit* newCostPower = nullptr;
};
