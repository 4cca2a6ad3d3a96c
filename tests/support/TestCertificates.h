#pragma once

#include <string>
#include <vector>

// Test certificates made with openssl in a scratch folder, and the system
// root whose CA bundle trusts only the first test CA.
struct TestCertificates
{
    std::string dir;
    std::string sysroot;
    std::string goodCert, goodKey;          // CA 1, localhost and 127.0.0.1
    std::string otherCaCert, otherCaKey;    // CA 2, localhost and 127.0.0.1
    std::string otherHostCert, otherHostKey; // CA 1, another host

    // A server certificate and key that a client trusting only CA 1 for
    // localhost must refuse.
    struct Untrusted
    {
        const char* name;
        std::string cert;
        std::string key;
    };
    // Of another CA, and of CA 1 for another host.
    std::vector<Untrusted> untrusted() const
    {
        return {{"certificate of another CA", otherCaCert, otherCaKey},
                {"certificate of the CA for another host", otherHostCert, otherHostKey}};
    }

    // Returns false when openssl fails.
    bool make();
    void remove() const;
};
