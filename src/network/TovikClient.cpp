/*
 * Carries the controller's data to the cloud's REST API over HTTPS and fetches the access token
 * that authorizes it. requestAuthToken posts the API key outside the data queue; when the latest
 * token reply is well formed, acceptToken builds the bearer header, wires the configuration,
 * settings, log, diagnostics and schedule signals to the post methods once, and the initial data
 * package is queued. Data requests wait in one FIFO queue of Outgoing entries and leave one at a
 * time through sendNext; every request goes through send(), where ReplyBounds limits its size and
 * duration, and data replies are released unread. Without an https base address or an API key the
 * client stays disabled and sends nothing. setConfig and setLogs must both be called before a
 * token is accepted, or the signals stay unwired until the next accepted token.
 */
#include "network/TovikClient.h"

#include "constants/ConfigConstants.h"
#include "constants/NetworkConstants.h"
#include "data/configMgr.h"
#include "engine/errorLogManager.h"
#include "engine/logsManager.h"
#include "network/CloudTls.h"
#include "network/ReplyBounds.h"
#include "network/dataMgr.h"
#include "storage/InstallationSettings.h"
#include "storage/LogCategories.h"
#include "storage/PathUtils.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonValue>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Member names of the cloud's JSON bodies, the marker that replaces secrets in logged text, and
// the request verbs that send() chooses between.
const QString tokenKey = QStringLiteral("token");
const QString messageKey = QStringLiteral("message");
const QString errorLogsKey = QStringLiteral("errorLogs");
const QString titleQueryItem = QStringLiteral("title");
const QString redactedText = QStringLiteral("<redacted>");
const QByteArray jsonContentType = QByteArrayLiteral("application/json");
const QByteArray apiKeyHeader = QByteArrayLiteral("x-api-key");
const QByteArray bearer = QByteArrayLiteral("Bearer ");
const QByteArray postVerb = QByteArrayLiteral("POST");
const QByteArray deleteVerb = QByteArrayLiteral("DELETE");
// A 401 to a request that carried the current bearer header is reported as authorizationRejected.
constexpr int httpUnauthorized = 401;

// The installation's address, when it is one the link may use: https with
// a host, so that the token and the API key only ever travel under TLS.
QString usableBaseUrl(const QString& text)
{
    // StrictMode rejects malformed text rather than repairing it. Any scheme but https, or an
    // address without a host, yields an empty text, which disables the client. A single trailing
    // slash is dropped before the endpoint path is appended.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QString();
    return text.endsWith(QLatin1Char('/')) ? text.chopped(1) : text;
}

// Visible ASCII only: a line break would end the header and start another,
// and anything outside ASCII would not reach the cloud as it came.
bool isHeaderSafe(const QString& token)
{
    // The length cap bounds the Authorization header; the range 0x21 to 0x7E also rejects spaces
    // and tabs.
    if (token.isEmpty() || token.size() > TovikClient::maxTokenLength)
        return false;
    for (const QChar c : token) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QString queryItem(const QString& key, const QString& value)
{
    // toPercentEncoding escapes every reserved character, so a value "A&B" becomes "A%26B" and
    // cannot split the query.
    return key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

// Delegates with the installation file read from disk.
TovikClient::TovikClient(QObject* parent)
    : TovikClient(InstallationSettings::load(), parent)
{
}

TovikClient::TovikClient(const InstallationSettings& installation, QObject* parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
    , data(new dataMgr(this))
    , baseUrl(usableBaseUrl(installation.cloudRestBaseUrl))
    , apiKey(installation.cloudApiKey)
    , enabled(!baseUrl.isEmpty() && !apiKey.isEmpty())
    , tls(CloudTls::configuration())
{
    if (!enabled)
        qCDebug(networkLog) << "TovikClient: the cloud link is off: the installation file gives no https REST address or no API key";
}

void TovikClient::setConfig(configMgr* configManager)
{
    config = configManager;
}

void TovikClient::setLogs(logsManager* logsManager)
{
    logs = logsManager;
    // The data manager gets the same logs manager, for the schedule data it serves.
    data->setLogs(logsManager);
}

dataMgr* TovikClient::getDataManager() const
{
    return data;
}

configMgr* TovikClient::getConfigManager() const
{
    return config;
}

bool TovikClient::isEnabled() const
{
    return enabled;
}

QString TovikClient::authorizationToken() const
{
    return authToken;
}

void TovikClient::setIp(QString ip)
{
    // Sent with each kiln data and kiln temperature post.
    internalIp = ip;
}

void TovikClient::start()
{
    // UniqueConnection keeps a repeated start() from logging each TLS error more than once.
    connect(network, &QNetworkAccessManager::sslErrors, this, &TovikClient::sslErrors, Qt::UniqueConnection);
}

// ------------------------------------------------------------ access token

// Not queued behind the data requests: a cloud that stalls them must not
// also hold back the token that would let the channel reconnect. Only the
// latest request is answered: replies may come back in any order, and one
// to a request made before it says nothing about the current one.
void TovikClient::requestAuthToken()
{
    // Cleared even when disabled, so postSettings is skipped until a token is accepted.
    authorized = false;
    if (!enabled)
        return;
    QNetworkRequest request = jsonRequest(NetworkConstants::accessTokenEndpoint);
    request.setRawHeader(apiKeyHeader, apiKey.toUtf8());
    // Replacing latestTokenReply makes any earlier reply still in flight stale.
    latestTokenReply = send(request, postVerb, QByteArray());
    connect(latestTokenReply, &QNetworkReply::finished, this, &TovikClient::authTokenReplyFinished);
}

void TovikClient::authTokenReplyFinished()
{
    // sender() identifies which token reply finished, since several may be in flight.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    disconnect(reply, &QNetworkReply::finished, this, &TovikClient::authTokenReplyFinished);
    reply->deleteLater();
    // A stale reply is released but says nothing about the current request.
    if (reply != latestTokenReply)
        return;
    latestTokenReply = nullptr;

    qCDebug(networkLog) << "TovikClient::requestAuthToken() reply:";
    qCDebug(networkLog) << "Status code: " << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString();
    QString token;
    // An empty error text means the token was read.
    const QString error = tokenFailure(reply, token);
    if (!error.isEmpty()) {
        qCDebug(networkLog) << "Error string: " << redacted(error);
        emit authTokenUpdated(false, error);
        return;
    }
    acceptToken(token);
    qCDebug(networkLog) << "TovikClient: an access token was received";
    // The initial package is queued before listeners learn of the token.
    sendInitialDataPackage();
    emit authTokenUpdated(true, QString());
}

// The reason the reply gives no token, or an empty text and the token.
QString TovikClient::tokenFailure(QNetworkReply* reply, QString& token) const
{
    // Checked first: a reply aborted by a bound ends with a generic cancellation error that would
    // not say which bound ended it.
    const QString bounds = ReplyBounds::failure(reply);
    if (!bounds.isEmpty())
        return QStringLiteral("AuthToken request error: ") + bounds;
    // Read even on error, so that the body can be logged with secrets replaced.
    const QByteArray body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(networkLog) << "Error body : " << redacted(QString::fromUtf8(body));
        return reply->errorString();
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError)
        return QStringLiteral("AuthToken request error: ") + parse.errorString();
    // A body that is not a JSON object gives an empty object here, so the value is undefined and
    // the reply counts as wrong.
    const QJsonValue value = document.object().value(tokenKey);
    // The token goes into the Authorization header, so it must pass the same header check as the
    // installation's values.
    if (!value.isString() || !isHeaderSafe(value.toString()))
        return QStringLiteral("Wrong response for authToken.");
    token = value.toString();
    return QString();
}

void TovikClient::acceptToken(const QString& token)
{
    authToken = token;
    // For a token "abc" the header is "Bearer abc"; sendNext compares a 401 reply's header with
    // this value.
    authHeader = bearer + token.toUtf8();
    authorized = true;
    // Only the first accepted token wires the signals; connectionsMade keeps later ones from
    // doubling each connection.
    initializeConnections();
}

void TovikClient::initializeConnections()
{
    // Without both managers nothing is wired and connectionsMade stays false, so a later token
    // tries again.
    if (connectionsMade || !config || !logs)
        return;
    connectionsMade = true;
    connect(config->configuration, &configurationData::configurationUpdated, this, &TovikClient::postConfigs);
    connect(config->settings, &settingsData::settingsUpdated, this, &TovikClient::postSettings);
    connect(logs->getErrorLogManager(), qOverload<>(&errorLogManager::errorLogUpdated), this, &TovikClient::postErrorLogs);
    connect(logs, &logsManager::firingLogListUpdated, this, &TovikClient::postFiringLogs);
    connect(config->diagnostics, qOverload<>(&diagnosticsData::diagnosticsUpdated), this, &TovikClient::postDiagnostics);
    connect(data, &dataMgr::postSchedulesRequested, this, &TovikClient::postSchedule);
}

void TovikClient::sendInitialDataPackage()
{
    // Queued in this order and sent in it, one request at a time; the schedules are read only as
    // their turn comes.
    postInitKilnData();
    postConfigs();
    postSettings();
    postSchedules();
    postDiagnostics();
    postErrorLogs();
    postFiringLogs();
}

void TovikClient::sslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    // peek leaves the bytes unread; the text is redacted in case the body echoes a secret.
    qCDebug(networkLog) << "TovikClient::sslErrors: " << redacted(QString::fromUtf8(reply->peek(reply->bytesAvailable())));
    for (const QSslError& error : errors)
        qCDebug(networkLog) << error.errorString();
}

// ------------------------------------------------------------ data requests

void TovikClient::postInitKilnData()
{
    // The controller UID is given explicitly here; createPayload adds it for the other posts.
    post(NetworkConstants::deviceKilnDataEndpoint,
         {{ConfigConstants::controllerUidKey, controllerUid()}, {ConfigConstants::internalIpKey, internalIp},
          {ConfigConstants::kilnStatusKey, controllerStatus}},
         &TovikClient::initKilnDataReplyFinished);
}

void TovikClient::postConfigs()
{
    if (!config)
        return;
    QJsonObject configuration = config->configuration->getConfiguration();
    // The software revision travels with every configuration post.
    configuration.insert(ConfigConstants::swVersionKey, ConfigConstants::softwareRevision);
    post(NetworkConstants::deviceConfigDataEndpoint, configuration, &TovikClient::configDataReplyFinished);
}

void TovikClient::postSettings()
{
    // Among the post methods, only this one waits for a token.
    if (!authorized) {
        qCDebug(networkLog) << "TovikClient::postSettings(): skip send settings as not authorized yet";
        return;
    }
    if (config)
        post(NetworkConstants::deviceSettingsDataEndpoint, config->settings->getSettings(), &TovikClient::settingsDataReplyFinished);
}

void TovikClient::postSchedule(QString title)
{
    // One schedule, named by the data manager's postSchedulesRequested signal.
    post(NetworkConstants::deviceScheduleDataEndpoint, data->getJsonSchedule(title), &TovikClient::scheduleDataReplyFinished);
}

void TovikClient::postSchedules()
{
    // One entry holds the whole file list; takeNext turns it into one post per file as each is
    // sent, so a schedule is read when its post leaves, not now.
    Outgoing schedules;
    schedules.scheduleFiles = data->getScheduleStringList();
    if (enabled && !schedules.scheduleFiles.isEmpty())
        enqueue(schedules);
}

void TovikClient::postDiagnostics()
{
    if (config)
        post(NetworkConstants::deviceDiagnosticsDataEndpoint, config->diagnostics->getDiagnostics(), &TovikClient::diagnosticsDataReplyFinished);
}

void TovikClient::postErrorLogs()
{
    if (logs)
        post(NetworkConstants::deviceLogsDataEndpoint, logs->getErrorLogManager()->getErrorLog(), &TovikClient::errorLogDataReplyFinished);
}

void TovikClient::postFiringLogs()
{
    if (logs)
        post(NetworkConstants::deviceLogsDataEndpoint, logs->getFiringLogTitles(), &TovikClient::firingLogDataReplyFinished);
}

void TovikClient::postFiringData(QJsonObject firingData)
{
    post(NetworkConstants::deviceKilnDataEndpoint, firingData, &TovikClient::firingDataReplyFinished);
}

void TovikClient::pushNotification(QString text)
{
    const QJsonObject message{{messageKey, text}};
    qCDebug(networkLog) << "Push Payload: " << QString::fromUtf8(createPayload(message));
    post(NetworkConstants::devicePushNotificationEndpoint, message, &TovikClient::pushNotificationReplyFinished);
}

void TovikClient::postUpdatedKilnTemp(QList<double> kilnTemps)
{
    // A zone without a reading is sent as failedReading: two readings give zone 3 failedReading.
    const auto zone = [&kilnTemps](int index) { return kilnTemps.value(index, ConfigConstants::failedReading); };
    post(NetworkConstants::deviceKilnDataEndpoint,
         {{ConfigConstants::internalIpKey, internalIp}, {ConfigConstants::kilnStatusKey, controllerStatus},
          {ConfigConstants::zone1TempKey, zone(0)}, {ConfigConstants::zone2TempKey, zone(1)},
          {ConfigConstants::zone3TempKey, zone(2)}},
         &TovikClient::kilnTempReplyFinished);
}

// Each value is percent-encoded whole, so that a title holding "&", "=",
// "+" or "#" stays one query item.
void TovikClient::deleteSchedule(QString title)
{
    if (!enabled)
        return;
    // For the title "A&B" the query is the controller UID item, then "&title=A%26B"; sendNext sets
    // it on the URL.
    Outgoing outgoing{deleteVerb, NetworkConstants::deviceSchedulesEndpoint,
                      queryItem(ConfigConstants::controllerUidKey, controllerUid()) + QLatin1Char('&') + queryItem(titleQueryItem, title),
                      QByteArray(), &TovikClient::onDeleteScheduleReplyFinished, {}};
    enqueue(outgoing);
}

void TovikClient::updateControllerStatus(QString status)
{
    controllerStatus = status;
}

QNetworkRequest TovikClient::createNetRequest(const QString& path) const
{
    QNetworkRequest request = jsonRequest(path);
    // authHeader stays empty until a token is accepted, so a request queued before then carries an
    // empty Authorization value.
    request.setRawHeader(NetworkConstants::authorizationKey, authHeader);
    return request;
}

QNetworkRequest TovikClient::jsonRequest(const QString& path) const
{
    QNetworkRequest request(QUrl(baseUrl + path));
    request.setSslConfiguration(tls);
    // The transfer timeout ends a reply that stalls; ReplyBounds ends one that is too large or too
    // long.
    request.setTransferTimeout(transferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, jsonContentType);
    return request;
}

QByteArray TovikClient::createPayload(QJsonObject object) const
{
    // A caller that sets its own controller UID keeps it.
    if (!object.contains(ConfigConstants::controllerUidKey))
        object.insert(ConfigConstants::controllerUidKey, controllerUid());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void TovikClient::post(const QString& path, const QJsonObject& object, ReplySlot replySlot)
{
    // While disabled the post is dropped without a trace.
    if (enabled)
        enqueue(postOf(path, object, replySlot));
}

TovikClient::Outgoing TovikClient::postOf(const QString& path, const QJsonObject& object, ReplySlot replySlot) const
{
    return {postVerb, path, QString(), createPayload(object), replySlot, {}};
}

void TovikClient::enqueue(Outgoing outgoing)
{
    // At the cap the newest request is dropped, and only the first drop is logged until the queue
    // has drained.
    if (waiting.size() >= maxWaitingRequests) {
        if (!overflowReported)
            qCDebug(networkLog) << "TovikClient:" << maxWaitingRequests << "requests are waiting for the cloud; newer ones are dropped";
        overflowReported = true;
        return;
    }
    waiting.enqueue(outgoing);
    sendNext();
}

void TovikClient::sendNext()
{
    Outgoing outgoing;
    // sending keeps at most one data request in flight; the finished handler below sends the next.
    if (sending || !takeNext(outgoing))
        return;
    // With the queue drained, the overflow message is armed again for the next flood.
    if (waiting.isEmpty())
        overflowReported = false;
    QNetworkRequest request = createNetRequest(outgoing.path);
    if (!outgoing.query.isEmpty()) {
        QUrl url = request.url();
        // The query is already percent-encoded, so StrictMode takes it as it stands.
        url.setQuery(outgoing.query, QUrl::StrictMode);
        request.setUrl(url);
        qCDebug(networkLog) << "TovikClient::deleteSchedule:" << url.toString(QUrl::FullyEncoded);
    }
    QNetworkReply* reply = send(request, outgoing.verb, outgoing.body);
    sending = true;
    const ReplySlot replySlot = outgoing.replySlot;
    connect(reply, &QNetworkReply::finished, this, [this, reply, replySlot] {
        const QString bounds = ReplyBounds::failure(reply);
        if (!bounds.isEmpty())
            qCDebug(networkLog).noquote() << QStringLiteral("TovikClient: a request to %1 was ended: %2").arg(reply->url().path(), bounds);
        // A reply to a request signed with an earlier token does not match authHeader, so it
        // raises no new rejection.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == httpUnauthorized
            && reply->request().rawHeader(NetworkConstants::authorizationKey) == authHeader)
            emit authorizationRejected();
        (this->*replySlot)(reply);
        // Cleared only after the slot, so the next request starts once this reply is handled.
        sending = false;
        sendNext();
    });
}

// Every request leaves here, so that every reply is bounded.
QNetworkReply* TovikClient::send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body)
{
    // A POST carries the body; any other verb, here DELETE, goes as a custom request without one.
    QNetworkReply* reply = verb == postVerb ? network->post(request, body) : network->sendCustomRequest(request, verb);
    // The bounds start as the request leaves, so the deadline counts the whole exchange.
    ReplyBounds::apply(reply, maxReplyBytes, requestDeadlineMs);
    return reply;
}

// The request at the head of the queue, or the next schedule post of the
// schedules there. A schedule deleted since they were listed is passed
// over: its deletion follows it in the queue.
bool TovikClient::takeNext(Outgoing& next)
{
    // Loops because an unreadable schedule yields no request: with the files a and b, a deleted, a
    // is passed over and b is posted.
    while (!waiting.isEmpty()) {
        if (waiting.head().scheduleFiles.isEmpty()) {
            next = waiting.dequeue();
            return true;
        }
        // The file name is taken from the head entry in place; the entry leaves the queue with its
        // last name, so requests behind it wait until every schedule is posted.
        const QString fileName = waiting.head().scheduleFiles.takeFirst();
        if (waiting.head().scheduleFiles.isEmpty())
            waiting.dequeue();
        QJsonObject schedule;
        if (data->readJsonSchedule(PathUtils::titleOfListedFile(fileName), schedule)) {
            next = postOf(NetworkConstants::deviceScheduleDataEndpoint, schedule, &TovikClient::scheduleDataReplyFinished);
            return true;
        }
    }
    return false;
}

// Data replies are not read: the cloud is told, never asked, and a failed
// post is followed by the next change or reading. What the network layer
// keeps of one unread is bounded by ReplyBounds.
void TovikClient::releaseReply(QNetworkReply* reply)
{
    reply->deleteLater();
}

void TovikClient::initKilnDataReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::configDataReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::settingsDataReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::scheduleDataReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::diagnosticsDataReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::errorLogDataReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::firingLogDataReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::firingDataReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::pushNotificationReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::kilnTempReplyFinished(QNetworkReply* reply) { releaseReply(reply); }
void TovikClient::onDeleteScheduleReplyFinished(QNetworkReply* reply) { releaseReply(reply); }

// ------------------------------------------------------------ helpers

QString TovikClient::redacted(QString text) const
{
    // Each secret in the text is replaced by the marker; an empty secret is skipped.
    for (const QString& secret : {apiKey, authToken, QString::fromUtf8(authHeader)}) {
        if (!secret.isEmpty())
            text.replace(secret, redactedText);
    }
    return text;
}

QString TovikClient::controllerUid() const
{
    // "0" stands in for the UID until a configuration manager is set.
    return config ? config->configuration->getControllerUid() : QStringLiteral("0");
}
