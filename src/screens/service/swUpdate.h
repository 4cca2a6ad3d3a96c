#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QMessageBox;
class QPushButton;
class QThread;
class QTimer;
class TimedBoxes;

// The software update page: lists the update files waiting in the update
// folder and, after a confirmation, installs the chosen one over the program
// file and restarts the board. An install that fails leaves the running
// program whole and says why in a box.
class swUpdate : public QWidget
{
    Q_OBJECT

public:
    explicit swUpdate(QWidget* parent = nullptr);
    // Waits for an install under way: its copy must not be cut off.
    ~swUpdate() override;

    // Once at start-up: the revision shown, the confirmation box, its
    // time-out and the edition's image.
    void initialize();

public slots:
    // The window calls it each time before it shows the page.
    void getSoftwareList();
    void on_pushButton_clicked();
    void on_swUpdateGoBackPushButton_clicked();
    // Nobody answered: the open box closes as if answered with its escape
    // button (No on the confirmation).
    void msgBoxTimeout();

signals:
    void returnToMenu();

private:
    struct InstallRun;

    void buildForm();
    void buildList();
    void updateSoftwareList(const QStringList& names);
    bool confirmed(const QString& name);
    void updateSoftware(const QString& name);
    static InstallRun runInstall(const QString& name);
    static void removeOtherUpdates(const QString& kept);
    void installFinished(const InstallRun& run);
    void report(const QString& text, const QString& informativeText);
    void setInstalling(bool installing);

    QListWidget* softwareListView = nullptr;
    QPushButton* installButton = nullptr;
    QPushButton* backButton = nullptr;
    QMessageBox* msgBox = nullptr;
    QTimer* msgBoxTimer = nullptr;
    TimedBoxes* boxes = nullptr;
    QThread* installThread = nullptr;
};
