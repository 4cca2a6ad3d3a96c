#pragma once

#include <QWidget>

class QLabel;
class QRadioButton;

// The zone control page: how many heating zones the controller drives, with
// the wiring that count needs. A click sends the count at once; the buttons
// and the wiring show the stored count only when the host pushes it.
class zoneControl : public QWidget
{
    Q_OBJECT

public:
    explicit zoneControl(QWidget* parent = nullptr);

    void updateInstruction(int zones);

public slots:
    void updateZoneControl(int zones);

signals:
    void returnToSettings();
    void setZones(int zones);

private slots:
    void on_singleZoneRadioButton_clicked();
    void on_dualZoneRadioButton_clicked();
    void on_triZoneRadioButton_clicked();
    void on_zoneControlGoBackPushButton_clicked();

private:
    void buildForm();
    void buildZoneRow();

    QRadioButton* singleZoneButton = nullptr;
    QRadioButton* dualZoneButton = nullptr;
    QRadioButton* triZoneButton = nullptr;
    QLabel* instruction = nullptr;
};
