#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

class InstallationSettings;
class QAuthenticator;
class QNetworkAccessManager;
class QTimer;
class StreamedFile;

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
// digest, and only when every one does are they given their names
// (executable) and done() announced. Any failure ends the run silently and
// leaves the update folder as it was.
//
// Each file streams into a hidden temporary file beside its target
// (StreamedFile) while its digest is computed, so no file is held in
// memory; the network layer reads at most readBufferBytes ahead. A run
// ends after downloadDeadlineMs in all, and its files together may take no
// more than the update folder's free space less what the logs of a long
// firing need (diskMgr::requiredBytes). The deadline is the single-shot
// QTimer child named "downloadDeadline".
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
    static constexpr int downloadDeadlineMs = 60 * 60 * 1000;
    static constexpr qint64 readBufferBytes = 1024 * 1024;

    explicit ftpGet(QObject* parent = nullptr);
    ~ftpGet() override;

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

protected:
    // Bytes free on the update folder's file system, or -1 when it cannot
    // be measured; tests pin it.
    virtual qint64 freeBytes() const;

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
    bool openFile(const QString& name);
    void stream();
    // Ends the reply under way, for the reason given.
    void stop(const QString& reason);
    void placeDownloads();
    void removeDownload(const QString& reason);
    void endRun();

    QNetworkAccessManager* const network;
    const QUrl folder;
    const QString user;
    const QString password;
    const QSslConfiguration tls;
    const QDir updateDir;
    QTimer* const deadline;

    Stage stage = Stage::idle;
    QNetworkReply* reply = nullptr;
    QByteArray body;
    QStringList availableFiles;
    QStringList downloadList;
    QMap<QString, QByteArray> expectedDigests;  // name to lowercase hexadecimal
    std::unique_ptr<StreamedFile> current;
    QCryptographicHash currentDigest{QCryptographicHash::Md5};
    qint64 currentBytes = 0;
    qint64 allowance = 0;  // bytes the run's files may take on the disk
    qint64 streamedBytes = 0;
    QString stopReason;
    bool madeFolder = false;
    std::vector<std::unique_ptr<StreamedFile>> downloadedFiles;
};
