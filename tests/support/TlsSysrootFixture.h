#pragma once

#include "SysrootFixture.h"
#include "TestCertificates.h"

// A scratch system root whose CA bundle trusts only the suite's test CA, for
// tests of the clients that verify the cloud's certificates. The
// certificates are made once per test suite.
class TlsSysrootFixture : public SysrootFixture
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    void SetUp() override;

    static TestCertificates certs;
};
