/*
 * Runs a mail server in a Python process for the tests and gives access to the mails it accepted.
 * The constructor writes the certificate and key, starts the process and reads its port from the
 * first line it prints; the destructor ends the process. Tests must check that port() is not 0
 * before they send.
 */
#pragma once

#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// Needs DESKLOOM_SMTP_PEER, the path of smtp_peer.py, defined for the test target.
namespace testsupport
{

// The peer is started with these two values, so a client has to log in with the same ones.
inline constexpr const char *Mailbox = "feedback@test.invalid";
inline constexpr const char *Password = "QWMRZTBKLPXVNGHD";

// The aiosmtpd peer: TLS from the first byte with the test certificate, login required;
// what it accepts lands as JSON files in its folder.
class SmtpPeer
{
public:
    SmtpPeer()
        : m_folder(testsupport::makeTemporaryFolder(QStringLiteral("smtp-peer")))
    {
        const testsupport::TestTlsMaterial &tls = testsupport::testTlsMaterial();
        // Both files must be complete before the process starts, as it is given only their paths.
        const QString certificate = writeFile(QStringLiteral("server.pem"), tls.certificate.toPem());
        const QString key = writeFile(QStringLiteral("server.key"), tls.privateKey.toPem());
        m_mails = m_folder + QStringLiteral("/mails");
        QDir().mkpath(m_mails);
        m_process.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(DESKLOOM_SMTP_PEER), certificate, key, QString::fromLatin1(Mailbox),
                QString::fromLatin1(Password), m_mails });
        // The first line of output holds the port. If nothing comes within 10 seconds, or the line
        // is no valid port number, m_port is 0.
        if (m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toUShort();
    }

    ~SmtpPeer()
    {
        m_process.kill();
        // Waits for the end, so that the QProcess is not destroyed while its process still runs.
        m_process.waitForFinished();
    }

    quint16 port() const { return m_port; }
    // Sorted by name, so "10.json" would come before "2.json". The list is empty while nothing has
    // been accepted.
    QStringList mails() const { return QDir(m_mails).entryList({ QStringLiteral("*.json") }, QDir::Files); }
    // Gives an empty object if the file can't be opened or holds no JSON object, so the checks on
    // its fields fail instead of crashing.
    QJsonObject mail(const QString &name) const
    {
        QFile file(m_mails + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

private:
    QString writeFile(const QString &name, const QByteArray &data) const
    {
        // The file is flushed and closed when this local goes out of scope, and the path is
        // returned even if opening failed.
        QFile file(m_folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
        return file.fileName();
    }

    QString m_folder;
    QString m_mails;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
