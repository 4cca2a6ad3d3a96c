#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class configMgr;
class ftpGet;
class KilnService;
class logsManager;
class QNetworkConfigurationManager;
class SocketIOClient;
class TovikClient;

// The controller's connectivity and cloud-link manager, on the "Network
// Thread": it follows the online state, publishes the board's IPv4 address
// and a coarse Wi-Fi link-quality step, leaves the access point of wlan0 in
// /usr/network/bssid.txt for the network page, obtains the access token in
// a retry series, hands the UID and each new token to the command channel,
// and starts the update check once at start-up.
//
// One token series runs at a time: starting one cancels the pending retry
// of the last and ignores replies still under way from it, so a flapping
// link never multiplies requests. A new series starts at start-up, on each
// change to online, and when the token held is refused: a data request
// answered 401 or the channel's "authentication_failed". A channel that
// refuses the token just renewed for it waits the series pause before the
// next renewal, so a cloud that refuses every token is not stormed.
//
// With the cloud link off in the installation file (no API key or REST
// address) no token, data, channel or update traffic leaves the board;
// address and link quality are still published.
class networkManager : public QObject
{
    Q_OBJECT

public:
    // Whether the board is online; the board's own network configurations
    // unless a test gives another (it then drives onConnectionChanged).
    using OnlineCheck = std::function<bool()>;

    struct Intervals
    {
        int tokenRetryMs = 500;        // after a failed request of a series
        int seriesPauseMs = 300000;    // after a failed series
        int qualityRefreshMs = 60000;  // link-quality probe while on wlan0
    };

    static constexpr int maxTokenRetries = 5;
    static constexpr int probeTimeoutMs = 5000;
    static constexpr const char* disconnectedText = "Disconnected";

    explicit networkManager(QObject* parent = nullptr);
    networkManager(OnlineCheck onlineCheck, Intervals intervals, QObject* parent = nullptr);

    void setConfig(configMgr* config);
    void setLogs(logsManager* logs);
    // Creates the command channel on the caller's thread for the service,
    // which is not owned. The caller owns the channel: it deletes it on its
    // own thread once the manager is gone, and before the service
    // (CloudLinkBuilder::stop).
    SocketIOClient* initializeConnectionStatusClient(KilnService* service);
    TovikClient* client() const { return cloudClient; }

public slots:
    void startClient();
    void onConnectionChanged(bool online);
    void onAuthTokenUpdated(bool success, const QString& errorString);
    void requestAuthTokenAgain();
    void requestAuthTokenSession();
    void onTokenRejected();
    void onStatusClientAuthenticationFailed(const QString& errorString);
    void onStatusClientConnected();
    void onStatusClientDisconnected();

signals:
    void qualityLinkUpdated(int step);
    void ipUpdated(QString address);
    void softwareUpdateAvailable();

private:
    bool isOnline() const;
    void runProbes();
    void getConnectedSsid(const QString& status);
    void getQualityLink(const QString& status);
    void updateQualityLink();
    QString getConnectionType() const;
    QString obtainIP();
    void checkForSwUpdate();
    // Cancels the pending step of any series and sends its first request.
    void startTokenSeries();
    void sendTokenRequest();
    bool seriesRunning() const;

    QNetworkConfigurationManager* configurations = nullptr;
    TovikClient* const cloudClient;
    int authAttempt = 0;
    SocketIOClient* statusClient = nullptr;  // owned by its creator
    QTimer qualityTimer;
    int lastQuality = 0;

    const OnlineCheck onlineCheck;
    const Intervals intervals;
    QTimer tokenTimer;
    bool renewedForChannel = false;
    ftpGet* downloader = nullptr;
};
