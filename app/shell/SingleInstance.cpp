#include "app/shell/SingleInstance.h"

#include "base/storage/AppPaths.h"
#include "base/storage/PrivateFolder.h"
#include "base/util/AppLog.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace
{

const QByteArray ShowRequest = QByteArrayLiteral("show\n");
constexpr int ConnectTimeoutMs = 1000;
constexpr unsigned long RetryPauseMs = 100;

QString lockPathFor(const QString &serverName)
{
    const QFileInfo socket(serverName);
    return socket.absolutePath() + QLatin1Char('/') + socket.completeBaseName() + QLatin1String(".lock");
}

} // namespace

SingleInstance::SingleInstance(QString serverName, uint userId)
    : m_serverName(std::move(serverName))
    , m_userId(userId)
    , m_lock(lockPathFor(m_serverName))
{
    // A running copy holds its lock for as long as it lives; only a dead owner makes it stale.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    if (socket->readLine() == ShowRequest)
                        emit showRequested();
                }
            });
        }
    });
}

QString SingleInstance::serverNameForConfigFolder(const QString &configFolder, uint user)
{
    const QByteArray hash = QCryptographicHash::hash(configFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return AppPaths::runtimeDirectory(user) + QLatin1String("/deskloom-") + QString::fromLatin1(hash.left(16))
        + QLatin1String(".sock");
}

SingleInstance::Outcome SingleInstance::start(std::chrono::milliseconds answerWait)
{
    const QString folder = QFileInfo(m_serverName).absolutePath();
    if (!PrivateFolder::prepare(folder, m_userId)) {
        AppLog("%s is not a private folder of this user: this copy runs without looking for others",
            qUtf8Printable(folder));
        return Outcome::Unguarded;
    }
    const QDeadlineTimer deadline(answerWait);
    for (;;) {
        if (askRunningCopyToShow())
            return Outcome::ShownRunningCopy;
        if (m_lock.tryLock(0)) {
            listen();
            return Outcome::Running;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            AppLog("Cannot take the lock %s: this copy runs without looking for others",
                qUtf8Printable(m_lock.fileName()));
            return Outcome::Unguarded;
        }
        // The lock's holder may still be starting, or ending and about to free the lock.
        if (deadline.hasExpired())
            return Outcome::RunningCopySilent;
        QThread::msleep(RetryPauseMs);
    }
}

bool SingleInstance::askRunningCopyToShow()
{
    // Another user's socket is never answered, whatever its folder.
    const QFileInfo socketFile(m_serverName);
    if (!socketFile.exists() || socketFile.ownerId() != m_userId)
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(ShowRequest);
    return socket.waitForBytesWritten(ConnectTimeoutMs);
}

bool SingleInstance::socketAnswers() const
{
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    return probe.waitForConnected(ConnectTimeoutMs);
}

void SingleInstance::listen()
{
    // Without socket options, listening fails on a name in use instead of replacing it;
    // the private folder keeps other users away from the socket.
    if (m_server.listen(m_serverName))
        return;
    // The lock is ours, so a socket here is left over from a copy that did not exit cleanly,
    // unless something still answers on it.
    if (m_server.serverError() == QAbstractSocket::AddressInUseError && !socketAnswers()) {
        QLocalServer::removeServer(m_serverName);
        if (m_server.listen(m_serverName))
            return;
    }
    AppLog("Cannot listen for later launches on %s: %s", qUtf8Printable(m_serverName),
        qUtf8Printable(m_server.errorString()));
}
