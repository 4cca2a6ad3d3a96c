// The installed log-mailing script run as the event-log page runs it: one
// address argument, CONTROLLER_SYSROOT set, delivering through curl to the
// local SMTPS peer of tools/smtp-peer.
#include "SmtpPeer.h"
#include "SysrootFixture.h"
#include "TestCertificates.h"

#include "Eventually.h"
#include "storage/JsonWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace {

constexpr int scriptLimitMs = 120000;  // the page's bound on the script
// A refused login, an untrusted certificate or a closed port fails at
// once, long before curl's own time-outs.
constexpr int quickFailureMs = 20000;
// How long a delivered message may take to show up in the mailbox after the script has exited.
constexpr int deliveryWaitMs = 10000;

// The account the peer accepts and the installation file names. The password is also searched for
// in outputs to show that it stays hidden.
const QString mailUser = QStringLiteral("kiln@example.com");
const QString mailPassword = QStringLiteral("Kiln-S3cret:pw");
const QString recipient = QStringLiteral("owner@example.org");
// The bundle is copied from the certificates' own sysroot to this path inside the test sysroot.
const QString caBundle = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

// Holds the outcome of one script run. exitCode stays -1 and elapsedMs stays 0 when the script
// timed out; exitCode is also -1 when the script did not exit normally.
struct ScriptRun
{
    int exitCode = -1;
    QByteArray output;  // standard output and error
    qint64 elapsedMs = 0;
};

// The log files the script mails, by their path under the data root.
const QMap<QString, QByteArray>& mailedLogs()
{
    // The map is static, so begin() and end() in the loops come from the same map. Keys are paths
    // under /usr in the sysroot and also the paths expected inside the archive's top-level folder.
    static const QMap<QString, QByteArray> logs = {
        {QStringLiteral("firingLogs/Bisque 04.txt"), "Time,Temp\n0,72\n60,250\n"},
        {QStringLiteral("firingLogs/Glaze 6.txt"), "Time,Temp\n0,70\n"},
        {QStringLiteral("html/Bisque 04.html"), "<html>Bisque 04</html>\n"},
        {QStringLiteral("html/Glaze 6.html"), "<html>Glaze 6</html>\n"},
        {QStringLiteral("errorLog/errorLog.txt"), "2026.12.14 TC1 open\n"},
        {QStringLiteral("generalLog/generalLog.txt"), "2026.12.14 started\n"},
    };
    return logs;
}

}  // namespace

// Builds a sysroot holding the script, the CA bundle, the logs and some files that must not be
// mailed, and puts a curl recorder first on PATH. Each test then starts the peer, writes
// installation.json and runs the script. The certificates are made once for the suite and removed
// after it.
class EmailLogsScript : public SysrootFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(certs.make()) << "openssl failed"; }
    static void TearDownTestSuite() { certs.remove(); }

    void SetUp() override
    {
        SysrootFixture::SetUp();
        installScript();
        writeFile(caBundle, readExternal(QString::fromStdString(certs.sysroot) + caBundle));
        // The logs go under /usr, the part of the sysroot that dataRoot() compares before and
        // after.
        for (auto it = mailedLogs().begin(); it != mailedLogs().end(); ++it)
            writeFile(QStringLiteral("/usr/") + it.key(), it.value());
        // Chart scripts that the recipient loads anew, and files that are not logs.
        writeFile(QStringLiteral("/usr/html/kilnChart.js"), "function chart() {}\n");
        writeFile(QStringLiteral("/usr/html/canvasJS/canvasjs.min.js"), "var CanvasJS = {};\n");
        writeFile(QStringLiteral("/usr/schedules/Bisque 04.txt"), "schedule\n");
        // The peer writes into this folder, so it must exist before startPeer.
        QDir().mkpath(mailbox());
        putCurlRecorderOnPath();
    }

    void installScript() const
    {
        // The script is made owner-executable so that QProcess can start it directly.
        writeFile(QStringLiteral("/usr/scripts/emailLogs.sh"), readExternal(QStringLiteral(EMAIL_LOGS_SCRIPT)));
        QFile::setPermissions(rooted(QStringLiteral("/usr/scripts/emailLogs.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A curl first on PATH that writes its arguments, one a line, to a file
    // and then runs the real curl.
    void putCurlRecorderOnPath() const
    {
        const QString realCurl = QStandardPaths::findExecutable(QStringLiteral("curl"));
        ASSERT_FALSE(realCurl.isEmpty()) << "curl is not installed";
        // The recorder appends each argument on its own line, then execs the real curl with the
        // same arguments, so delivery is unchanged. The paths are single-quoted so that spaces in
        // them survive.
        writeFile(QStringLiteral("/tmp/recorder/curl"),
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + QFile::encodeName(curlArgumentsPath())
                      + "'\nexec '" + QFile::encodeName(realCurl) + "' \"$@\"\n");
        QFile::setPermissions(rooted(QStringLiteral("/tmp/recorder/curl")), QFile::ReadOwner | QFile::ExeOwner);
        // The script's QProcess inherits this environment, so the script finds the recorder before
        // the real curl.
        qputenv("PATH", QFile::encodeName(rooted(QStringLiteral("/tmp/recorder"))) + ':' + qgetenv("PATH"));
    }

    static QByteArray readExternal(const QString& path)
    {
        QFile file(path);
        // A failed open is reported, but an empty result is still returned so the test can go on
        // to its other checks.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QString mailbox() const { return rooted(QStringLiteral("/tmp/mailbox")); }
    QString curlArgumentsPath() const { return rooted(QStringLiteral("/tmp/curl-arguments")); }

    // An empty server stands for a missing mail account, as used by the NoMailAccount fault.
    void writeInstallation(const QString& server, const QString& password) const
    {
        QJsonObject installation{{QStringLiteral("mailServer"), server},
                                 {QStringLiteral("mailUser"), mailUser},
                                 {QStringLiteral("mailPassword"), password},
                                 {QStringLiteral("cloudApiKey"), QString()},
                                 {QStringLiteral("makerEmail"), QStringLiteral("maker@example.com")}};
        writeFile(QStringLiteral("/usr/configs/installation.json"), JsonWriter::indented(installation));
    }

    void startPeer(const std::string& cert, const std::string& key, const QString& password = mailPassword)
    {
        // An ASSERT in a helper returns only from the helper; the calling test goes on after a
        // failed start.
        ASSERT_TRUE(peer.start({QString::fromStdString(cert), QString::fromStdString(key), mailUser, password,
                                mailbox()}))
            << "the SMTPS peer did not start";
    }

    // The peer's port is 0 unless a start succeeded.
    QString peerServer() const { return QStringLiteral("127.0.0.1:%1").arg(peer.port()); }

    ScriptRun runScript(const QString& address) const
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        script.start(rooted(QStringLiteral("/usr/scripts/emailLogs.sh")), {address});
        ScriptRun run;
        // On time-out the script is killed, and the run returns with exitCode -1 and empty output.
        if (!script.waitForFinished(scriptLimitMs)) {
            script.kill();
            script.waitForFinished();
            return run;
        }
        run.elapsedMs = clock.elapsed();
        run.output = script.readAll();
        // A crash counts as -1 rather than its exit code, so tests that require a positive code
        // reject it.
        run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
        return run;
    }

    // The peer writes one .json envelope per message, so the sorted names show both how many
    // messages came and how they were numbered.
    QStringList envelopes() const
    {
        return QDir(mailbox()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }

    // Keeps only the sysroot entries under usr/, which runs compare before and after to show that
    // no working files were left.
    QMap<QString, QByteArray> dataRoot() const
    {
        QMap<QString, QByteArray> entries;
        const QMap<QString, QByteArray> all = snapshot();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (it.key().startsWith(QLatin1String("usr/")))
                entries.insert(it.key(), it.value());
        }
        return entries;
    }

    // The password is in neither curl's command line nor the script's output.
    void expectCredentialHidden(const ScriptRun& run) const
    {
        const QByteArray secret = mailPassword.toUtf8();
        EXPECT_FALSE(run.output.contains(secret)) << run.output.toStdString();
        // When curl never ran there is no argument file, and only the output is checked.
        QFile arguments(curlArgumentsPath());
        if (arguments.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(arguments.readAll().contains(secret));
        }
    }

    static TestCertificates certs;
    SmtpPeer peer;
};

TestCertificates EmailLogsScript::certs;

namespace {

// The one base64 attachment of a multipart message, decoded; empty with a
// test failure when the message is not that.
QByteArray attachmentOf(const QByteArray& message)
{
    // Header and body are split at the first blank line. The boundary is taken from a
    // multipart/mixed Content-Type line in the header.
    const int headerEnd = message.indexOf("\r\n\r\n");
    const QString header = QString::fromUtf8(message.left(headerEnd));
    const QRegularExpressionMatch type =
        QRegularExpression(QStringLiteral("^Content-Type: multipart/mixed; boundary=\"([^\"]+)\"\r?$"),
                           QRegularExpression::MultilineOption)
            .match(header);
    EXPECT_TRUE(headerEnd > 0 && type.hasMatch()) << header.toStdString();
    if (!type.hasMatch())
        return {};
    const QByteArray boundary = "--" + type.captured(1).toUtf8();
    const QByteArray body = message.mid(headerEnd + 4);
    EXPECT_TRUE(body.contains(boundary + "--")) << "the multipart body is not closed";

    QList<QByteArray> attachments;
    // Each part starts after a "--boundary" marker. After the closing "--boundary--" the remaining
    // text starts with "--" and has no base64 header, so it is skipped; next is then -1 and the
    // loop ends.
    int from = body.indexOf(boundary);
    while (from >= 0) {
        const int start = from + boundary.size();
        const int next = body.indexOf(boundary, start);
        // When next is negative, the part runs to the end of the body.
        const QByteArray part = body.mid(start, next < 0 ? -1 : next - start);
        if (part.contains("Content-Transfer-Encoding: base64\r\n")) {
            EXPECT_TRUE(part.contains("Content-Disposition: attachment;"));
            // The part's own blank line separates its headers from the encoded content.
            attachments << part.mid(part.indexOf("\r\n\r\n") + 4);
        }
        from = next;
    }
    EXPECT_EQ(attachments.size(), 1);
    if (attachments.size() != 1)
        return {};
    QByteArray encoded = attachments.first();
    // Mail wraps base64 in CRLF-separated lines. These are removed so that strict decoding rejects
    // any other stray character.
    encoded.replace("\r\n", "");
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_TRUE(decoded) << "the attachment is not clean base64";
    return decoded ? *decoded : QByteArray();
}

// Runs tar and returns its standard output. A time-out or a non-zero exit is reported as a failure
// without ending the test.
QByteArray runTar(const QStringList& arguments)
{
    QProcess tar;
    tar.start(QStringLiteral("tar"), arguments);
    EXPECT_TRUE(tar.waitForFinished(scriptLimitMs));
    EXPECT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().toStdString();
    return tar.readAllStandardOutput();
}

}  // namespace

// One run must deliver exactly one message to the recipient from the account. Its single
// attachment must be a tar archive with one top-level folder that holds exactly the mailed logs,
// byte for byte, and not the chart scripts or the schedules. The data root must end as it began.
TEST_F(EmailLogsScript, MailsOneMessageWithTheLogArchiveAndLeavesNothingBehind)
{
    startPeer(certs.goodCert, certs.goodKey);
    writeInstallation(peerServer(), mailPassword);
    const QMap<QString, QByteArray> before = dataRoot();

    const ScriptRun run = runScript(recipient);

    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Delivery may complete after the script has exited, so the mailbox is polled.
    ASSERT_TRUE(eventually([&] { return !envelopes().isEmpty(); }, deliveryWaitMs)) << "no message arrived";
    ASSERT_EQ(envelopes(), QStringList{QStringLiteral("1.json")});
    const QJsonObject envelope = QJsonDocument::fromJson(readExternal(mailbox() + "/1.json")).object();
    EXPECT_EQ(envelope.value(QStringLiteral("rcptTo")).toArray(), QJsonArray{recipient});
    EXPECT_EQ(envelope.value(QStringLiteral("user")).toString(), mailUser);
    EXPECT_EQ(envelope.value(QStringLiteral("mailFrom")).toString(), mailUser);

    writeFile(QStringLiteral("/tmp/logs.tar"), attachmentOf(readExternal(mailbox() + "/1.eml")));
    const QString archive = rooted(QStringLiteral("/tmp/logs.tar"));
    QStringList files;
    QSet<QString> folders;
    // tar -tf lists entries as folder/path. The part before the first slash is the folder, and the
    // rest is compared with the mailedLogs keys.
    for (const QString& entry : QString::fromUtf8(runTar({QStringLiteral("-tf"), archive})).split('\n')) {
        const int slash = entry.indexOf(QLatin1Char('/'));
        folders << entry.left(slash);
        if (!entry.isEmpty() && !entry.endsWith(QLatin1Char('/')))
            files << entry.mid(slash + 1);
    }
    // The empty last line of the listing gives an empty folder name, which is dropped here.
    folders.remove(QString());
    // Sorted to match the key order of the QMap it is compared with.
    files.sort();
    EXPECT_EQ(files.join('\n').toStdString(), QStringList(mailedLogs().keys()).join('\n').toStdString())
        << "firing logs, chart pages without scripts, error and general log";
    ASSERT_EQ(folders.size(), 1) << "one dated folder";

    const QString unpacked = rooted(QStringLiteral("/tmp/unpacked"));
    QDir().mkpath(unpacked);
    runTar({QStringLiteral("-xf"), archive, QStringLiteral("-C"), unpacked});
    for (auto it = mailedLogs().begin(); it != mailedLogs().end(); ++it)
        EXPECT_EQ(readExternal(unpacked + '/' + *folders.begin() + '/' + it.key()), it.value()) << it.key().toStdString();

    EXPECT_EQ(dataRoot(), before) << "the dated folder, archive or message was left in the data root";
    EXPECT_TRUE(QFile::exists(curlArgumentsPath())) << "curl did not run through the recorder";
    expectCredentialHidden(run);
}

// Each fault makes delivery fail at a different point: login, certificate trust, host name, a
// closed port, or no configured server.
enum class Fault { WrongPassword, CertificateOfAnotherCa, CertificateForAnotherHost, PeerStopped, NoMailAccount };

struct FailedDelivery
{
    const char* name;
    Fault fault;
};

// Lets gtest show a parameter by its name in failure messages.
void PrintTo(const FailedDelivery& delivery, std::ostream* os) { *os << delivery.name; }

class EmailLogsScriptFailure : public EmailLogsScript, public ::testing::WithParamInterface<FailedDelivery>
{
protected:
    // Sets up the peer and the installation file for the fault.
    void arrange(Fault fault)
    {
        switch (fault) {
        case Fault::WrongPassword:
            // The peer expects a password other than the one the installation file gives curl.
            startPeer(certs.goodCert, certs.goodKey, QStringLiteral("the peer's other password"));
            break;
        case Fault::CertificateOfAnotherCa:
            startPeer(certs.otherCaCert, certs.otherCaKey);
            break;
        case Fault::CertificateForAnotherHost:
            startPeer(certs.otherHostCert, certs.otherHostKey);
            break;
        case Fault::PeerStopped:
            startPeer(certs.goodCert, certs.goodKey);
            // stop leaves port() at its old value, so the installation names a port that nothing
            // listens on.
            peer.stop();
            break;
        case Fault::NoMailAccount:
            startPeer(certs.goodCert, certs.goodKey);
            // Returns before the shared writeInstallation below so that the server stays empty.
            writeInstallation(QString(), mailPassword);
            return;
        }
        writeInstallation(peerServer(), mailPassword);
    }
};

// Each fault must end the script with a positive exit code of its own, within quickFailureMs. No
// message may reach the mailbox, the data root must be unchanged and the password must stay
// hidden.
TEST_P(EmailLogsScriptFailure, FailsAtOnceSendingNothingAndLeavingNothingBehind)
{
    arrange(GetParam().fault);
    const QMap<QString, QByteArray> before = dataRoot();

    const ScriptRun run = runScript(recipient);

    EXPECT_GT(run.exitCode, 0) << "the script did not end with a failure of its own";
    EXPECT_LT(run.elapsedMs, quickFailureMs);
    EXPECT_TRUE(QDir(mailbox()).isEmpty()) << "the peer took a message";
    EXPECT_EQ(dataRoot(), before);
    expectCredentialHidden(run);
}

// The name generator makes each instance end in its fault's name rather than an index.
INSTANTIATE_TEST_SUITE_P(
    Faults, EmailLogsScriptFailure,
    ::testing::Values(FailedDelivery{"WrongPassword", Fault::WrongPassword},
                      FailedDelivery{"CertificateOfAnotherCa", Fault::CertificateOfAnotherCa},
                      FailedDelivery{"CertificateForAnotherHost", Fault::CertificateForAnotherHost},
                      FailedDelivery{"PeerStopped", Fault::PeerStopped},
                      FailedDelivery{"NoMailAccount", Fault::NoMailAccount}),
    [](const ::testing::TestParamInfo<FailedDelivery>& info) { return std::string(info.param.name); });

// The address is typed on the touch screen and ends up in the mail header
// and the mail dialogue: anything but a plain address is refused before
// curl runs.
TEST_F(EmailLogsScript, RefusesWhatIsNotAPlainAddressAndSendsNothing)
{
    startPeer(certs.goodCert, certs.goodKey);
    writeInstallation(peerServer(), mailPassword);
    const QMap<QString, QByteArray> before = dataRoot();

    const QStringList refused = {QStringLiteral("a@b@c"),
                                 QStringLiteral("x;y@z"),
                                 QStringLiteral("x y@example.org"),
                                 QStringLiteral("owner"),
                                 QStringLiteral("@example.org"),
                                 QStringLiteral("owner@"),
                                 QString(),
                                 QStringLiteral("owner@example.org\r\nBcc: other@example.org"),
                                 QStringLiteral("owner@example.org>,<other@example.org"),
                                 QStringLiteral("$(id)@example.org")};
    for (const QString& address : refused) {
        // Adds the address under test to every failure inside this iteration.
        SCOPED_TRACE(address.toStdString());
        const ScriptRun run = runScript(address);
        EXPECT_GT(run.exitCode, 0);
        expectCredentialHidden(run);
    }

    // No argument file means the recorder, and so curl, never ran for any of the refused
    // addresses.
    EXPECT_FALSE(QFile::exists(curlArgumentsPath())) << "curl ran";
    EXPECT_TRUE(QDir(mailbox()).isEmpty());
    EXPECT_EQ(dataRoot(), before);
}
