#pragma once

#include "constants/ConfigConstants.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QRadioButton;

// The thermocouple type page: one type for all three thermocouples. A click
// sends the type at once; the buttons show the stored type only when the
// host pushes it, and the clicked button until then. A line says which of
// the types the board reads.
class tcType : public QWidget
{
    Q_OBJECT

public:
    explicit tcType(QWidget* parent = nullptr);

public slots:
    void updateTcType(ConfigConstants::tcType type);
    // The types this board's converters read, as "K, N, R and S": the
    // others are offered but refuse the firing's start.
    void updateReadableTypes(const QString& types);

signals:
    void returnToSettings();
    void setTcType(ConfigConstants::tcType type);

private slots:
    void on_kTypeRadioButton_clicked();
    void on_tTypeRadioButton_clicked();
    void on_jTypeRadioButton_clicked();
    void on_nTypeRadioButton_clicked();
    void on_rTypeRadioButton_clicked();
    void on_sTypeRadioButton_clicked();
    void on_tcTypeGoBackPushButton_clicked();

private:
    void buildForm();
    void buildTypeGrid();

    QMap<ConfigConstants::tcType, QRadioButton*> typeButtons;
    QLabel* readableLabel = nullptr;
};
