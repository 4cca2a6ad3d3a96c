#include "network/ftpGet.h"

#include "network/CloudTls.h"
#include "storage/InstallationSettings.h"
#include "storage/LogCategories.h"
#include "storage/PathUtils.h"
#include "storage/StreamedFile.h"
#include "storage/diskMgr.h"
#include "storage/fileIO.h"

#include <QAuthenticator>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString digestFileName = QStringLiteral("md5");
const QString linkStart = QStringLiteral("<a href=\"20");
const QString linkTextStart = QStringLiteral("\">20");
const char answeredProperty[] = "ftpGetAnswered";
constexpr qint64 maxListingBytes = 1024 * 1024;
constexpr int httpOk = 200;
constexpr int defaultHttpsPort = 443;
// Update files are programs the update page installs.
constexpr int updateFileMode = 0755;

// The installation's folder when it is one the downloader may use: https
// with a host and a path, without user information (the account goes only
// to the server's authentication request), ending in "/" so that a file's
// name can follow it.
QUrl usableFolder(const QString& text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || url.path().isEmpty())
        return {};
    url.setUserInfo(QString());
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

bool isHexDigest(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9A-Fa-f]{32}\\z"));
    return pattern.match(text).hasMatch();
}

}  // namespace

ftpGet::ftpGet(QObject* parent)
    : ftpGet(InstallationSettings::load(), parent)
{
}

ftpGet::ftpGet(const InstallationSettings& installation, QObject* parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
    , folder(usableFolder(installation.updateFolderUrl))
    , user(installation.updateUser)
    , password(installation.updatePassword)
    , tls(CloudTls::configuration())
    , updateDir(PathUtils::homeDirPath() + QStringLiteral("swUpdate"), QString(), QDir::Name | QDir::IgnoreCase,
                QDir::Files)
    , deadline(new QTimer(this))
{
    deadline->setObjectName(QStringLiteral("downloadDeadline"));
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this] {
        if (reply)
            stop(QStringLiteral("the download took longer than %1 ms").arg(downloadDeadlineMs));
    });
    connect(network, &QNetworkAccessManager::authenticationRequired, this, &ftpGet::onAuthenticationRequestSlot);
    connect(network, &QNetworkAccessManager::sslErrors, this, [](QNetworkReply*, const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            qCDebug(networkLog) << "ftpGet: TLS error:" << error.errorString();
    });
    if (!isEnabled())
        qCDebug(networkLog) << "ftpGet: the update download is off: the installation file gives no https update folder";
}

ftpGet::~ftpGet() = default;

bool ftpGet::isEnabled() const
{
    return !folder.isEmpty();
}

QUrl ftpGet::folderUrl() const
{
    return folder;
}

void ftpGet::getFileList(QUrl url)
{
    if (!isEnabled() || stage != Stage::idle || !url.isValid() || url.path().isEmpty())
        return;
    if (usableFolder(url.toString()) != folder) {
        qCDebug(networkLog) << "ftpGet: the listing asked for is not the installation's update folder; nothing is fetched";
        return;
    }
    stage = Stage::listing;
    allowance = freeBytes() - diskMgr::requiredBytes;
    streamedBytes = 0;
    deadline->start(downloadDeadlineMs);
    reply = get(folder);
    connect(reply, &QNetworkReply::finished, this, &ftpGet::requestFinished);
}

bool ftpGet::isRunning() const
{
    return stage != Stage::idle;
}

// ------------------------------------------------------------ requests

QNetworkReply* ftpGet::get(const QUrl& url)
{
    body.clear();
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setTransferTimeout(transferTimeoutMs);
    // A redirect could hand the request, and the account after it, to
    // another server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* started = network->get(request);
    started->setReadBufferSize(readBufferBytes);
    connect(started, &QNetworkReply::readyRead, this, &ftpGet::read);
    connect(started, &QNetworkReply::errorOccurred, this, &ftpGet::requestError);
    return started;
}

bool ftpGet::isConfiguredOrigin(const QUrl& url) const
{
    return url.scheme() == QLatin1String("https") && url.host().compare(folder.host(), Qt::CaseInsensitive) == 0
        && url.port(defaultHttpsPort) == folder.port(defaultHttpsPort);
}

// Answered once per request: a second ask means the server refused the
// account, and asking again would only repeat it.
void ftpGet::onAuthenticationRequestSlot(QNetworkReply* asking, QAuthenticator* authenticator)
{
    if (!isConfiguredOrigin(asking->url())) {
        qCDebug(networkLog) << "ftpGet: no credentials for" << asking->url().toDisplayString(QUrl::RemoveUserInfo);
        return;
    }
    if (asking->property(answeredProperty).toBool()) {
        qCDebug(networkLog) << "ftpGet: the download server refused the account";
        return;
    }
    asking->setProperty(answeredProperty, true);
    authenticator->setUser(user);
    authenticator->setPassword(password);
}

void ftpGet::requestError(QNetworkReply::NetworkError code)
{
    qCDebug(networkLog) << "ftpGet: network error" << int(code);
}

void ftpGet::read()
{
    if (!reply)
        return;
    if (stage == Stage::file) {
        stream();
        return;
    }
    const qint64 limit = stage == Stage::listing ? maxListingBytes : maxDigestFileBytes;
    body += reply->readAll();
    if (body.size() > limit)
        stop(QStringLiteral("a download is larger than %1 bytes").arg(limit));
}

// A length the server announces counts before its bytes have come, so a
// file that cannot fit is not begun.
void ftpGet::stream()
{
    const QByteArray piece = reply->readAll();
    currentBytes += piece.size();
    streamedBytes += piece.size();
    const qint64 fileBytes = qMax(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), currentBytes);
    if (fileBytes > maxUpdateFileBytes) {
        stop(QStringLiteral("a download is larger than %1 bytes").arg(maxUpdateFileBytes));
        return;
    }
    if (streamedBytes - currentBytes + fileBytes > allowance) {
        stop(QStringLiteral("the update needs more room than the disk has"));
        return;
    }
    if (!current->write(piece)) {
        stop(QStringLiteral("the update file cannot be written"));
        return;
    }
    currentDigest.addData(piece);
}

// The reply finishes at once, with an error, and with it the run.
void ftpGet::stop(const QString& reason)
{
    stopReason = reason;
    reply->abort();
}

QString ftpGet::replyFailure(QNetworkReply* finished) const
{
    if (!stopReason.isEmpty())
        return stopReason;
    const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (finished->error() != QNetworkReply::NoError)
        return QStringLiteral("network error %1 (HTTP status %2)").arg(int(finished->error())).arg(status);
    if (status != httpOk)
        return QStringLiteral("HTTP status %1").arg(status);
    return {};
}

// ------------------------------------------------------------ listing

void ftpGet::requestFinished()
{
    if (!reply || stage != Stage::listing)
        return;
    reply->deleteLater();
    body += reply->readAll();
    const QString failure = replyFailure(reply);
    reply = nullptr;
    if (!failure.isEmpty()) {
        removeDownload(QStringLiteral("the listing failed: ") + failure);
        return;
    }
    const int end = body.indexOf('\0');
    parseAvailableFiles(QString::fromLatin1(end < 0 ? body : body.left(end)));
    obtainDownloadList();
    if (downloadList.isEmpty()) {
        endRun();
        return;
    }
    stage = Stage::digests;
    downloadList.prepend(digestFileName);
    downloadUpdates();
}

// Only names of update files are taken: a name from the server becomes a
// path and a request, so anything else ("../x", "a/b", blanks, shell
// characters) is left out.
void ftpGet::parseAvailableFiles(const QString& listing)
{
    availableFiles.clear();
    QStringList pieces = listing.split(linkStart);
    pieces.removeFirst();
    for (const QString& piece : pieces) {
        const int textStart = piece.indexOf(linkTextStart);
        const QString name = QStringLiteral("20") + (textStart < 0 ? piece : piece.left(textStart));
        if (fileIO::isSoftwareTitle(name))
            availableFiles << name;
        else
            qCDebug(networkLog) << "ftpGet: a listed name is not an update file and is left out";
    }
}

void ftpGet::obtainDownloadList()
{
    downloadList.clear();
    updateDir.refresh();
    const QStringList present = updateDir.entryList();
    for (const QString& name : availableFiles) {
        if (!present.contains(name, Qt::CaseInsensitive) && !downloadList.contains(name))
            downloadList << name;
    }
}

// ------------------------------------------------------------ downloads

void ftpGet::downloadUpdates()
{
    const QString name = downloadList.first();
    if (stage == Stage::file && !openFile(name)) {
        removeDownload(name + QStringLiteral(" cannot be written in the update folder"));
        return;
    }
    reply = get(folder.resolved(QUrl(name)));
    connect(reply, &QNetworkReply::finished, this, &ftpGet::downloadStatus);
}

bool ftpGet::openFile(const QString& name)
{
    if (!updateDir.exists()) {
        if (!QDir().mkpath(updateDir.path()))
            return false;
        madeFolder = true;
    }
    current = std::make_unique<StreamedFile>(updateDir.filePath(name));
    currentDigest.reset();
    currentBytes = 0;
    return current->open();
}

void ftpGet::downloadStatus()
{
    if (!reply || (stage != Stage::digests && stage != Stage::file))
        return;
    reply->deleteLater();
    // What came with the end of the reply.
    if (stage == Stage::file)
        stream();
    else
        body += reply->readAll();
    const QString failure = replyFailure(reply);
    reply = nullptr;
    const QString name = downloadList.takeFirst();
    if (!failure.isEmpty()) {
        removeDownload(name + QStringLiteral(": ") + failure);
        return;
    }
    if (stage == Stage::digests) {
        parseDigests(QString::fromLatin1(body));
        stage = Stage::file;
    } else {
        if (currentDigest.result().toHex() != expectedDigests.value(name)) {
            removeDownload(name + QStringLiteral(" does not match its digest"));
            return;
        }
        if (!current->finish(updateFileMode)) {
            removeDownload(name + QStringLiteral(" cannot be written in the update folder"));
            return;
        }
        downloadedFiles.push_back(std::move(current));
    }
    body.clear();
    if (downloadList.isEmpty())
        placeDownloads();
    else
        downloadUpdates();
}

// Each file gets its own digest: a line naming it, or the file's one bare
// digest, which belongs to the newest update file of the listing. A new
// file without a digest cannot be checked and is not fetched.
void ftpGet::parseDigests(const QString& text)
{
    expectedDigests.clear();
    QByteArray bareDigest;
    int lines = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        ++lines;
        if (!isHexDigest(words.first()))
            continue;
        const QByteArray digest = words.first().toLower().toLatin1();
        if (words.size() == 1)
            bareDigest = digest;
        else if (words.size() == 2)
            expectedDigests.insert(words.at(1).startsWith(QLatin1Char('*')) ? words.at(1).mid(1) : words.at(1), digest);
    }
    if (lines == 1 && !bareDigest.isEmpty()) {
        QStringList newest = availableFiles;
        newest.sort();
        expectedDigests.insert(newest.last(), bareDigest);
    }
    QStringList checkable;
    for (const QString& name : downloadList) {
        if (expectedDigests.contains(name))
            checkable << name;
        else
            qCDebug(networkLog) << "ftpGet: the md5 file gives no digest for" << name << "; it is not fetched";
    }
    downloadList = checkable;
}

// Every file is checked before any takes its name, so a run that fails
// leaves the folder as it was. A file that cannot take its name is left
// out whole and no done() is given.
void ftpGet::placeDownloads()
{
    if (downloadedFiles.empty()) {
        endRun();
        return;
    }
    bool allPlaced = true;
    for (const auto& file : downloadedFiles) {
        if (!file->place()) {
            qCWarning(networkLog) << "ftpGet: the update file" << file->path() << "could not be put in place";
            allPlaced = false;
        }
    }
    madeFolder = false;
    endRun();
    if (allPlaced) {
        qCDebug(networkLog) << "ftpGet: new update files are in place";
        emit done();
    }
}

void ftpGet::removeDownload(const QString& reason)
{
    qCDebug(networkLog).noquote() << "ftpGet: the update download ends without a change:" << reason;
    endRun();
}

// Files not placed take their temporary files with them, and a folder
// made for them goes too.
void ftpGet::endRun()
{
    stage = Stage::idle;
    deadline->stop();
    stopReason.clear();
    body.clear();
    downloadList.clear();
    current.reset();
    downloadedFiles.clear();
    expectedDigests.clear();
    if (madeFolder)
        QDir().rmdir(updateDir.path());
    madeFolder = false;
}

qint64 ftpGet::freeBytes() const
{
    return diskMgr::freeBytesOf(PathUtils::homeDirPath());
}
