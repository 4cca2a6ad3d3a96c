/*
 * Keeps the controller's network state. The online state comes from the injected onlineCheck or
 * from QNetworkConfigurationManager. Each probe runs iwconfig once and writes the access point and
 * link quality files, then emits qualityLinkUpdated and ipUpdated. Access tokens are requested
 * from TovikClient in series, with tokenTimer spacing the retries and the pauses between series. A
 * granted token is handed to the SocketIOClient status channel, if one was made, which then
 * connects. startClient also launches one ftpGet update download while the cloud client is
 * enabled.
 */
#include "network/networkManager.h"

#include "data/configMgr.h"
#include "network/SocketIOClient.h"
#include "network/TovikClient.h"
#include "network/ftpGet.h"
#include "storage/CommandRunner.h"
#include "storage/LogCategories.h"
#include "storage/fileIO.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkConfigurationManager>
#include <QNetworkInterface>

// Qt 5.15 marks its bearer API deprecated, yet it is this Qt's one source of
// the online state and of the active network configurations.
QT_WARNING_DISABLE_DEPRECATED

namespace {

// Both the iwconfig argument and the connection name that turns on the periodic quality refresh in
// onConnectionChanged.
const QString wirelessInterface = QStringLiteral("wlan0");
const QString bssidFile = QStringLiteral("network/bssid.txt");
const QString qualityFile = QStringLiteral("network/linkQuality.txt");

// What iwconfig prints for wlan0, or nothing when it cannot run in time.
QString wirelessStatus()
{
    // When iwconfig fails or passes probeTimeoutMs the output is empty, so the bssid and quality
    // files get only a newline.
    const CommandRunner::Output output =
        CommandRunner::capture(QStringLiteral("iwconfig"), {wirelessInterface}, networkManager::probeTimeoutMs);
    return QString::fromLocal8Bit(output.standardOutput);
}

// The first line holding the marker, from after the marker to the end of
// the line; empty when none holds it.
QString textAfter(const QString& status, const QString& marker, Qt::CaseSensitivity sensitivity)
{
    // For example, with marker "Access Point: " the line "Mode:Managed  Access Point: AA" gives
    // "AA" and everything after it on that line.
    for (const QString& line : status.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(marker, 0, sensitivity);
        if (at < 0)
            continue;
        return line.mid(at + marker.size());
    }
    return QString();
}

// Maps a fraction to a display step: 0.3 gives 25 and 0.8 gives 100. Even the weakest link gives
// 1, because the caller keeps 0 for a quality of exactly 0.
int qualityStep(double quality)
{
    if (quality < 0.25)
        return 1;
    if (quality < 0.5)
        return 25;
    if (quality < 0.75)
        return 50;
    return 100;
}

}  // namespace

networkManager::networkManager(QObject* parent)
    : networkManager(OnlineCheck(), Intervals{}, parent)
{
}

// Only when no onlineCheck is given is the configuration manager made here and its
// onlineStateChanged followed.
networkManager::networkManager(OnlineCheck onlineCheck, Intervals intervals, QObject* parent)
    : QObject(parent)
    , cloudClient(new TovikClient(this))
    , onlineCheck(std::move(onlineCheck))
    , intervals(intervals)
{
    qualityTimer.setParent(this);
    tokenTimer.setParent(this);
    tokenTimer.setSingleShot(true);
    connect(&qualityTimer, &QTimer::timeout, this, [this] { getQualityLink(wirelessStatus()); });
    connect(&tokenTimer, &QTimer::timeout, this, [this] {
        // Once a series has used up its attempts, this timer was the pause, so a new series starts
        // at attempt 1. Otherwise it was a retry within the series.
        if (authAttempt > maxTokenRetries)
            requestAuthTokenSession();
        else
            requestAuthTokenAgain();
    });
    connect(cloudClient, &TovikClient::authorizationRejected, this, &networkManager::onTokenRejected);
    if (!this->onlineCheck) {
        configurations = new QNetworkConfigurationManager(this);
        connect(configurations, &QNetworkConfigurationManager::onlineStateChanged, this, &networkManager::onConnectionChanged);
    }
}

void networkManager::setConfig(configMgr* configManager)
{
    cloudClient->setConfig(configManager);
}

void networkManager::setLogs(logsManager* logsManager)
{
    cloudClient->setLogs(logsManager);
}

SocketIOClient* networkManager::initializeConnectionStatusClient(KilnService* service)
{
    statusClient = new SocketIOClient(service);
    connect(statusClient, &SocketIOClient::authenticationFailed, this, &networkManager::onStatusClientAuthenticationFailed);
    connect(statusClient, &SocketIOClient::connectionEstablished, this, &networkManager::onStatusClientConnected);
    connect(statusClient, &SocketIOClient::connectionClosed, this, &networkManager::onStatusClientDisconnected);
    return statusClient;
}

// ------------------------------------------------------------ online state

void networkManager::startClient()
{
    // UniqueConnection keeps repeated startClient calls from delivering each token result more
    // than once.
    connect(cloudClient, &TovikClient::authTokenUpdated, this, &networkManager::onAuthTokenUpdated, Qt::UniqueConnection);
    cloudClient->start();
    // Offline, the probes, tokens and update check wait; onConnectionChanged(true) does the probes
    // and tokens.
    if (!isOnline())
        return;
    runProbes();
    startTokenSeries();
    checkForSwUpdate();
}

void networkManager::onConnectionChanged(bool online)
{
    // Refreshed so that getConnectionType sees the configuration that just became active.
    if (online && configurations)
        configurations->updateConfigurations();
    runProbes();
    if (!online) {
        emit qualityLinkUpdated(0);
        qualityTimer.stop();
        return;
    }
    // Each new connection allows the command channel one fresh token again.
    renewedForChannel = false;
    startTokenSeries();
    if (getConnectionType() == wirelessInterface) {
        // Re-sent explicitly because updateQualityLink emits only on change, and lastQuality was
        // kept while offline was reported as 0.
        emit qualityLinkUpdated(lastQuality);
        qualityTimer.start(intervals.qualityRefreshMs);
    }
}

bool networkManager::isOnline() const
{
    return onlineCheck ? onlineCheck() : configurations->isOnline();
}

QString networkManager::getConnectionType() const
{
    if (!configurations)
        return QString();
    const QList<QNetworkConfiguration> active = configurations->allConfigurations(QNetworkConfiguration::Active);
    // The last active configuration's name, compared against wlan0.
    return active.isEmpty() ? QString() : active.last().name();
}

// ------------------------------------------------------------ token series

void networkManager::startTokenSeries()
{
    tokenTimer.stop();
    // authAttempt counts the requests of the current series; success sets it to 0.
    authAttempt = 1;
    sendTokenRequest();
}

void networkManager::sendTokenRequest()
{
    if (cloudClient->isEnabled())
        cloudClient->requestAuthToken();
}

bool networkManager::seriesRunning() const
{
    // A series counts as running while attempts are counted or while a retry or pause is pending.
    return authAttempt != 0 || tokenTimer.isActive();
}

void networkManager::requestAuthTokenAgain()
{
    ++authAttempt;
    sendTokenRequest();
}

void networkManager::requestAuthTokenSession()
{
    authAttempt = 1;
    sendTokenRequest();
}

void networkManager::onAuthTokenUpdated(bool success, const QString& errorString)
{
    if (success) {
        authAttempt = 0;
        // The IP goes to the cloud client, and the status channel gets the controller uid and the
        // new token before it connects.
        cloudClient->setIp(obtainIP());
        if (statusClient) {
            configMgr* config = cloudClient->getConfigManager();
            statusClient->setUid(config ? config->configuration->getControllerUid() : QString());
            statusClient->setAuthToken(cloudClient->authorizationToken());
            statusClient->connect();
        }
        return;
    }
    // With maxTokenRetries at 3, for example, attempts 1 to 4 run tokenRetryMs apart, then
    // seriesPauseMs passes and the timer begins again at attempt 1.
    if (authAttempt <= maxTokenRetries) {
        tokenTimer.start(intervals.tokenRetryMs);
        return;
    }
    qCDebug(networkLog) << "networkManager::onAuthTokenUpdated: a series of AuthToken requests were failed. Error: " << errorString;
    tokenTimer.start(intervals.seriesPauseMs);
    qCDebug(networkLog) << "networkManager: start a new series of attempts to request AuthToken";
}

void networkManager::onTokenRejected()
{
    // Keeps a rejection from restarting a series that is already running or pausing.
    if (seriesRunning())
        return;
    qCDebug(networkLog) << "networkManager: the cloud refused the access token; requesting a new one";
    startTokenSeries();
}

// ------------------------------------------------------------ command channel

void networkManager::onStatusClientAuthenticationFailed(const QString& errorString)
{
    qCDebug(networkLog) << "Connection Status Client authentication was failed. Error: " << errorString;
    if (seriesRunning())
        return;
    // The first channel authentication failure per connection renews the token at once.
    if (!renewedForChannel) {
        renewedForChannel = true;
        startTokenSeries();
        return;
    }
    // The token renewed for the channel was refused too: wait as after a
    // failed series.
    authAttempt = maxTokenRetries + 1;
    tokenTimer.start(intervals.seriesPauseMs);
}

void networkManager::onStatusClientConnected()
{
    qCDebug(networkLog) << "Connection Status Client was connected successfully.";
}

void networkManager::onStatusClientDisconnected()
{
    qCDebug(networkLog) << "Connection Status Client was disconnected.";
}

// ------------------------------------------------------------ probes

// One iwconfig run serves both the access point and the link quality.
void networkManager::runProbes()
{
    const QString status = wirelessStatus();
    getConnectedSsid(status);
    // Called for its ipUpdated signal; the address itself is not kept here.
    obtainIP();
    getQualityLink(status);
}

void networkManager::getConnectedSsid(const QString& status)
{
    const QString bssid = textAfter(status, QStringLiteral("Access Point: "), Qt::CaseSensitive);
    fileIO().writeFileAsString(bssidFile, bssid + QLatin1Char('\n'));
}

void networkManager::getQualityLink(const QString& status)
{
    // As far as the next field: "60/70  Signal level=..." gives "60/70 ".
    const QString field = textAfter(status, QStringLiteral("Link Quality="), Qt::CaseInsensitive);
    // Cutting first at '=' also bounds the field when the next field does not start with " S".
    const QString quality = field.section(QLatin1Char('='), 0, 0).section(QStringLiteral(" S"), 0, 0);
    fileIO().writeFileAsString(qualityFile, quality + QLatin1Char('\n'));
    updateQualityLink();
}

void networkManager::updateQualityLink()
{
    const double quality = fileIO().readQualityLink();
    // 0 is kept for no link, so it never maps to a step.
    const int step = quality == 0 ? 0 : qualityStep(quality);
    if (step == lastQuality)
        return;
    lastQuality = step;
    emit qualityLinkUpdated(step);
}

QString networkManager::obtainIP()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        // The first non-loopback IPv4 address in interface order wins; with none, disconnectedText
        // is reported.
        if (address.protocol() == QAbstractSocket::IPv4Protocol && address != QHostAddress(QHostAddress::LocalHost)) {
            emit ipUpdated(address.toString());
            return address.toString();
        }
    }
    const QString disconnected = QString::fromLatin1(disconnectedText);
    emit ipUpdated(disconnected);
    return disconnected;
}

// ------------------------------------------------------------ update check

void networkManager::checkForSwUpdate()
{
    // An existing downloader stops another from being made, so at most one ftpGet is owned through
    // this pointer.
    if (!cloudClient->isEnabled() || downloader)
        return;
    downloader = new ftpGet(this);
    connect(downloader, &ftpGet::done, this, &networkManager::softwareUpdateAvailable);
    // The downloader's own folder URL always passes getFileList's folder check; when it is empty
    // the downloader is off and nothing is fetched.
    downloader->getFileList(downloader->folderUrl());
}
