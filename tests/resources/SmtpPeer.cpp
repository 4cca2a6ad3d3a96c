/*
 * Runs the node SMTPS peer script as a child process with port 0, so the system picks a free port.
 * It learns the port from the first line the child prints, "LISTENING " followed by the number.
 * start stops the child on any failure. stop asks the child to terminate and kills it if it has
 * not finished in time.
 */
#include "SmtpPeer.h"

#include <QDeadlineTimer>

namespace {

// Node's start-up on a machine busy with parallel sanitizer runs.
constexpr int startLimitMs = 60000;
constexpr int stopLimitMs = 10000;

}  // namespace

bool SmtpPeer::start(const Options& options)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("node"),
                    {QStringLiteral(SMTP_PEER_SCRIPT), QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--cert"), options.cert, QStringLiteral("--key"), options.key,
                     QStringLiteral("--user"), options.user, QStringLiteral("--password"), options.password,
                     QStringLiteral("--mailbox"), options.mailbox});
    const QDeadlineTimer deadline(startLimitMs);
    // Waits until a whole line is available, bounding each wait by the time left before the
    // deadline.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            stop();
            return false;
        }
    }
    const QByteArray line = m_process.readLine().trimmed();
    const QByteArray prefix = "LISTENING ";
    bool ok = line.startsWith(prefix);
    // toInt clears ok on a non-numeric port, so that case also stops the child and returns false.
    m_port = ok ? line.mid(prefix.size()).toInt(&ok) : 0;
    if (!ok)
        stop();
    return ok;
}

void SmtpPeer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Each of the two waits uses the full limit, so stop can take up to twice stopLimitMs.
    if (!m_process.waitForFinished(stopLimitMs)) {
        m_process.kill();
        m_process.waitForFinished(stopLimitMs);
    }
}
