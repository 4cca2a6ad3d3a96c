#pragma once

#include "constants/NetworkConstants.h"
#include "network/CommandQueue.h"
#include "network/sio/sio_message.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class KilnService;

namespace sio {
class client;
class socket;

// The JSON text of an object, array or string message; empty for any other
// kind and for an empty handle. Always true.
bool convertMessageToJson(const message::ptr& message, QByteArray& json);
} // namespace sio

// The controller's command channel to the cloud: a socket.io connection over
// a verified TLS websocket. Each opening sends "authentication" with the
// token and UID last set; once the cloud answers "authentication_success"
// every command event goes to the remote command service and its reply comes
// back as the acknowledgement, with the controller UID. Commands before that
// answer are refused with 400; "authentication_failed" closes the channel
// until the next connect(), since the token is of no more use.
//
// The wire is UTF-8 both ways. The token never reaches a log: the library
// logs no frames and this class writes neither it nor any command's content.
//
// A connection that drops is reopened by the library after 1 s, 1.5 s,
// 2.25 s ... at most 5 s apart. A normal close is followed by the same
// growing delays, counted afresh after each accepted authentication, so a
// cloud that closes every connection before accepting it is not stormed.
//
// Library callbacks run on the library's I/O thread. Commands do not: each
// one that arrives is queued for the "Command Thread", which handles them
// one at a time in arrival order and sends each acknowledgement when its
// handler is done, so that a slow command (a schedule's durable write, the
// log archive) never holds up the pings or the channel. At most
// commandQueueCapacity commands wait; one that arrives while the queue is
// full is refused at once with 503, which the cloud may retry. The object
// itself belongs to the thread that created it, whose event loop runs the
// delayed reconnection.
class SocketIOClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int firstReconnectDelayMs = 1000;
    static constexpr int greatestReconnectDelayMs = 5000;
    static constexpr double reconnectDelayGrowth = 1.5;
    // Room for a burst of the cloud's commands; what waits beyond it is
    // refused rather than held, so a flood cannot take the memory.
    static constexpr std::size_t commandQueueCapacity = 32;

    // The service is not owned. Reads the cloud's socket.io address from the
    // installation file; connects nothing.
    explicit SocketIOClient(KilnService* service, QObject* parent = nullptr);
    ~SocketIOClient() override;

    // Thread-safe; used by the next "authentication" and acknowledgements.
    void setUid(const QString& uid);
    void setAuthToken(const QString& token);

    // Thread-safe. Opens the channel unless it is open or opening; without
    // an address in the installation file the cloud link stays off.
    void connect();

    // Lets the command that runs end and refuses every later one at once
    // with 503, the connection staying as it is: the owner stops the
    // commands while what they work on still exists. Blocks until the
    // running command has ended; not to be called from a command.
    void stopCommands();

signals:
    void authenticationFailed(QString errorString);
    void connectionEstablished();
    void connectionClosed();
    // Emitted on the I/O thread after a normal close; reaches the slot queued.
    void reconnectManuallyRequested();

public slots:
    // Connects again after the next delay of the growing series.
    void onReconnectManuallyRequested();

private:
    using Handler = void (SocketIOClient::*)(const sio::message::ptr&, sio::message::list&);
    // The library's sio::socket::ack_sender, whose header cannot come here:
    // its emit() clashes with Qt's keyword in the files that include this.
    using AckSender = std::function<void(const sio::message::list&)>;
    using FieldOperation = void (KilnService::*)(const QString&, const QString&, QByteArray&, NetworkConstants::TStatusCode&);
    using BodyOperation = void (KilnService::*)(const QByteArray&, QByteArray&, NetworkConstants::TStatusCode&);

    // Library callbacks, on the I/O thread.
    void onConnected(const std::string& nsp);
    void onConnectionClosed();
    void onReconnecting();
    void onConnectionFailed();
    void bindEvents();
    void sendAuthentication();
    void onAuthenticationSucceeded();
    void onAuthenticationRefused();

    // Command handlers: the event's first argument (empty when none) and the
    // acknowledgement to fill.
    void onGetFiringLogs(const sio::message::ptr& argument, sio::message::list& ack);
    void onDeleteFiringLogs(const sio::message::ptr& argument, sio::message::list& ack);
    void onDeleteErrorLogs(const sio::message::ptr& argument, sio::message::list& ack);
    void onDeleteDiagnosticValues(const sio::message::ptr& argument, sio::message::list& ack);
    void onDeleteSchedule(const sio::message::ptr& argument, sio::message::list& ack);
    void onCreateNewSchedule(const sio::message::ptr& argument, sio::message::list& ack);
    void onSkipScheduleStep(const sio::message::ptr& argument, sio::message::list& ack);
    void onAbortScheduleFiring(const sio::message::ptr& argument, sio::message::list& ack);
    void onStartScheduleFiring(const sio::message::ptr& argument, sio::message::list& ack);
    void onGetOffloadLogs(const sio::message::ptr& argument, sio::message::list& ack);
    void onUpdateScheduleFiring(const sio::message::ptr& argument, sio::message::list& ack);
    void onPutKilnSettings(const sio::message::ptr& argument, sio::message::list& ack);
    void onPutKilnConfigurations(const sio::message::ptr& argument, sio::message::list& ack);

    // On the I/O thread: queues a command, or refuses it at once when the
    // channel is not authenticated or the queue is full.
    void takeCommand(Handler handler, const sio::message::ptr& argument, const AckSender& ack);
    void runCommand(Handler handler, const sio::message::ptr& argument, const AckSender& ack);
    void refuseAtOnce(const QString& error, NetworkConstants::TStatusCode status, const AckSender& ack);

    void handleFields(FieldOperation operation, const char* second, const sio::message::ptr& argument, sio::message::list& ack);
    void handleBody(BodyOperation operation, const sio::message::ptr& argument, sio::message::list& ack);
    // The reply with "uid" added (and the archive as "logs" when given); a
    // reply that is not a JSON object becomes a 502 error.
    void acknowledge(const QByteArray& reply, NetworkConstants::TStatusCode status, sio::message::list& ack,
                     const std::shared_ptr<const std::string>& archive = {});
    void refuse(const QString& error, NetworkConstants::TStatusCode status, sio::message::list& ack);

    static QString textField(const sio::message::ptr& argument, const char* name);
    // An object message of the reply object; an empty handle when the reply
    // is not a JSON object.
    static sio::message::ptr convertJsonToMessage(const QByteArray& reply);
    static sio::message::ptr createMessageObject(const QJsonObject& object);
    static sio::message::ptr createMessageArray(const QJsonArray& array);
    static sio::message::ptr createMessage(const QJsonValue& value);
    static bool isInt(const QJsonValue& value);

    QString uid() const;
    QString token() const;
    int takeCloseDelay();

    KilnService* const service;
    QString serverUrl;
    QTimer reconnectTimer;

    mutable std::mutex textMutex;
    QString uidText;
    QString tokenText;

    std::atomic<bool> authenticated{false};
    std::atomic<bool> refused{false};
    std::atomic<bool> closing{false};
    std::atomic<int> closeDelayMs{firstReconnectDelayMs};

    // Stopped before the client goes: a job may still answer through it.
    CommandQueue commands{commandQueueCapacity};
    // Touched on the I/O thread only.
    std::shared_ptr<sio::socket> socket;
    // Last, so that it is gone, with its I/O thread, before anything above.
    std::unique_ptr<sio::client> client;
};
