#include "app/shell/SingleInstance.h"

#include "base/storage/AppPaths.h"
#include "base/util/AppLog.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace
{

const QByteArray ShowRequest = QByteArrayLiteral("show\n");
constexpr int ConnectTimeoutMs = 1000;

} // namespace

SingleInstance::SingleInstance(QString serverName)
    : m_serverName(std::move(serverName))
{
}

QString SingleInstance::serverNameForConfigFolder(const QString &configFolder)
{
    const QByteArray hash = QCryptographicHash::hash(configFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return AppPaths::runtimeDirectory() + QLatin1String("/deskloom-") + QString::fromLatin1(hash.left(16))
        + QLatin1String(".sock");
}

bool SingleInstance::askRunningInstanceToShow()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(ShowRequest);
    return socket.waitForBytesWritten(ConnectTimeoutMs);
}

bool SingleInstance::listen(std::function<void()> onShowRequest)
{
    m_onShowRequest = std::move(onShowRequest);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    if (socket->readLine() == ShowRequest && m_onShowRequest)
                        m_onShowRequest();
                }
            });
        }
    });
    if (m_server.listen(m_serverName))
        return true;
    // Nobody answered on the name, so it is left over from a copy that did not exit cleanly.
    QLocalServer::removeServer(m_serverName);
    if (m_server.listen(m_serverName))
        return true;
    AppLog("Cannot listen for later launches on %s: %s", qUtf8Printable(m_serverName),
        qUtf8Printable(m_server.errorString()));
    return false;
}
