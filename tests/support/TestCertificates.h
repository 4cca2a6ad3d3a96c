#pragma once

#include <string>

// Test certificates made with openssl in a scratch folder, and the system
// root whose CA bundle trusts only the first test CA.
struct TestCertificates
{
    std::string dir;
    std::string sysroot;
    std::string goodCert, goodKey;          // CA 1, localhost and 127.0.0.1
    std::string otherCaCert, otherCaKey;    // CA 2, localhost and 127.0.0.1
    std::string otherHostCert, otherHostKey; // CA 1, another host

    // Returns false when openssl fails.
    bool make();
    void remove() const;
};
