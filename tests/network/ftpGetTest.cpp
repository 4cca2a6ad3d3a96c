/*
 * Tests the update downloader against a local TLS peer that serves a temporary folder. The fixture
 * writes a seeded random update file into that folder, starts the peer with an account and writes
 * an installation file pointing at the peer's update folder. Each test makes the downloader on its
 * own thread through DownloaderThread, starts a run with the folder url and waits until isRunning
 * turns false. It then compares the rooted update folder, the count of done signals and the peer's
 * download records with the case. TearDown checks that the account password never reached the
 * captured messages.
 */
#include "CloudPeer.h"
#include "Eventually.h"
#include "MessageCapture.h"
#include "SysrootFixture.h"
#include "ThreadCall.h"
#include "TlsSysrootFixture.h"

#include "network/ftpGet.h"
#include "storage/diskMgr.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Upper bound for every eventually() wait; a run still going after it makes fetch return false and
// the test assert.
constexpr int kWaitMs = 30000;
const QString kUser = QStringLiteral("kiln-updates");
const QString kPassword = QStringLiteral("pw-Zq81xV");
const QString kUpdateName = QStringLiteral("20230115_Tovik_controller_R72");
const QString kUpdateFolder = QStringLiteral("/usr/swUpdate");

// The downloader on a "Network Thread" of its own, made and deleted there.
// Calls run on that thread and are waited for through a handshake that
// ThreadSanitizer sees.
class DownloaderThread
{
public:
    using Make = std::function<std::unique_ptr<ftpGet>()>;

    // Capturing make by reference holds because run waits for the call to finish before the
    // constructor returns.
    explicit DownloaderThread(const Make& make = [] { return std::make_unique<ftpGet>(); })
    {
        thread.setObjectName(QStringLiteral("Network Thread"));
        // runOnThreadOf targets the anchor's thread, so moving it here makes every run call,
        // including the factory, execute on the Network Thread.
        anchor.moveToThread(&thread);
        thread.start();
        run([this, &make] { downloader = make(); });
    }
    ~DownloaderThread()
    {
        // The downloader is deleted on the thread that made it, before that thread's event loop is
        // stopped.
        run([this] { downloader.reset(); });
        thread.quit();
        thread.wait();
    }
    void run(const std::function<void()>& call)
    {
        runOnThreadOf(&anchor, call);
    }
    bool isRunning()
    {
        bool running = false;
        // The flag is read through run so the downloader is only touched on its own thread.
        run([&] { running = downloader->isRunning(); });
        return running;
    }
    // Starts a run with the listing url and waits for its end.
    bool fetch(const QString& url)
    {
        start(url);
        // If getFileList refuses to start, isRunning is already false and this returns true at
        // once.
        return eventually([this] { return !isRunning(); }, kWaitMs);
    }
    void start(const QString& url)
    {
        // The url reference stays valid because run blocks until the call has completed.
        run([&] { downloader->getFileList(QUrl(url)); });
    }

    // Public so tests can attach spies, connect to its children and find its timer.
    std::unique_ptr<ftpGet> downloader;

private:
    QThread thread;
    QObject anchor;
};

// The downloader with the free space of its disk pinned.
class PinnedSpaceDownloader : public ftpGet
{
public:
    explicit PinnedSpaceDownloader(qint64 free)
        : free(free)
    {
    }

protected:
    // The downloader's space check reads this instead of the real disk, so cases can place the
    // limit byte-exactly.
    qint64 freeBytes() const override { return free; }

private:
    const qint64 free;
};

// 300 KiB is 307200 bytes; the fixed seed gives the same bytes on every run, and bounded(256)
// yields 0 to 255, so zero bytes occur.
QByteArray updateBytes()
{
    // Several network chunks, zero bytes included.
    QByteArray bytes(300 * 1024, '\0');
    QRandomGenerator generator(42);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QString md5Hex(const QByteArray& bytes)
{
    // Lowercase hex; cases call toUpper on it to show digests are compared without regard to case.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Records answered 401 are skipped, so a name counts once per request the server actually served;
// the listing appears as an empty name in the expected lists.
QStringList requestedNames(const CloudPeer& peer)
{
    QStringList names;
    for (const QJsonObject& r : peer.records(QStringLiteral("download"))) {
        if (r.value(QStringLiteral("status")).toInt() != 401)
            names << r.value(QStringLiteral("name")).toString();
    }
    return names;
}

// Counts every download record that carried credentials, whatever its status, so a refused retry
// would still show.
int credentialedRequests(const CloudPeer& peer)
{
    int count = 0;
    for (const QJsonObject& r : peer.records(QStringLiteral("download")))
        count += r.value(QStringLiteral("credentials")).toBool() ? 1 : 0;
    return count;
}

}  // namespace

class ftpGetTest : public TlsSysrootFixture
{
protected:
    void SetUp() override
    {
        TlsSysrootFixture::SetUp();
        messages = std::make_unique<MessageCapture>();
        // The served folder must exist before the update file is written into it.
        ASSERT_TRUE(served.isValid());
        QFile update(served.filePath(kUpdateName));
        ASSERT_TRUE(update.open(QIODevice::WriteOnly));
        update.write(bytes);
        update.close();
        ASSERT_TRUE(peer.start(peerOptions()));
        // Written last because the folder url is only known once the peer has started.
        writeInstallation(peer.updateFolderUrl(), kPassword);
    }

    void TearDown() override
    {
        // The password must not appear in any captured message, whatever the test did.
        EXPECT_FALSE(messages->contains(kPassword));
        messages.reset();
        SysrootFixture::TearDown();
    }

    // Also used to start a second peer, which then serves the same files under the same account.
    CloudPeer::Options peerOptions() const
    {
        CloudPeer::Options options;
        options.cert = QString::fromStdString(certs.goodCert);
        options.key = QString::fromStdString(certs.goodKey);
        options.updateDir = served.path();
        options.updateUser = kUser;
        options.updatePassword = kPassword;
        return options;
    }

    void writeInstallation(const QString& folderUrl, const QString& password)
    {
        const QJsonObject installation{{QStringLiteral("updateFolderUrl"), folderUrl},
                                       {QStringLiteral("updateUser"), kUser},
                                       {QStringLiteral("updatePassword"), password}};
        writeFile(QStringLiteral("/usr/configs/installation.json"), QJsonDocument(installation).toJson());
    }

    // Declared before the fixture's other members use it, so SetUp writes these exact bytes.
    const QByteArray bytes = updateBytes();
    QTemporaryDir served;
    CloudPeer peer;
    std::unique_ptr<MessageCapture> messages;
};


TEST_F(ftpGetTest, GoodUpdateLandsWholeAndIsAnnouncedOnce)
{
    DownloaderThread network;
    QSignalSpy done(network.downloader.get(), &ftpGet::done);
    // Written on the network thread, read after a handshake with it.
    QList<QPair<int, QVariant>> limits;
    // The connection is made on the Network Thread, so the lambda appends to limits there.
    network.run([&] {
        QObject::connect(network.downloader->findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished,
                         [&limits](QNetworkReply* reply) {
                             limits << qMakePair(reply->request().transferTimeout(),
                                                 reply->request().attribute(QNetworkRequest::RedirectPolicyAttribute));
                         });
    });
    ASSERT_TRUE(network.fetch(peer.updateFolderUrl()));

    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(readFile(kUpdateFolder + QLatin1Char('/') + kUpdateName), bytes);
    // The landed update must carry execute permission.
    EXPECT_TRUE(QFileInfo(rooted(kUpdateFolder + QLatin1Char('/') + kUpdateName)).isExecutable());
    // Hidden is listed so a leftover partial file would make this fail.
    EXPECT_EQ(QDir(rooted(kUpdateFolder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{kUpdateName});
    // One listing request, one for the md5 file, one for the update, in that order.
    EXPECT_EQ(requestedNames(peer), (QStringList{QString(), QStringLiteral("md5"), kUpdateName}));
    // Every request gives up when stalled and follows no redirect.
    network.run([] {});
    // One finished reply per request: listing, md5, update.
    ASSERT_EQ(limits.size(), 3);
    for (const auto& limit : limits) {
        EXPECT_EQ(limit.first, ftpGet::transferTimeoutMs);
        EXPECT_EQ(limit.second.toInt(), int(QNetworkRequest::ManualRedirectPolicy));
    }

    // The file is there now, in any case: the next run reads the listing
    // and fetches nothing.
    ASSERT_TRUE(QFile::rename(rooted(kUpdateFolder + QLatin1Char('/') + kUpdateName),
                              rooted(kUpdateFolder + QLatin1Char('/') + kUpdateName.toUpper())));
    ASSERT_TRUE(network.fetch(peer.updateFolderUrl()));
    EXPECT_EQ(requestedNames(peer), (QStringList{QString(), QStringLiteral("md5"), kUpdateName, QString()}));
    // The second run announced nothing.
    EXPECT_EQ(done.count(), 1);
}

// The md5 file gives each file its own digest: one bare digest belongs to
// the newest update file of the listing, md5sum lines name theirs. A new
// file without a digest is not fetched, and one mismatch places nothing.
TEST_F(ftpGetTest, EachFileIsCheckedAgainstItsOwnDigest)
{
    const QString older = QStringLiteral("20221201_Tovik_controller_R71");
    const QByteArray olderBytes = QByteArrayLiteral("the older program\n");
    QFile olderFile(served.filePath(older));
    ASSERT_TRUE(olderFile.open(QIODevice::WriteOnly));
    olderFile.write(olderBytes);
    olderFile.close();
    const QString newDigest = md5Hex(bytes);
    const QString olderDigest = md5Hex(olderBytes);
    const QString lineEnd = QStringLiteral("\n");
    struct Case
    {
        const char* name;
        QString digestText;
        QStringList landed;
    };
    // Example: with lines for both files and the older line wrong, nothing lands even though the
    // new file's digest matches.
    const Case cases[] = {
        {"bare digest in capitals with a line break", newDigest.toUpper() + lineEnd, {kUpdateName}},
        {"md5sum lines for both", olderDigest + QStringLiteral("  ") + older + lineEnd + newDigest + QStringLiteral(" *")
                                      + kUpdateName + lineEnd,
         {older, kUpdateName}},
        {"one of two lines wrong", md5Hex("other") + QStringLiteral("  ") + older + lineEnd + newDigest
                                       + QStringLiteral("  ") + kUpdateName + lineEnd,
         {}},
        {"bare digest of the older file", olderDigest + lineEnd, {}},
        {"a line for the older file only", olderDigest + QStringLiteral("  ") + older + lineEnd, {older}},
        {"digest followed by another name", newDigest + QStringLiteral("  20990101_Tovik_controller_R99") + lineEnd, {}},
    };
    DownloaderThread network;
    QSignalSpy done(network.downloader.get(), &ftpGet::done);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared every case, so the listing below reflects this case alone and each run sees the
        // update as new.
        ASSERT_TRUE(QDir(rooted(kUpdateFolder)).removeRecursively());
        done.clear();
        ASSERT_TRUE(peer.setDigestText(c.digestText));
        ASSERT_TRUE(network.fetch(peer.updateFolderUrl()));
        EXPECT_EQ(QDir(rooted(kUpdateFolder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), c.landed);
        // done fires once when anything lands and not at all otherwise.
        EXPECT_EQ(done.count(), c.landed.isEmpty() ? 0 : 1);
        for (const QString& name : c.landed)
            EXPECT_EQ(readFile(kUpdateFolder + QLatin1Char('/') + name), name == older ? olderBytes : bytes);
    }
}

// A file that cannot be written is not fetched, not announced, and leaves
// no part of itself behind.
TEST_F(ftpGetTest, UpdateThatCannotBeWrittenIsNotAnnounced)
{
    // Some file systems ignore permissions, in which case the test cannot tell a refusal apart.
    if (!makeReadOnly(kUpdateFolder))
        GTEST_SKIP() << "the file system cannot refuse changes to a folder";
    const QMap<QString, QByteArray> before = snapshot();
    DownloaderThread network;
    QSignalSpy done(network.downloader.get(), &ftpGet::done);
    ASSERT_TRUE(network.fetch(peer.updateFolderUrl()));

    // The update itself is never requested once the folder is known to be unwritable.
    EXPECT_EQ(requestedNames(peer), (QStringList{QString(), QStringLiteral("md5")}));
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(snapshot(), before);
}

// A file streams into a hidden file beside its target as it comes; one
// that drips without end is ended by the run's deadline, and its part is
// removed with the folder made for it.
TEST_F(ftpGetTest, DrippingFileIsStreamedToDiskAndEndedByTheDeadline)
{
    ASSERT_TRUE(peer.setDownloadMode(CloudPeer::DownloadMode::drip));
    ASSERT_TRUE(peer.setDripInterval(20));
    const QMap<QString, QByteArray> before = snapshot();
    DownloaderThread network;
    QSignalSpy done(network.downloader.get(), &ftpGet::done);
    network.start(peer.updateFolderUrl());

    // Holds once exactly one hidden file named after the update with the unfinished suffix exists
    // and has at least 3 bytes, showing data reaches disk before the transfer ends.
    const auto partial = [this] {
        const QFileInfoList files = QDir(rooted(kUpdateFolder)).entryInfoList(QDir::Files | QDir::Hidden);
        return files.size() == 1 && files.first().fileName().startsWith(QLatin1Char('.') + kUpdateName + QStringLiteral(".unfinished-"))
            && files.first().size() >= 3;
    };
    ASSERT_TRUE(eventually(partial, kWaitMs));
    network.run([&] {
        auto* deadline = network.downloader->findChild<QTimer*>(QStringLiteral("downloadDeadline"));
        ASSERT_NE(deadline, nullptr);
        EXPECT_TRUE(deadline->isActive());
        EXPECT_EQ(deadline->interval(), ftpGet::downloadDeadlineMs);
        // Restarted with 0, the timer fires on the next loop pass instead of after
        // downloadDeadlineMs; this runs on the Network Thread because the timer belongs to it.
        deadline->start(0);
    });
    ASSERT_TRUE(eventually([&] { return !network.isRunning(); }, kWaitMs));
    EXPECT_EQ(done.count(), 0);
    // The partial file and the folder made for it are both gone.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(messages->contains(QStringLiteral("the download took longer than %1 ms").arg(ftpGet::downloadDeadlineMs)));
    // The peer saw the download end.
    EXPECT_TRUE(eventually([&] { return !peer.records(QStringLiteral("hostile")).isEmpty(); }, kWaitMs));
}

// The files of a run may together take the free space less the logs'
// room: one more byte and none lands, nor any part of one.
TEST_F(ftpGetTest, UpdateLargerThanTheFreeSpaceIsRefused)
{
    const QString older = QStringLiteral("20221201_Tovik_controller_R71");
    QFile olderFile(served.filePath(older));
    ASSERT_TRUE(olderFile.open(QIODevice::WriteOnly));
    olderFile.write(bytes);
    olderFile.close();
    // One md5sum line per file, both with the same digest, since both files hold the same bytes.
    const QString digests = md5Hex(bytes) + QStringLiteral("  ") + older + QStringLiteral("\n") + md5Hex(bytes)
        + QStringLiteral("  ") + kUpdateName + QStringLiteral("\n");
    ASSERT_TRUE(peer.setDigestText(digests));
    // 2 * 307200 = 614400 bytes for both files.
    const qint64 both = 2 * bytes.size();
    const struct
    {
        const char* name;
        qint64 free;
        QStringList landed;
    } cases[] = {
        {"one byte short", diskMgr::requiredBytes + both - 1, {}},
        {"room for one of two", diskMgr::requiredBytes + bytes.size(), {}},
        {"just enough", diskMgr::requiredBytes + both, {older, kUpdateName}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(rooted(kUpdateFolder)).removeRecursively());
        const QMap<QString, QByteArray> before = snapshot();
        // A fresh downloader per case with the case's pinned free space; c is used only while the
        // constructor runs the factory.
        DownloaderThread network([&c] { return std::make_unique<PinnedSpaceDownloader>(c.free); });
        QSignalSpy done(network.downloader.get(), &ftpGet::done);
        ASSERT_TRUE(network.fetch(peer.updateFolderUrl()));
        EXPECT_EQ(done.count(), c.landed.isEmpty() ? 0 : 1);
        if (c.landed.isEmpty()) {
            EXPECT_EQ(snapshot(), before);
            EXPECT_TRUE(messages->contains(QStringLiteral("the update needs more room than the disk has")));
        } else {
            EXPECT_EQ(QDir(rooted(kUpdateFolder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), c.landed);
        }
    }
}

// Each way a download can go wrong ends the run with the update folder and
// everything else under the root as they were, no done(), and the account
// given only to the configured server, once per request.
struct FailureCase
{
    const char* name;
    // The peer's download mode for this case.
    CloudPeer::DownloadMode mode;
    // The names the mode applies to, such as the file that answers 404 or the listing entries.
    QStringList names;
    // When set, the peer's redirect points at a second peer on another host name.
    bool redirectToOtherHost;
    // When set, the installation holds a password the peer refuses.
    bool wrongPassword;
    QStringList requested;  // the names the server answered other than 401
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ftpGetFailureTest : public ftpGetTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ftpGetFailureTest, LeavesNothingBehind)
{
    const FailureCase& c = GetParam();
    CloudPeer otherHost;
    QString location;
    if (c.redirectToOtherHost) {
        ASSERT_TRUE(otherHost.start(peerOptions()));
        location = otherHost.updateFolderUrl(QStringLiteral("127.0.0.1"));
    }
    ASSERT_TRUE(peer.setDownloadMode(c.mode, c.names, location));
    // Overwrites the installation from SetUp with a refused password.
    if (c.wrongPassword)
        writeInstallation(peer.updateFolderUrl(), QStringLiteral("not-the-password"));
    const QMap<QString, QByteArray> before = snapshot();

    DownloaderThread network;
    QSignalSpy done(network.downloader.get(), &ftpGet::done);
    ASSERT_TRUE(network.fetch(peer.updateFolderUrl()));

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(requestedNames(peer), c.requested);
    // No request records on the main peer: only download records may appear.
    EXPECT_TRUE(peer.records(QStringLiteral("request")).isEmpty());
    if (c.wrongPassword) {
        // The refused account was sent once, never retried.
        EXPECT_EQ(credentialedRequests(peer), 1);
    }
    if (c.redirectToOtherHost) {
        // The redirect was not followed: the other host saw no download.
        EXPECT_TRUE(otherHost.records(QStringLiteral("download")).isEmpty());
    }
}

// Case names become test names through the last argument.
INSTANTIATE_TEST_SUITE_P(
    Downloads, ftpGetFailureTest,
    ::testing::Values(
        FailureCase{"WrongDigest", CloudPeer::DownloadMode::wrongDigest, {}, false, false,
                    {QString(), QStringLiteral("md5"), kUpdateName}},
        FailureCase{"UpdateFileAnswers404", CloudPeer::DownloadMode::missingFile, {kUpdateName}, false, false,
                    {QString(), QStringLiteral("md5"), kUpdateName}},
        FailureCase{"DigestFileAnswers404", CloudPeer::DownloadMode::missingFile, {QStringLiteral("md5")}, false,
                    false, {QString(), QStringLiteral("md5")}},
        FailureCase{"HostileListingNames", CloudPeer::DownloadMode::hostileNames,
                    {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("20../x"),
                     QStringLiteral("20230115_Tovik_controller_R72/../../x"),
                     QStringLiteral("20230115 Tovik controller R72"),
                     QStringLiteral("20230115_Tovik_controller_R72;touch x"),
                     QStringLiteral("20230115_Tovik_controller_R72$(reboot)"),
                     QStringLiteral("20230115_Tovik_controller_R72_temp")},
                    false, false, {QString()}},
        FailureCase{"RedirectToAnotherHost", CloudPeer::DownloadMode::redirect, {}, true, false,
                    {QString(), QStringLiteral("md5"), kUpdateName}},
        FailureCase{"RefusedAccount", CloudPeer::DownloadMode::good, {}, false, true, {}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// No usable folder in the installation, or a listing asked of another
// place: no request leaves.
TEST_F(ftpGetTest, OffOrAnotherPlaceFetchesNothing)
{
    struct Case
    {
        const char* name;
        QString installed;
        QString asked;
    };
    // Installed empty, installed over plain http, or asked for a url whose host differs from the
    // installed one.
    const Case cases[] = {
        {"empty address", QString(), peer.updateFolderUrl()},
        {"plain http", peer.updateFolderUrl().replace(QStringLiteral("https:"), QStringLiteral("http:")),
         peer.updateFolderUrl()},
        {"another host asked", peer.updateFolderUrl(), peer.updateFolderUrl(QStringLiteral("127.0.0.1"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeInstallation(c.installed, kPassword);
        DownloaderThread network;
        // Called directly rather than through fetch, so isRunning must already be false when the
        // call returns.
        network.run([&] { network.downloader->getFileList(QUrl(c.asked)); });
        EXPECT_FALSE(network.isRunning());
    }
    // Across all three cases the peer saw no download.
    EXPECT_TRUE(peer.records(QStringLiteral("download")).isEmpty());
}
