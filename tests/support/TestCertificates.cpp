/*
 * Creates a throwaway certificate set for TLS tests in a fresh temporary folder, using the openssl
 * command line. It makes two self-signed CAs and three leaves: one for the local host signed by
 * the first CA, one for the local host signed by the second, and one for another host name signed
 * by the first. The first CA is also copied into a scratch system root as that root's CA bundle,
 * and remove() deletes the whole folder.
 */
#include "TestCertificates.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCertValidityDays = 2;
constexpr char kCaBundle[] = "/etc/ssl/certs/ca-certificates.crt";
// Peers are reached by name or by the loopback address.
constexpr char kLocalNames[] = "DNS:localhost,IP:127.0.0.1";

// Output is discarded; the result is true only when the shell reports exit status 0.
bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ecKey() { return " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "; }

bool makeCa(const std::string& dir, const std::string& name)
{
    // Produces both the private key and the self-signed certificate in one request, marked as a CA
    // that may sign certificates.
    return run("openssl req -x509" + ecKey() + "-keyout " + dir + "/" + name + ".key -out " + dir + "/" + name
        + ".pem -days " + std::to_string(kCertValidityDays) + " -subj /CN=" + name
        + " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
}

bool makeLeaf(const std::string& dir, const std::string& name, const std::string& ca, const std::string& host,
              const std::string& altNames)
{
    const std::string base = dir + "/" + name;
    // Writes the extensions file for the signing step, which marks the leaf as a non-CA server
    // certificate with the given alternative names.
    std::ofstream(base + ".ext") << "subjectAltName=" << altNames << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    return run("openssl req" + ecKey() + "-keyout " + base + ".key -out " + base + ".csr -subj /CN=" + host)
        && run("openssl x509 -req -in " + base + ".csr -CA " + dir + "/" + ca + ".pem -CAkey " + dir + "/" + ca
            + ".key -CAcreateserial -out " + base + ".pem -days " + std::to_string(kCertValidityDays) + " -extfile "
            + base + ".ext");
}

} // namespace

bool TestCertificates::make()
{
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the XXXXXX in place, so it is given a writable, NUL-terminated copy.
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/test-certs-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return false;
    dir = buf.data();
    sysroot = dir + "/root";
    goodCert = dir + "/good.pem";
    goodKey = dir + "/good.key";
    otherCaCert = dir + "/otherca.pem";
    otherCaKey = dir + "/otherca.key";
    otherHostCert = dir + "/otherhost.pem";
    otherHostKey = dir + "/otherhost.key";
    const std::string bundle = sysroot + kCaBundle;
    // Stops at the first failing step. The paths are set beforehand, so remove() can still clear a
    // partly built folder.
    return makeCa(dir, "ca1") && makeCa(dir, "ca2") && makeLeaf(dir, "good", "ca1", "localhost", kLocalNames)
        && makeLeaf(dir, "otherca", "ca2", "localhost", kLocalNames)
        && makeLeaf(dir, "otherhost", "ca1", "other.example", "DNS:other.example")
        && run("mkdir -p " + sysroot + "/etc/ssl/certs") && run("cp " + dir + "/ca1.pem " + bundle);
}

void TestCertificates::remove() const
{
    // The check skips a make() whose folder was never created.
    if (!dir.empty())
        run("rm -rf " + dir);
}
