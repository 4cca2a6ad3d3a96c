#pragma once

#include "screens/settings/KeypadValuePage.h"

class QLineEdit;
class QTabWidget;

// The usable-life limits of the kiln's components, one tab each: relays in
// actuations, elements and thermocouples in hours. One entry sets the limit
// of every component of its kind; 0 switches that kind's warning off and
// shows as "Disabled".
class pmmp : public KeypadValuePage
{
    Q_OBJECT

public:
    explicit pmmp(QWidget* parent = nullptr);

public slots:
    void updateRelayLife(int life);
    void updateElementLife(int life);
    void updateTcLife(int life);

signals:
    void returnToSettings();
    void setRelayLife(int life);
    void setElementLife(int life);
    void setTcLife(int life);

private slots:
    void newRelayLifeSettingLineEdit_editingFinished();
    void newElementLifeSettingLineEdit_editingFinished();
    void newTcLifeSettingLineEdit_editingFinished();
    void on_pmmpGoBackPushButton_clicked();

private:
    // The Current and New fields of one tab.
    struct LifeFields
    {
        QLineEdit* current = nullptr;
        QLineEdit* entry = nullptr;
    };

    void buildForm();
    LifeFields addLifeTab(const QString& tabName, const QString& title, int firstLabel, const QString& fieldName);
    void addLife(const LifeFields& fields, const QString& keypadTitle, const QString& keypadDetails,
                 const QString& mainPattern, int lowest, int highest, const QString& refusalLines,
                 std::function<void()> entrySlot,
                 std::function<void(int)> send);
    static QString shown(int life);

    QTabWidget* tabWidget = nullptr;
    LifeFields relayLife;
    LifeFields elementLife;
    LifeFields tcLife;
};
