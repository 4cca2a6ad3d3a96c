#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// Cloud endpoint paths and header names. The cloud's socket.io address,
// REST base address and API key are values of the installation, not
// constants: they are read from the installation file (InstallationSettings)
// so that no secret lives in the source.
namespace NetworkConstants {

const QString accessTokenEndpoint = QStringLiteral("/auth/accessToken");
const QByteArray authorizationKey = QByteArrayLiteral("Authorization");
const QString saveServerToControllerAuthTokenEndpoint = QStringLiteral("/auth/saveControllerAccessToken");
const QString deviceKilnDataEndpoint = QStringLiteral("/devices/kilns/data");
const QString deviceScheduleDataEndpoint = QStringLiteral("/devices/schedules/data");
const QString deviceSchedulesEndpoint = QStringLiteral("/devices/schedules");
const QString deviceConfigDataEndpoint = QStringLiteral("/devices/configuration/data");
const QString deviceSettingsDataEndpoint = QStringLiteral("/devices/settings/data");
const QString deviceDiagnosticsDataEndpoint = QStringLiteral("/devices/diagnostics/data");
const QString deviceLogsDataEndpoint = QStringLiteral("/devices/logs/data");
const QString devicePushNotificationEndpoint = QStringLiteral("/devices/pushNotification");

// Members of the schedule JSON the cloud sends and receives (dataMgr).
const QString scheduleTitleKey = QStringLiteral("scheduleTitle");
const QString stepsKey = QStringLiteral("steps");
const QString stepNumberKey = QStringLiteral("stepNumber");
const QString rampRateKey = QStringLiteral("rampRate");
const QString setpointKey = QStringLiteral("setpoint");
const QString holdTimeKey = QStringLiteral("holdTime");
const QString setpointAlertEnableKey = QStringLiteral("setpointAlertEnable");
const QString holdTimeAlertEnableKey = QStringLiteral("holdTimeAlertEnable");
const QString aux1EnableKey = QStringLiteral("aux1Enable");
const QString aux2EnableKey = QStringLiteral("aux2Enable");

// Status of a remote command's reply, as HTTP status numbers.
enum TStatusCode {
    statusOk = 200,
    statusBadRequest = 400,
    statusNotFound = 404,
    statusExpectationFailed = 417,
    statusBadGateway = 502,
    // Not carried out: the channel's command queue was full. The cloud may
    // send the command again.
    statusServiceUnavailable = 503
};

}  // namespace NetworkConstants

Q_DECLARE_METATYPE(NetworkConstants::TStatusCode)
