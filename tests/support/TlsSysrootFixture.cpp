/*
 * Builds the suite's test certificates once and, before each test, copies the CA bundle from their
 * system root to the same path in the fixture's scratch root.
 */
#include "TlsSysrootFixture.h"

#include <QFile>

TestCertificates TlsSysrootFixture::certs;

namespace {

const QString caBundle = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

}  // namespace

void TlsSysrootFixture::SetUpTestSuite()
{
    ASSERT_TRUE(certs.make()) << "openssl failed";
}

void TlsSysrootFixture::TearDownTestSuite()
{
    certs.remove();
}

void TlsSysrootFixture::SetUp()
{
    SysrootFixture::SetUp();
    QFile bundle(QString::fromStdString(certs.sysroot) + caBundle);
    ASSERT_TRUE(bundle.open(QIODevice::ReadOnly));
    writeFile(caBundle, bundle.readAll());
}
