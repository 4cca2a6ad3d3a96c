#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The configuration file as a new controller installs it, read from the
// compiled-in resources (a test using it links controller_resources), and
// the same file with a few values changed.
class ShippedConfiguration
{
public:
    // Where the controller reads its configuration, as a board path.
    static QString boardPath();

    // The file's text; empty if the resources are not linked in.
    static QByteArray text();

    static QJsonObject object();

    // The shipped file with these keys set in its sections, as a file's text.
    static QByteArray with(const QJsonObject& settings, const QJsonObject& configuration = {},
                           const QJsonObject& diagnostics = {});
};
