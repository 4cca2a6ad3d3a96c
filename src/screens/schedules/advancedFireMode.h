#pragma once

#include "constants/ConfigConstants.h"

#include <QWidget>

class QCheckBox;

// The advanced fire-mode page: which fire modes the controller offers, Dual
// Mode and the relay type. Every click sends the set its boxes now make up;
// the boxes show the stored values when the host pushes them.
class advancedFireMode : public QWidget
{
    Q_OBJECT

public:
    explicit advancedFireMode(QWidget* parent = nullptr);

public slots:
    void updateAdvancedFireMode(ConfigConstants::advancedFireMode mask);
    void updateDualMode(bool on);
    void updateSsr(bool on);

signals:
    void returnToSettings();
    void setAdvancedFireMode(ConfigConstants::advancedFireMode mask);
    void setDualMode(bool on);
    void setSsr(bool on);

private slots:
    void on_glassCheckBox_clicked();
    void on_ceramicCheckBox_clicked();
    void on_knifeCheckBox_clicked();
    void on_metalClayCheckBox_clicked();
    void on_dualModeCheckBox_clicked();
    void on_saltBathCheckBox_clicked();
    void on_simpleSetpointCheckBox_clicked();
    void on_roasterCheckBox_clicked();
    void on_ssrCheckBox_clicked();
    void on_advancedFireModeGoBackPushButton_clicked();

private:
    void buildForm();
    QCheckBox* addCheckBox(const QString& objectName, const QString& text, const QRect& geometry);
    void kilnModeClicked();
    void specialModeClicked(QCheckBox* special);
    void sendDualModeAndSet();
    void keepOnlyDualModeKilnModes();
    ConfigConstants::advancedFireMode offeredSet() const;

    QCheckBox* glass = nullptr;
    QCheckBox* ceramic = nullptr;
    QCheckBox* knife = nullptr;
    QCheckBox* metalClay = nullptr;
    QCheckBox* saltBath = nullptr;
    QCheckBox* simpleSetpoint = nullptr;
    QCheckBox* roaster = nullptr;
    QCheckBox* ssr = nullptr;
    QCheckBox* dualMode = nullptr;
};
