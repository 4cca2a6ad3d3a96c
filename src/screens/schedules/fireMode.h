#pragma once

#include "constants/ConfigConstants.h"

#include <QMap>
#include <QWidget>

class QRadioButton;

// The fire-mode page: shows only the modes the advanced page offers and sends
// the mode chosen. A click sends its mode at once; a button is checked by the
// host's pushed mode, or by the page's own pick when the offered set changes.
class fireMode : public QWidget
{
    Q_OBJECT

public:
    explicit fireMode(QWidget* parent = nullptr);

public slots:
    void updateFireMode(ConfigConstants::fireMode mode);
    void updateAdvancedFireMode(ConfigConstants::advancedFireMode mask);

signals:
    void returnToSettings();
    void setFireMode(ConfigConstants::fireMode mode);

private slots:
    void on_glassRadioButton_clicked();
    void on_ceramicRadioButton_clicked();
    void on_knifeRadioButton_clicked();
    void on_metalClayRadioButton_clicked();
    void on_saltBathRadioButton_clicked();
    void on_simpleSetpointRadioButton_clicked();
    void on_roasterRadioButton_clicked();
    void on_fireModeGoBackPushButton_clicked();

private:
    void buildForm();
    void buildModeGrid();
    void showOffered(int mask);
    void pickKilnMode(int mask);
    void pickSpecialMode(int mask);
    void sendCheckedMode();

    QMap<ConfigConstants::fireMode, QRadioButton*> modeButtons;
    // -1 until the first offered set: any set the host pushes differs from it.
    int appliedMask = -1;
};
