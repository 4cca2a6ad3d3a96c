// Built with QT_NO_EMIT: Qt's "emit" keyword would hide the socket's emit().
#include "network/SocketIOClient.h"

#include "network/CloudTls.h"
#include "network/KilnService.h"
#include "network/sio/sio_client.h"
#include "network/sio/sio_packet.h"
#include "storage/InstallationSettings.h"
#include "storage/LogCategories.h"
#include "storage/ThreadPriority.h"

#include <QDebug>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

using namespace NetworkConstants;

// Member names shared by command arguments and acknowledgements; "uid" is both read from commands
// and written into every acknowledgement.
constexpr char uidField[] = "uid";
constexpr char titleField[] = "title";
constexpr char scheduleTitleField[] = "scheduleTitle";
constexpr char logsMember[] = "logs";
constexpr char errorMember[] = "error";
constexpr char errorCodeMember[] = "errorCode";

// Texts of the refusals sent as acknowledgements; unknownReason is reported for a refused
// authentication in place of any text from the cloud.
const QString unknownReason = QStringLiteral("Unknown reason");
const QString notAuthenticated = QStringLiteral("The channel is not authenticated");
const QString replyNotBuilt = QStringLiteral("The reply could not be built");
const QString commandsBusy = QStringLiteral("The controller is busy with earlier commands; send the command again later");
const QString commandUnreadable = QStringLiteral("The command could not be read: its JSON is invalid, nested too deeply or holds a number out of range");

// The library's strings are UTF-8, so every QString passed to it is converted here.
std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

bool sio::convertMessageToJson(const message::ptr& message, QByteArray& json)
{
    // Cleared first, so an empty handle or a number, boolean, null or binary message leaves json
    // empty.
    json.clear();
    if (!message)
        return true;
    switch (message->get_flag()) {
    case message::flag_object:
    case message::flag_array:
    case message::flag_string:
        json = QByteArray::fromStdString(json::write(message, nullptr));
        break;
    default:
        break;
    }
    return true;
}

// The address is read once here; a changed installation file takes effect only in a new client.
SocketIOClient::SocketIOClient(KilnService* service, QObject* parent)
    : QObject(parent)
    , service(service)
    , serverUrl(InstallationSettings::load().cloudSocketUrl)
    , reconnectTimer(this)
    , client(new sio::client())
{
    reconnectTimer.setObjectName(QStringLiteral("reconnectTimer"));
    reconnectTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early, sooner than the delay promises.
    reconnectTimer.setTimerType(Qt::PreciseTimer);
    // The timer lives on this object's thread, so the delayed connect() runs there.
    QObject::connect(&reconnectTimer, &QTimer::timeout, this, &SocketIOClient::connect);

    client->set_ca_bundle(utf8(CloudTls::caBundlePath()));
    // These bound the library's own reconnection after a drop; takeCloseDelay applies the same
    // limits to normal closes.
    client->set_reconnect_delay(firstReconnectDelayMs);
    client->set_reconnect_delay_max(greatestReconnectDelayMs);
    // The library's I/O thread inherits the priority of whichever thread
    // connects (the Network Thread, or this one for a reconnection); each
    // opened channel puts it below the engine's threads before any command.
    const int backgroundNice = ThreadPriority::backgroundNice();
    client->set_socket_open_listener([this, backgroundNice](const std::string& nsp) {
        ThreadPriority::setCurrentNice(backgroundNice, QStringLiteral("socket.io I/O thread"));
        onConnected(nsp);
    });
    // The close reason is not used; whether to reconnect depends only on refused and closing.
    client->set_close_listener([this](sio::client::close_reason) { onConnectionClosed(); });
    client->set_reconnecting_listener([this] { onReconnecting(); });
    client->set_fail_listener([this] { onConnectionFailed(); });
    // Emitted from the I/O thread, so the automatic connection queues it to this object's thread,
    // where reconnectTimer may be started.
    QObject::connect(this, &SocketIOClient::reconnectManuallyRequested, this, &SocketIOClient::onReconnectManuallyRequested);
}

SocketIOClient::~SocketIOClient()
{
    // No signal may leave the I/O thread for an object being destroyed, and
    // no command may arrive once the queue has stopped.
    closing = true;
    // closing is set first, so the close callback emits nothing toward this object while it is
    // destroyed.
    client->sync_close();
    stopCommands();
}

void SocketIOClient::stopCommands()
{
    commands.stop();
}

void SocketIOClient::setUid(const QString& uid)
{
    // The owner's thread sets these while the I/O thread and the Command Thread read them, so each
    // access holds textMutex.
    std::lock_guard<std::mutex> lock(textMutex);
    uidText = uid;
}

void SocketIOClient::setAuthToken(const QString& token)
{
    std::lock_guard<std::mutex> lock(textMutex);
    tokenText = token;
}

QString SocketIOClient::uid() const
{
    std::lock_guard<std::mutex> lock(textMutex);
    return uidText;
}

QString SocketIOClient::token() const
{
    std::lock_guard<std::mutex> lock(textMutex);
    return tokenText;
}

void SocketIOClient::connect()
{
    // An empty address keeps the link off; connect() then does nothing.
    if (serverUrl.isEmpty())
        return;
    qCDebug(networkLog) << "SIO Connect";
    // Cleared so that a close after this attempt is followed by a delayed reconnection again.
    refused = false;
    client->connect(utf8(serverUrl));
}

void SocketIOClient::onReconnectManuallyRequested()
{
    // start() restarts a running timer, so a second close before it fires replaces the first delay
    // with the next larger one.
    reconnectTimer.start(takeCloseDelay());
}

// The delay for this close, and the next one's grown from it.
int SocketIOClient::takeCloseDelay()
{
    // compare_exchange_weak reloads delay when another thread changed it, so concurrent callers
    // each take a different step. The series runs 1000, 1500, 2250, 3375, then 5062 capped to
    // 5000, and stays at 5000.
    int delay = closeDelayMs.load();
    int next = 0;
    do {
        next = std::min(greatestReconnectDelayMs, int(delay * reconnectDelayGrowth));
    } while (!closeDelayMs.compare_exchange_weak(delay, next));
    return delay;
}

// ------------------------------------------------- library callbacks

void SocketIOClient::onConnected(const std::string& nsp)
{
    qCDebug(networkLog).noquote() << QStringLiteral("SocketIOClient: Connect server response: ") + QString::fromStdString(nsp);
    // Until "authentication_success", commands that arrive on the new channel are refused with
    // 400.
    authenticated = false;
    // The default namespace; the stored socket is used only on the I/O thread.
    socket = client->socket("");
    // The listeners are bound before authentication is sent, so the cloud's answer finds them.
    bindEvents();
    sendAuthentication();
}

void SocketIOClient::sendAuthentication()
{
    sio::message::ptr argument = sio::object_message::create();
    argument->get_map()["token"] = sio::string_message::create(utf8(token()));
    argument->get_map()[uidField] = sio::string_message::create(utf8(uid()));
    // The token and UID are read under the mutex at the moment of sending, so the latest values
    // set are used.
    socket->emit("authentication", sio::message::list(argument));
}

void SocketIOClient::onConnectionClosed()
{
    authenticated = false;
    if (closing)
        return;
    Q_EMIT connectionClosed();
    // After a refused authentication only an explicit connect() opens the channel again; any other
    // close reconnects after the next growing delay.
    if (!refused)
        Q_EMIT reconnectManuallyRequested();
}

void SocketIOClient::onReconnecting()
{
    authenticated = false;
    qCDebug(networkLog) << "Reconnecting";
}

// With unlimited attempts the library never gives up.
void SocketIOClient::onConnectionFailed() {}

void SocketIOClient::onAuthenticationSucceeded()
{
    // The delay series restarts only here, so closes before an accepted authentication keep
    // lengthening it.
    closeDelayMs = firstReconnectDelayMs;
    authenticated = true;
    Q_EMIT connectionEstablished();
}

// The cloud's reason is not trusted into the log; the connectivity manager
// gets a new token and connects again.
void SocketIOClient::onAuthenticationRefused()
{
    authenticated = false;
    // Set before close(), so the close callback does not request a reconnection.
    refused = true;
    Q_EMIT authenticationFailed(unknownReason);
    client->close();
}

// ------------------------------------------------- events

void SocketIOClient::bindEvents()
{
    using Listener = sio::socket::event_listener_aux;
    // Adapts a member without arguments to the library's listener, ignoring the event name,
    // message, flag and acknowledgement list.
    const auto answer = [this](void (SocketIOClient::*callback)()) -> Listener {
        return [this, callback](const std::string&, const sio::message::ptr&, bool, sio::message::list&) { (this->*callback)(); };
    };
    socket->on("authentication_success", answer(&SocketIOClient::onAuthenticationSucceeded));
    socket->on("authentication_failed", answer(&SocketIOClient::onAuthenticationRefused));
    // "event" gets a listener that does nothing.
    socket->on("event", [](const std::string&, const sio::message::ptr&, bool, sio::message::list&) {});
    // An unreadable command is refused on the I/O thread with 400, without the authentication
    // check and without waiting in the queue.
    socket->on_unreadable([this](sio::message::list& ack) { refuse(commandUnreadable, statusBadRequest, ack); });

    // Each event name maps to its handler; an event not listed here gets no command listener.
    const std::pair<const char*, Handler> commandTable[] = {
        {"get.firingLogs", &SocketIOClient::onGetFiringLogs},
        {"delete.firingLogs", &SocketIOClient::onDeleteFiringLogs},
        {"delete.errorLogs", &SocketIOClient::onDeleteErrorLogs},
        {"delete.diagnostics", &SocketIOClient::onDeleteDiagnosticValues},
        {"delete.schedules", &SocketIOClient::onDeleteSchedule},
        {"post.schedules", &SocketIOClient::onCreateNewSchedule},
        {"post.schedules.skipStep", &SocketIOClient::onSkipScheduleStep},
        {"post.schedules.abort", &SocketIOClient::onAbortScheduleFiring},
        {"post.schedules.firing", &SocketIOClient::onStartScheduleFiring},
        {"get.offloadLogs", &SocketIOClient::onGetOffloadLogs},
        {"put.schedules", &SocketIOClient::onUpdateScheduleFiring},
        {"put.settings", &SocketIOClient::onPutKilnSettings},
        {"put.configurations", &SocketIOClient::onPutKilnConfigurations},
    };
    for (const auto& command : commandTable) {
        const Handler handler = command.second;
        // Each listener captures its own handler and passes the library's acknowledgement sender
        // on as an AckSender.
        socket->on(command.first,
                   [this, handler](const std::string&, const sio::message::ptr& argument,
                                   const sio::socket::ack_sender& ack) { takeCommand(handler, argument, ack); });
    }
}

void SocketIOClient::takeCommand(Handler handler, const sio::message::ptr& argument, const AckSender& ack)
{
    // Read on the I/O thread, where the authentication callbacks set it.
    if (!authenticated) {
        refuseAtOnce(notAuthenticated, statusBadRequest, ack);
        return;
    }
    // The job holds the argument handle and a copy of the sender until it runs on the Command
    // Thread. offer() fails when the queue already holds commandQueueCapacity commands or has been
    // stopped, and the command is then refused with 503.
    if (!commands.offer([this, handler, argument, ack] { runCommand(handler, argument, ack); }))
        refuseAtOnce(commandsBusy, statusServiceUnavailable, ack);
}

void SocketIOClient::runCommand(Handler handler, const sio::message::ptr& argument, const AckSender& ack)
{
    // Runs on the Command Thread: the handler fills the answer, then the acknowledgement goes out
    // from there.
    sio::message::list answer;
    (this->*handler)(argument, answer);
    // An empty sender sends nothing back; the handler has still run.
    if (ack)
        ack(answer);
}

void SocketIOClient::refuseAtOnce(const QString& error, TStatusCode status, const AckSender& ack)
{
    sio::message::list answer;
    refuse(error, status, answer);
    if (ack)
        ack(answer);
}

// Uses the "uid" and "title" members of the argument.
void SocketIOClient::onGetFiringLogs(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleFields(&KilnService::getFiringLogs, titleField, argument, ack);
}

void SocketIOClient::onDeleteFiringLogs(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleFields(&KilnService::deleteFiringLogs, titleField, argument, ack);
}

void SocketIOClient::onDeleteErrorLogs(const sio::message::ptr& argument, sio::message::list& ack)
{
    // 400 stays the status unless the service sets another.
    QByteArray reply;
    TStatusCode status = statusBadRequest;
    service->deleteErrorLogs(textField(argument, uidField), reply, status);
    acknowledge(reply, status, ack);
}

void SocketIOClient::onDeleteDiagnosticValues(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleBody(&KilnService::deleteDiagnosticValues, argument, ack);
}

void SocketIOClient::onDeleteSchedule(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleFields(&KilnService::deleteSchedule, scheduleTitleField, argument, ack);
}

void SocketIOClient::onCreateNewSchedule(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleBody(&KilnService::createNewSchedule, argument, ack);
}

void SocketIOClient::onSkipScheduleStep(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleBody(&KilnService::skipScheduleStep, argument, ack);
}

void SocketIOClient::onAbortScheduleFiring(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleBody(&KilnService::abortScheduleFiring, argument, ack);
}

void SocketIOClient::onStartScheduleFiring(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleBody(&KilnService::startScheduleFiring, argument, ack);
}

// Holds up the commands behind it while the archive is built.
void SocketIOClient::onGetOffloadLogs(const sio::message::ptr& argument, sio::message::list& ack)
{
    QByteArray reply;
    TStatusCode status = statusBadRequest;
    std::shared_ptr<const std::string> archive;
    service->getOffloadLogsZipBinaryData(textField(argument, uidField), archive, reply, status);
    // The archive is attached only to a successful reply.
    acknowledge(reply, status, ack, status == statusOk ? archive : nullptr);
}

void SocketIOClient::onUpdateScheduleFiring(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleBody(&KilnService::updateScheduleFiring, argument, ack);
}

void SocketIOClient::onPutKilnSettings(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleBody(&KilnService::putKilnSettings, argument, ack);
}

void SocketIOClient::onPutKilnConfigurations(const sio::message::ptr& argument, sio::message::list& ack)
{
    handleBody(&KilnService::putKilnConfigurations, argument, ack);
}

// second names the argument member passed as the operation's second text.
void SocketIOClient::handleFields(FieldOperation operation, const char* second, const sio::message::ptr& argument,
                                  sio::message::list& ack)
{
    QByteArray reply;
    TStatusCode status = statusBadRequest;
    (service->*operation)(textField(argument, uidField), textField(argument, second), reply, status);
    acknowledge(reply, status, ack);
}

void SocketIOClient::handleBody(BodyOperation operation, const sio::message::ptr& argument, sio::message::list& ack)
{
    QByteArray body;
    // The body is empty when the argument is absent or not an object, array or string; the service
    // then decides the status.
    sio::convertMessageToJson(argument, body);
    QByteArray reply;
    TStatusCode status = statusBadRequest;
    (service->*operation)(body, reply, status);
    acknowledge(reply, status, ack);
}

// A member that is absent or not a string reads as empty text.
QString SocketIOClient::textField(const sio::message::ptr& argument, const char* name)
{
    // An absent argument or one that is not an object gives empty text for every field.
    if (!argument || argument->get_flag() != sio::message::flag_object)
        return {};
    const auto& members = argument->get_map();
    const auto member = members.find(name);
    if (member == members.end() || !member->second || member->second->get_flag() != sio::message::flag_string)
        return {};
    return QString::fromStdString(member->second->get_string());
}

// ------------------------------------------------- acknowledgements

void SocketIOClient::acknowledge(const QByteArray& reply, TStatusCode status, sio::message::list& ack,
                                 const std::shared_ptr<const std::string>& archive)
{
    // A reply that is not a JSON object replaces the service's answer with a 502 refusal; the
    // service's status is then dropped.
    sio::message::ptr object = convertJsonToMessage(reply);
    if (!object) {
        refuse(replyNotBuilt, statusBadGateway, ack);
        return;
    }
    // Written last, so it replaces any "uid" member the service put in its reply.
    object->get_map()[uidField] = sio::string_message::create(utf8(uid()));
    if (archive && status == statusOk)
        object->get_map()[logsMember] = sio::binary_message::create(archive);
    ack.push(object);
}

void SocketIOClient::refuse(const QString& error, TStatusCode status, sio::message::list& ack)
{
    // The refusal has the form {"error": text, "errorCode": status, "uid": controller UID}.
    sio::message::ptr object = createMessageObject({{QLatin1String(errorMember), error},
                                                    {QLatin1String(errorCodeMember), int(status)}});
    object->get_map()[uidField] = sio::string_message::create(utf8(uid()));
    ack.push(object);
}

sio::message::ptr SocketIOClient::convertJsonToMessage(const QByteArray& reply)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    // A parse error, or valid JSON that is not an object such as "[]" or "null", gives an empty
    // handle.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return createMessageObject(document.object());
}

sio::message::ptr SocketIOClient::createMessageObject(const QJsonObject& object)
{
    sio::message::ptr message = sio::object_message::create();
    // QJsonObject keeps its members sorted by key, so the message's members are built in that
    // order.
    for (auto member = object.begin(); member != object.end(); ++member)
        message->get_map()[utf8(member.key())] = createMessage(member.value());
    return message;
}

sio::message::ptr SocketIOClient::createMessageArray(const QJsonArray& array)
{
    sio::message::ptr message = sio::array_message::create();
    for (const QJsonValue& element : array)
        message->get_vector().push_back(createMessage(element));
    return message;
}

sio::message::ptr SocketIOClient::createMessage(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return sio::bool_message::create(value.toBool());
    case QJsonValue::Double:
        // 4.0 becomes the integer 4; 4.5, and 3e9 beyond 32 bits, stay doubles.
        if (isInt(value))
            return sio::int_message::create(int64_t(value.toDouble()));
        return sio::double_message::create(value.toDouble());
    case QJsonValue::String:
        return sio::string_message::create(utf8(value.toString()));
    case QJsonValue::Array:
        return createMessageArray(value.toArray());
    case QJsonValue::Object:
        return createMessageObject(value.toObject());
    default:
        // Null and undefined values become null messages.
        return sio::null_message::create();
    }
}

// Whole numbers within 32 bits go as integers, so 4.0 reaches the cloud as 4.
bool SocketIOClient::isInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // NaN and infinities fail these comparisons, so they stay doubles.
    return number >= -2147483648.0 && number <= 2147483647.0 && number == std::floor(number);
}
