#pragma once

#include "storage/CommandRunner.h"

#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QMessageBox;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class TimedBoxes;
class keyboard;

// The network page: the board's address and the controller UID, the Wi-Fi
// networks of the last scan, the join of a listed or hidden Wi-Fi network
// (WPA, WEP or open) and the restart of the wired network. A join changes
// nothing on the board until every entry is made: the file layer then
// checks and writes the Wi-Fi configuration, and only a written file is
// followed by the interface commands. Scans and commands run in the
// background, so the screen stays live while an interface comes up; a
// Wi-Fi join ends with a box that says whether it joined and, if not, what
// the failing command told.
class network : public QWidget
{
    Q_OBJECT

public:
    explicit network(QWidget* parent = nullptr);

    // Once at start-up: the boxes, the time-out, the icons and images.
    void initialize();

    // True from a scan's start until its list is shown or given up.
    bool isScanning() const { return scanning; }

public slots:
    // Starts a scan unless one is running; a scan that fails keeps the list.
    void scanNetworks();
    void updateUID(const QJsonObject& configuration);
    void updateIP(const QString& address);

    void on_networkGoBackPushButton_clicked();
    void on_connectPushButton_clicked();
    void on_tabWidget_currentChanged(int index);
    // Nobody answered: the open box or keyboard closes and the join is
    // given up, with nothing changed.
    void keyboardTimeout();

signals:
    void returnToSettings();

private:
    enum class Security { Open, Wpa, Wep };
    enum class Entry { Name, Key };

    // What a join needs, gathered before anything changes.
    struct JoinRequest
    {
        Security security = Security::Open;
        QString ssid;
        QString key;
        QString cipher;
        int keyIndex = 0;
        QList<Entry> entriesLeft;
    };

    struct Command
    {
        QString program;
        QStringList arguments;
        // Its failure means that the join failed.
        bool tells = false;
    };

    void buildForm();
    void buildStatusTab(QWidget* tab);
    void buildWirelessTab(QWidget* tab);

    int selectedRow() const;
    void clearSelection();
    void beginWirelessJoin(int row);
    JoinRequest hiddenNetworkRequest();
    JoinRequest listedNetworkRequest(int row) const;
    void askNextEntry();
    void run_keyboard_lineEdit(const QString& title);
    void entry_editingFinished();
    keyboard* retireKeyboard();
    Security askSecurity();
    std::optional<int> obtainKeyId();
    QString ask(const QString& text, const QStringList& choices);
    // The configuration is written on the writer thread; the join's
    // commands run once it is on the disk, and Connect waits until then.
    void finishJoin();
    void runJoinCommands(const QString& ssid);
    void reportJoin(const QString& ssid, const QString& failure);
    static bool writeWpaSupplicant(const JoinRequest& request);
    void reportNotJoined();

    void runCommands(const QList<Command>& commands, std::function<void(const QString&)> finished = {});
    void runNextCommand();
    static QString failureOf(const Command& command, const CommandRunner::Output& output);
    void scanFinished(int result, const QByteArray& scan);
    void updateNetworkList();
    void addNetworkRow(const QStringList& entry, const QString& connectedBssid, int row);
    QIcon signalIcon(const QString& quality) const;

    QTabWidget* tabWidget = nullptr;
    QTableWidget* networkList = nullptr;
    QLineEdit* ipLineEdit = nullptr;
    QLineEdit* uidLineEdit = nullptr;
    QPushButton* connectPushButton = nullptr;

    QTimer* entryTimer = nullptr;
    // The keyboard's and the boxes' one time-out.
    TimedBoxes* boxes = nullptr;
    QLineEdit* entryLineEdit = nullptr;
    QPointer<keyboard> entryKeyboard;
    QIcon lockIcon;
    QList<QIcon> signalIcons;

    std::optional<JoinRequest> pendingJoin;
    QList<Command> commandsLeft;
    std::function<void(const QString&)> commandsFinished;
    QString firstFailure;
    bool scanning = false;
};
