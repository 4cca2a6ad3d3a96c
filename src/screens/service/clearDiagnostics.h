#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QMessageBox;
class QTimer;

// The clear diagnostics page: a box per counter that applies to this kiln;
// Clear asks for a confirmation and then asks the host to clear the checked
// counters. The boxes are unchecked whenever the page is left.
class clearDiagnostics : public QWidget
{
    Q_OBJECT

public:
    explicit clearDiagnostics(QWidget* parent = nullptr);
    void initialize();

public slots:
    void reinitialize();
    void updateConfig(const QJsonObject& configuration);
    void updateSettings(const QJsonObject& settings);

signals:
    void returnToDiagnostics();
    void clearDiags(QStringList names);

private slots:
    void on_clearDiagsPushButton_clicked();
    void on_goBackPushButton_clicked();
    void msgBoxTimeout();

private:
    void buildForm();
    void buildCheckBoxes();
    void updateDisplayItems();
    void updateLayout();
    QStringList itemsToClear() const;
    bool anyChecked() const;
    void uncheckAll();

    QJsonObject configuration;
    QJsonObject settings;
    QList<QCheckBox*> checkBoxes;   // in the order of DiagnosticCounters::all()
    QGridLayout* grid = nullptr;
    QPointer<QMessageBox> confirmBox;
    QTimer* confirmTimer = nullptr;
};
