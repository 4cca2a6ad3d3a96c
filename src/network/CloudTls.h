#pragma once

#include <QSslConfiguration>
#include <QString>

// The cloud link's TLS trust: only the certificate authorities of the
// system's CA bundle (under the system root when one is set), the same file
// the socket.io channel verifies its peer against. No other store is
// consulted, so a bundle that cannot be read makes every request fail
// rather than trust something else.
class CloudTls
{
public:
    // The CA bundle as a path of this machine.
    static QString caBundlePath();

    // A client configuration that verifies the peer against that bundle
    // alone; read from the file at each call.
    static QSslConfiguration configuration();
};
