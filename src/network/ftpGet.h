#pragma once

#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

class InstallationSettings;
class QAuthenticator;
class QNetworkAccessManager;

// Fetches new program update files from the download server into the update
// folder /usr/swUpdate, on the "Network Thread". The server's folder (an
// https URL), user and password come from the installation file; with no
// folder there the downloader stays off.
//
// A run reads the folder's HTML listing, takes the linked names that are
// update file names (fileIO::isSoftwareTitle) and not yet in the update
// folder, reads the folder's "md5" file, then fetches each new file that
// has a digest there. The md5 file holds one hexadecimal digest (of the
// newest update file of the listing) or "md5sum" lines of digest and name.
// A file lands only whole: each download must answer 200 and match its
// digest, and only when every one does are they written (AtomicFile,
// executable) and done() announced. Any failure ends the run silently and
// writes nothing; files are held in memory until then.
//
// Credentials answer only the configured host and port over https, once
// per request; redirects are never followed. Every request is verified
// against the system's CA bundle (CloudTls) and ends after
// transferTimeoutMs without progress. The password never reaches the log.
class ftpGet : public QObject
{
    Q_OBJECT

public:
    static constexpr int transferTimeoutMs = 30000;
    static constexpr qint64 maxDigestFileBytes = 64 * 1024;
    static constexpr qint64 maxUpdateFileBytes = 256 * 1024 * 1024;

    explicit ftpGet(QObject* parent = nullptr);

    // False when the installation gives no usable https folder.
    bool isEnabled() const;
    // The installation's folder URL, ending in "/"; empty when off.
    QUrl folderUrl() const;

    // Starts a run with the listing of url, which must be the installation's
    // folder; nothing happens when the downloader is off, another run is
    // under way, or url is another place.
    void getFileList(QUrl url);
    // True from getFileList() until the run has ended, with or without done().
    bool isRunning() const;

public slots:
    void onAuthenticationRequestSlot(QNetworkReply* reply, QAuthenticator* authenticator);
    void requestFinished();
    void requestError(QNetworkReply::NetworkError code);
    void read();
    void downloadStatus();

signals:
    // The new update files are verified and in the update folder.
    void done();

private:
    ftpGet(const InstallationSettings& installation, QObject* parent);

    enum class Stage { idle, listing, digests, file };

    QNetworkReply* get(const QUrl& url);
    bool isConfiguredOrigin(const QUrl& url) const;
    // The reply's failure for the log, or empty when it answered 200 whole.
    QString replyFailure(QNetworkReply* reply) const;
    void parseAvailableFiles(const QString& listing);
    void obtainDownloadList();
    void parseDigests(const QString& text);
    void downloadUpdates();
    bool isHashVerified(const QString& name) const;
    void placeDownloads();
    void removeDownload(const QString& reason);
    void endRun();

    QNetworkAccessManager* const network;
    const QUrl folder;
    const QString user;
    const QString password;
    const QSslConfiguration tls;
    const QDir updateDir;

    Stage stage = Stage::idle;
    QNetworkReply* reply = nullptr;
    QByteArray body;
    QStringList availableFiles;
    QStringList downloadList;
    QMap<QString, QByteArray> expectedDigests;  // name to lowercase hexadecimal
    QMap<QString, QByteArray> downloadedFiles;
};
