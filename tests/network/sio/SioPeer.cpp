#include "SioPeer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCertValidityDays = 2;
constexpr char kCaBundle[] = "/etc/ssl/certs/ca-certificates.crt";

bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ecKey() { return " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "; }

bool makeCa(const std::string& dir, const std::string& name)
{
    return run("openssl req -x509" + ecKey() + "-keyout " + dir + "/" + name + ".key -out " + dir + "/" + name
        + ".pem -days " + std::to_string(kCertValidityDays) + " -subj /CN=" + name
        + " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
}

bool makeLeaf(const std::string& dir, const std::string& name, const std::string& ca, const std::string& host)
{
    const std::string base = dir + "/" + name;
    std::ofstream(base + ".ext") << "subjectAltName=DNS:" << host << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    return run("openssl req" + ecKey() + "-keyout " + base + ".key -out " + base + ".csr -subj /CN=" + host)
        && run("openssl x509 -req -in " + base + ".csr -CA " + dir + "/" + ca + ".pem -CAkey " + dir + "/" + ca
            + ".key -CAcreateserial -out " + base + ".pem -days " + std::to_string(kCertValidityDays) + " -extfile "
            + base + ".ext");
}

} // namespace

bool TestCertificates::make()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/sio-certs-XXXXXX";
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
    return makeCa(dir, "ca1") && makeCa(dir, "ca2") && makeLeaf(dir, "good", "ca1", "localhost")
        && makeLeaf(dir, "otherca", "ca2", "localhost") && makeLeaf(dir, "otherhost", "ca1", "other.example")
        && run("mkdir -p " + sysroot + "/etc/ssl/certs") && run("cp " + dir + "/ca1.pem " + bundle);
}

void TestCertificates::remove() const
{
    if (!dir.empty())
        run("rm -rf " + dir);
}

bool SioPeer::start(const Options& options)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const std::vector<std::string> args = {"node", SIO_PEER_SCRIPT, "--cert", options.cert, "--key", options.key,
        "--port", std::to_string(options.port), "--ping-interval", std::to_string(options.pingIntervalMs),
        "--ping-timeout", std::to_string(options.pingTimeoutMs)};
    m_pid = fork();
    if (m_pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp("node", argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    FILE* out = fdopen(pipeFds[0], "r");
    char line[128] = {};
    const bool listening = out && fgets(line, sizeof line, out) && std::sscanf(line, "LISTENING %d", &m_port) == 1;
    if (out)
        fclose(out); // the server writes nothing more
    if (!listening)
        kill();
    return listening;
}

void SioPeer::signal(int sig) const
{
    if (m_pid > 0)
        ::kill(m_pid, sig);
}

void SioPeer::kill()
{
    if (m_pid <= 0)
        return;
    signal(SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void SioPeer::stop()
{
    if (m_pid <= 0)
        return;
    signal(SIGCONT);
    signal(SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void SioPeer::pause() { signal(SIGSTOP); }
void SioPeer::resume() { signal(SIGCONT); }
