#pragma once

#include <QWidget>

class PageWork;
class QMessageBox;
class QPushButton;
class QTimer;
class TimedBoxes;

// The installer's settings, opened only through the settings menu's access
// gate: buttons to the maximum-temperature, thermocouple-type, fire-mode,
// zone-control and PID pages (the window connects them by name), and two
// actions of the page's own: copying every schedule to a USB stick and,
// once confirmed, deleting every schedule. The limited access level hides
// the maximum temperature and thermocouple type.
class advancedSettings : public QWidget
{
    Q_OBJECT

public:
    explicit advancedSettings(QWidget* parent = nullptr);

    // Once at start-up: the edition's images and the keyboard focus.
    void initialize();

public slots:
    void configureDisplay(bool fullAccess);
    // The message timer ran out: the open box closes as if answered with
    // its escape button, No for the delete question.
    void msgBoxTimeout();

signals:
    void returnToSettings();

private slots:
    void on_advancedSettingsGoBackPushButton_clicked();
    void on_copySchedulesPushButton_clicked();
    void on_deleteSchedulesPushButton_clicked();

private:
    void buildForm();
    void buildButtonRows();
    QPushButton* actionButton(const QString& objectName);

    // What the deletion of every schedule did, counted on the writer thread.
    struct Deletion
    {
        int schedulesDeleted = 0;
        int schedulesLeft = 0;
        bool favoritesCleared = false;
    };

    void deleteAllSchedules();
    void reportDeletion(const Deletion& deletion);
    void report(const QString& title, const QString& text, int timeoutMs);

    QPushButton* maxTempPushButton = nullptr;
    QPushButton* tcTypePushButton = nullptr;
    QPushButton* advancedFiringModePushButton = nullptr;
    QPushButton* deleteSchedulesPushButton = nullptr;
    QPushButton* zoneControlPushButton = nullptr;
    QPushButton* PIDsettingsPushButton = nullptr;
    QPushButton* copySchedulesPushButton = nullptr;
    QTimer* msgBoxTimer = nullptr;
    TimedBoxes* boxes = nullptr;
    PageWork* copyWork = nullptr;
};
