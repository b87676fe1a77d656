/*
 * Runs a bus daemon and the Python portal mock as child processes and talks to them over a private
 * address. startBus() comes first because it learns that address, which startPortal() passes to
 * the mock and sessionBus() connects to; announce() needs both processes running. The start and
 * read helpers share one time limit and put their failure text in m_error.
 */
#include "tests/ui/appearance/MockPortal.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <QDBusMessage>
#include <QProcessEnvironment>

namespace testsupport
{

namespace
{

constexpr int StartTimeoutMs = 30000;
constexpr int StopTimeoutMs = 5000;
// Qt keeps bus connections by name for the whole process. A new number per object keeps one test
// from getting the connection to an earlier test's bus.
int g_instances = 0;

} // namespace

MockPortal::MockPortal()
    : m_folder(makeTemporaryFolder(QStringLiteral("mock-portal")))
    , m_connectionName(QStringLiteral("deskloom-mock-portal-%1").arg(++g_instances))
{
}

MockPortal::~MockPortal()
{
    // The connection is dropped before its bus ends, and the portal stops before the bus it is
    // attached to.
    QDBusConnection::disconnectFromBus(m_connectionName);
    stop(m_portal);
    stop(m_bus);
}

bool MockPortal::startBus()
{
    QString address;
    // Staying in the foreground keeps the daemon the direct child that stop() can end. It picks
    // its own socket inside the folder, so the printed line is how the address becomes known.
    if (!startProcess(m_bus, QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                QStringLiteral("--address=unix:dir=") + m_folder })
        || !readLine(m_bus, address))
        return false;
    m_address = address.trimmed();
    return true;
}

bool MockPortal::startPortal(uint scheme)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set just for the child, so the test process keeps its own session bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    m_portal.setProcessEnvironment(environment);
    // Debian's interpreter: the one with python3-dbusmock.
    if (!startProcess(m_portal, QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(DESKLOOM_PORTAL_MOCK_SCRIPT), QStringLiteral("--scheme"), QString::number(scheme) }))
        return false;
    QString line;
    // Other output before "ready" is skipped. The time limit applies to each line, not to the
    // whole wait.
    while (line.trimmed() != QLatin1String("ready")) {
        if (!readLine(m_portal, line))
            return false;
    }
    return true;
}

bool MockPortal::announce(uint scheme)
{
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.deskloom.MockPortal"),
        QStringLiteral("Announce"));
    request.setArguments({ scheme });
    // Blocks until the mock replies; an error reply becomes the text in m_error.
    const QDBusMessage reply = sessionBus().call(request);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    m_error = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return false;
}

QDBusConnection MockPortal::sessionBus() const
{
    return QDBusConnection::connectToBus(m_address, m_connectionName);
}

bool MockPortal::startProcess(QProcess &process, const QString &program, const QStringList &arguments)
{
    return startChildProcess(process, program, arguments, StartTimeoutMs, m_error);
}

bool MockPortal::readLine(QProcess &process, QString &line)
{
    return readChildLine(process, line, StartTimeoutMs, m_error);
}

void MockPortal::stop(QProcess &process)
{
    stopChildProcess(process, StopTimeoutMs);
}

} // namespace testsupport
