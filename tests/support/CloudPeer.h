#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The cloud stand-in (tools/cloud-peer) run as a child process on 127.0.0.1:
// its HTTPS REST interface and its socket.io command channel on one port.
// A test drives it with control lines and reads back its record of every
// request, connection, authentication and acknowledgement; binary parts of
// acknowledgements are saved as files in the record's folder.
class CloudPeer
{
    Q_GADGET

public:
    static constexpr int startMs = 10000;
    static constexpr int replyMs = 10000;

    struct Options
    {
        QString cert;
        QString key;
        QString apiKey;
        QString token; // handed out by the token endpoint and expected back
        int port = 0;  // 0: any free port
        int pingIntervalMs = 25000;
        int pingTimeoutMs = 20000;
        // The download server: the folder it lists and serves, and the
        // account its Basic authentication accepts.
        QString updateDir;
        QString updateUser;
        QString updatePassword;
    };

    // The peer's modes (see tools/cloud-peer/server.js), each sent to it
    // under its name as spelt here.
    // How the download server answers.
    enum class DownloadMode { good, wrongDigest, missingFile, hostileNames, redirect, drip };
    Q_ENUM(DownloadMode)

    // What the token endpoint answers a request with the right API key.
    enum class TokenMode { good, emptyObject, notJson, unauthorized, numberToken, crlfToken, huge, endless, drip };
    Q_ENUM(TokenMode)
    // What the data endpoints answer: {} or a hostile body.
    enum class DataMode { good, huge, endless, drip };
    Q_ENUM(DataMode)

    using Match = std::function<bool(const QJsonObject&)>;

    ~CloudPeer();

    // Starts the peer and waits until it listens; false on failure.
    bool start(const Options& options);
    // Orderly end: the peer leaves when its standard input closes.
    void stop();

    int port() const { return m_port; }
    QString restBaseUrl() const; // https://localhost:<port>/api, as the installation gives it
    QString socketUrl() const;   // wss://localhost:<port>
    QString updateFolderUrl(const QString& host = QStringLiteral("localhost")) const; // https://<host>:<port>/softwareupdate/Varnel/
    QString folder() const { return m_folder.path(); }

    // Sends one control line (see tools/cloud-peer/server.js) and waits for
    // the peer to have carried it out; its control record, empty if none came.
    QJsonObject control(QJsonObject command);

    // Each true when the peer carried the command out.
    bool emitEvent(const QString& id, const QString& event, const QJsonArray& args, bool askAck = true);
    // An event packet with an acknowledgement id whose payload is this text
    // as it is, readable JSON or not.
    bool emitRaw(const QString& id, const QString& payload);
    bool closeConnection();
    bool dropConnection();
    bool setTokenMode(TokenMode mode);
    // The mode for the next `requests` token requests only, then good again.
    bool setTokenMode(TokenMode mode, int requests);
    bool setToken(const QString& token);
    // The mode for the next `requests` data requests only, then good again.
    bool setDataMode(DataMode mode, int requests);
    // The pause between two bytes of a dripping body.
    bool setDripInterval(int ms);
    bool answerAuthentication(bool answer);
    // Data requests without the current token answer 401 while required.
    bool requireToken(bool require);
    // names: the files answered 404, or the names listed instead of the
    // folder's; location: the folder a redirect points to.
    bool setDownloadMode(DownloadMode mode, const QStringList& names = {}, const QString& location = {});
    // Good downloads, with "md5" answering this text.
    bool setDigestText(const QString& text);

    // Every whole record written so far, in order; only those of one kind.
    QList<QJsonObject> records() const;
    QList<QJsonObject> records(const QString& kind) const;
    // The first record of the kind that matches, waiting for it; empty if
    // none came in time.
    QJsonObject waitForRecord(const QString& kind, const Match& match = {}, int limitMs = replyMs) const;
    // The acknowledgement of the event emitted with this id.
    QJsonObject waitForAck(const QString& id, int limitMs = replyMs) const;
    // Emits a command with one argument, as the cloud does, and returns the
    // first argument of its acknowledgement; empty if none came in time.
    QJsonObject command(const QString& event, const QJsonObject& argument, int limitMs = replyMs);

private:
    QString recordPath() const;
    QJsonObject findRecord(const QString& kind, const Match& match) const;

    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    int m_nextSeq = 0;
    int m_commands = 0;
};
