#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QQueue>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QUrl>

class configMgr;
class dataMgr;
class InstallationSettings;
class logsManager;
class QNetworkAccessManager;
class QNetworkReply;

// The controller's client of the cloud's REST interface, on the "Network
// Thread". It takes an access token with the installation's API key and
// tells the cloud the controller's state in compact JSON bodies that always
// carry the controller "uid": an initial package after each token, every
// later change of the configuration, settings, diagnostics, error log and
// firing-log list, the kiln temperatures of every reading, the firing data
// of every second, push notifications and the schedules saved or deleted on
// the screen. Replies of data requests are not read: the cloud is told,
// never asked.
//
// The REST address and the API key come from the installation file; with
// either empty, or an address that is not https, the link stays off and no
// request leaves the board. Every request is verified against the system's
// CA bundle (CloudTls) and ends after transferTimeoutMs without progress,
// after requestDeadlineMs in all, or once its reply passes maxReplyBytes
// (ReplyBounds). The token, the API key and the Authorization header never
// reach the log; a token is taken only when it is a string of at most
// maxTokenLength characters that a header can carry unchanged.
//
// Data requests go out one at a time in the order they were made, so the
// cloud sees the initial package in its order and each change after the
// one before it; at most maxWaitingRequests wait, newer ones are dropped
// as a failed request would be (the next change or reading posts current
// data again). The package's schedules wait as one request however many
// are stored, and are posted one after another when their turn comes. A
// request that the cloud holds ends at its deadline, so it holds the ones
// behind it no longer than that.
class TovikClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int transferTimeoutMs = 30000;
    static constexpr int requestDeadlineMs = 60000;
    // Replies carry a token or nothing the client reads.
    static constexpr qint64 maxReplyBytes = 64 * 1024;
    static constexpr int maxTokenLength = 4096;
    static constexpr int maxWaitingRequests = 100;

    explicit TovikClient(QObject* parent = nullptr);

    // Not owned; set on the backend thread before the "Network Thread" starts.
    void setConfig(configMgr* config);
    void setLogs(logsManager* logs);
    dataMgr* getDataManager() const;
    configMgr* getConfigManager() const;

    // False when the installation keeps the cloud link off.
    bool isEnabled() const;

    // The access token as received, without "Bearer ", for the socket.io
    // channel's authentication.
    QString authorizationToken() const;
    void setIp(QString ip);

    void start();
    void requestAuthToken();
    // The change connections, made once, when the first token arrives.
    void initializeConnections();
    QNetworkRequest createNetRequest(const QString& path) const;
    // The object's compact JSON text with the controller "uid" added when
    // it has none.
    QByteArray createPayload(QJsonObject object) const;
    void sendInitialDataPackage();

public slots:
    void postInitKilnData();
    void postConfigs();
    void postSettings();
    void postSchedule(QString title);
    void postSchedules();
    void postDiagnostics();
    void postErrorLogs();
    void postFiringLogs();
    void postFiringData(QJsonObject firingData);
    void pushNotification(QString text);
    void postUpdatedKilnTemp(QList<double> kilnTemps);
    void deleteSchedule(QString title);
    void updateControllerStatus(QString status);

    void authTokenReplyFinished();
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

    void initKilnDataReplyFinished(QNetworkReply* reply);
    void configDataReplyFinished(QNetworkReply* reply);
    void settingsDataReplyFinished(QNetworkReply* reply);
    void scheduleDataReplyFinished(QNetworkReply* reply);
    void diagnosticsDataReplyFinished(QNetworkReply* reply);
    void errorLogDataReplyFinished(QNetworkReply* reply);
    void firingLogDataReplyFinished(QNetworkReply* reply);
    void firingDataReplyFinished(QNetworkReply* reply);
    void pushNotificationReplyFinished(QNetworkReply* reply);
    void kilnTempReplyFinished(QNetworkReply* reply);
    void onDeleteScheduleReplyFinished(QNetworkReply* reply);

signals:
    // Once per finished token request; the error text is empty on success.
    void authTokenUpdated(bool success, const QString& errorString);
    // A data request was answered 401 under the token still held: it has
    // expired or was withdrawn, and only a new one helps.
    void authorizationRejected();

private:
    TovikClient(const InstallationSettings& installation, QObject* parent);

    using ReplySlot = void (TovikClient::*)(QNetworkReply*);

    // A data request waiting for its turn; its request is built when it
    // goes out, so that it carries the newest token. One with schedule
    // files stands for the posts of those schedules, each body built when
    // its post goes out.
    struct Outgoing
    {
        QByteArray verb;
        QString path;
        QString query;  // percent-encoded, without "?"
        QByteArray body;
        ReplySlot replySlot = nullptr;
        QStringList scheduleFiles;
    };

    // A request to the REST address plus path, under the client's TLS trust
    // and transfer time-out, with a JSON content type.
    QNetworkRequest jsonRequest(const QString& path) const;
    void post(const QString& path, const QJsonObject& object, ReplySlot replySlot);
    Outgoing postOf(const QString& path, const QJsonObject& object, ReplySlot replySlot) const;
    void enqueue(Outgoing outgoing);
    void sendNext();
    QNetworkReply* send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body);
    bool takeNext(Outgoing& next);
    void releaseReply(QNetworkReply* reply);
    QString tokenFailure(QNetworkReply* reply, QString& token) const;
    void acceptToken(const QString& token);
    // The text with every secret of the client blanked out, for the log.
    QString redacted(QString text) const;
    QString controllerUid() const;

    QNetworkAccessManager* const network;
    configMgr* config = nullptr;
    logsManager* logs = nullptr;
    dataMgr* const data;
    QByteArray authHeader;
    QString authToken;
    bool authorized = false;
    // The token request whose reply counts; replies to earlier ones are dropped.
    QNetworkReply* latestTokenReply = nullptr;
    QString internalIp;
    QString controllerStatus = QStringLiteral("Standby");

    const QString baseUrl;
    const QString apiKey;
    const bool enabled;
    const QSslConfiguration tls;
    bool connectionsMade = false;
    QQueue<Outgoing> waiting;
    bool sending = false;
    bool overflowReported = false;
};
