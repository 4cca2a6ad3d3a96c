#pragma once

#include <QProcess>
#include <QString>

// The node SMTPS server under tools/smtp-peer, run as a child process on
// 127.0.0.1. It takes mail for one account and writes each message and its
// envelope into the mailbox folder.
class SmtpPeer
{
public:
    struct Options
    {
        QString cert;
        QString key;
        QString user;
        QString password;
        QString mailbox;
    };

    ~SmtpPeer() { stop(); }

    // Starts the server and waits until it listens; false on failure.
    bool start(const Options& options);
    void stop();
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};
