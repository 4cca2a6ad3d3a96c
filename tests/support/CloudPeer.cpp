/*
 * Runs a Node.js peer script as a child process and steers it for tests. The script is given a
 * certificate, key, tokens and update settings, and reports its port on a "LISTENING <port>" line.
 * Each control command is one JSON line on the peer's standard input, carrying a rising seq. The
 * peer appends one JSON record per line to a file in m_folder. control waits for the "control"
 * record with the same seq, and the setters reduce it to its "ok" flag. The records methods
 * re-read the file on every call and filter it by "kind".
 */
#include "CloudPeer.h"

#include "Eventually.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMetaEnum>

namespace {

// The peer's name of a mode.
template <typename Mode>
QString modeName(Mode mode)
{
    // valueToKey needs an enum registered with QMetaEnum. An unknown value yields a null key and
    // therefore an empty name.
    return QString::fromLatin1(QMetaEnum::fromType<Mode>().valueToKey(int(mode)));
}

// A record without "ok", such as the empty object of a wait that found nothing, counts as not
// carried out.
bool carriedOut(const QJsonObject& controlRecord) { return controlRecord.value(QStringLiteral("ok")).toBool(); }

} // namespace

CloudPeer::~CloudPeer()
{
    stop();
}

bool CloudPeer::start(const Options& options)
{
    // Without the folder there is no place for the record file, so the peer is not started.
    if (!m_folder.isValid())
        return false;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("node"),
        {QStringLiteral(CLOUD_PEER_SCRIPT), QStringLiteral("--cert"), options.cert, QStringLiteral("--key"), options.key,
            QStringLiteral("--record"), recordPath(), QStringLiteral("--api-key"), options.apiKey,
            QStringLiteral("--token"), options.token, QStringLiteral("--port"), QString::number(options.port),
            QStringLiteral("--ping-interval"), QString::number(options.pingIntervalMs),
            QStringLiteral("--ping-timeout"), QString::number(options.pingTimeoutMs),
            QStringLiteral("--update-dir"), options.updateDir, QStringLiteral("--update-user"), options.updateUser,
            QStringLiteral("--update-password"), options.updatePassword});
    const QDeadlineTimer deadline(startMs);
    // Waiting also ends early if the peer exits, so a script that dies at once does not hold up
    // the test until startMs.
    while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
        m_process.waitForReadyRead(int(deadline.remainingTime()));
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("LISTENING ")) {
        stop();
        return false;
    }
    // Given "LISTENING 8443", mid(10) leaves "8443". Text that does not parse gives 0, and start
    // then returns false.
    m_port = line.mid(int(qstrlen("LISTENING "))).toInt();
    return m_port > 0;
}

void CloudPeer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing standard input lets the peer end on its own; it is killed only if it has not
    // finished within replyMs.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(replyMs)) {
        m_process.kill();
        m_process.waitForFinished(replyMs);
    }
}

QString CloudPeer::restBaseUrl() const
{
    return QStringLiteral("https://localhost:%1/api").arg(m_port);
}

QString CloudPeer::socketUrl() const
{
    return QStringLiteral("wss://localhost:%1").arg(m_port);
}

QString CloudPeer::updateFolderUrl(const QString& host) const
{
    return QStringLiteral("https://%1:%2/softwareupdate/Varnel/").arg(host).arg(m_port);
}

QJsonObject CloudPeer::control(QJsonObject command)
{
    // The pre-increment makes the first seq 1. Each seq is new, so an older control record can
    // never be taken as this command's answer.
    const int seq = ++m_nextSeq;
    command.insert(QStringLiteral("seq"), seq);
    m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    return waitForRecord(QStringLiteral("control"),
        [seq](const QJsonObject& r) { return r.value(QStringLiteral("seq")).toInt() == seq; });
}

bool CloudPeer::emitEvent(const QString& id, const QString& event, const QJsonArray& args, bool askAck)
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("emit")}, {QStringLiteral("id"), id},
        {QStringLiteral("event"), event}, {QStringLiteral("args"), args}, {QStringLiteral("ack"), askAck}}));
}

bool CloudPeer::emitRaw(const QString& id, const QString& payload)
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("emitRaw")}, {QStringLiteral("id"), id},
        {QStringLiteral("payload"), payload}}));
}

bool CloudPeer::closeConnection()
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("close")}}));
}

bool CloudPeer::dropConnection()
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("drop")}}));
}

bool CloudPeer::setTokenMode(TokenMode mode)
{
    return carriedOut(
        control({{QStringLiteral("op"), QStringLiteral("tokenMode")}, {QStringLiteral("mode"), modeName(mode)}}));
}

bool CloudPeer::setTokenMode(TokenMode mode, int requests)
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("tokenMode")},
                               {QStringLiteral("mode"), modeName(mode)},
                               {QStringLiteral("count"), requests}}));
}

bool CloudPeer::setToken(const QString& token)
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("token")}, {QStringLiteral("token"), token}}));
}

bool CloudPeer::setDataMode(DataMode mode, int requests)
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("dataMode")},
                               {QStringLiteral("mode"), modeName(mode)},
                               {QStringLiteral("count"), requests}}));
}

bool CloudPeer::setDripInterval(int ms)
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("dripInterval")}, {QStringLiteral("ms"), ms}}));
}

bool CloudPeer::requireToken(bool require)
{
    return carriedOut(
        control({{QStringLiteral("op"), QStringLiteral("requireToken")}, {QStringLiteral("require"), require}}));
}

bool CloudPeer::answerAuthentication(bool answer)
{
    return carriedOut(
        control({{QStringLiteral("op"), QStringLiteral("answerAuthentication")}, {QStringLiteral("answer"), answer}}));
}

bool CloudPeer::setDownloadMode(DownloadMode mode, const QStringList& names, const QString& location)
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("download")},
        {QStringLiteral("mode"), modeName(mode)}, {QStringLiteral("names"), QJsonArray::fromStringList(names)},
        {QStringLiteral("location"), location}}));
}

bool CloudPeer::setDigestText(const QString& text)
{
    return carriedOut(control({{QStringLiteral("op"), QStringLiteral("download")},
        {QStringLiteral("mode"), modeName(DownloadMode::good)}, {QStringLiteral("digest"), text}}));
}

QList<QJsonObject> CloudPeer::records() const
{
    QFile file(recordPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file ending in a line break splits into a trailing empty part, and a file with a
    // half-written tail ends in that tail. Either way the last part is dropped, and an empty file
    // gives no records. A line that is not a JSON object becomes an empty object.
    QList<QByteArray> lines = file.readAll().split('\n');
    // What follows the last line break is a line still being written.
    lines.removeLast();
    QList<QJsonObject> out;
    for (const QByteArray& line : lines)
        out.append(QJsonDocument::fromJson(line).object());
    return out;
}

QList<QJsonObject> CloudPeer::records(const QString& kind) const
{
    QList<QJsonObject> out;
    for (const QJsonObject& r : records()) {
        if (r.value(QStringLiteral("kind")).toString() == kind)
            out.append(r);
    }
    return out;
}

// A null match accepts any record of the kind. The first matching record in file order is
// returned, or an empty object if there is none.
QJsonObject CloudPeer::findRecord(const QString& kind, const Match& match) const
{
    for (const QJsonObject& r : records(kind)) {
        if (!match || match(r))
            return r;
    }
    return {};
}

QJsonObject CloudPeer::waitForRecord(const QString& kind, const Match& match, int limitMs) const
{
    QJsonObject found;
    // The file is searched again on each attempt until a record matches or limitMs passes. found
    // keeps the last attempt's result, empty if no record turned up.
    eventually([&] {
        found = findRecord(kind, match);
        return !found.isEmpty();
    }, limitMs);
    return found;
}

QJsonObject CloudPeer::waitForAck(const QString& id, int limitMs) const
{
    return waitForRecord(
        QStringLiteral("ack"), [&id](const QJsonObject& r) { return r.value(QStringLiteral("id")).toString() == id; },
        limitMs);
}

QJsonObject CloudPeer::command(const QString& event, const QJsonObject& argument, int limitMs)
{
    // Ids run command-1, command-2 and so on. The result is the first element of the ack's "args",
    // or an empty object if the emit failed or no ack came.
    const QString id = QStringLiteral("command-%1").arg(++m_commands);
    if (!emitEvent(id, event, {argument}))
        return {};
    return waitForAck(id, limitMs).value(QStringLiteral("args")).toArray().at(0).toObject();
}

QString CloudPeer::recordPath() const
{
    return m_folder.filePath(QStringLiteral("record.jsonl"));
}
