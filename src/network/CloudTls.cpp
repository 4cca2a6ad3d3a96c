// The socket.io library names the bundle. Its header comes before any Qt
// header, whose "emit" keyword would hide the socket's emit().
#include "network/sio/sio_client.h"

#include "network/CloudTls.h"

#include "storage/LogCategories.h"
#include "storage/SystemRoot.h"

#include <QDebug>
#include <QSslCertificate>

QString CloudTls::caBundlePath()
{
    return SystemRoot::map(QString::fromLatin1(sio::client::system_ca_bundle));
}

QSslConfiguration CloudTls::configuration()
{
    const QString path = caBundlePath();
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    if (authorities.isEmpty())
        qCDebug(networkLog) << "CloudTls: no certificate authority could be read from" << path << "; every cloud request will fail";
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Setting the list also stops Qt from loading the system's roots on demand.
    tls.setCaCertificates(authorities);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return tls;
}
