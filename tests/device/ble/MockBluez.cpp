/*
 * Runs a private dbus-daemon and a Python BlueZ mock as child processes and lets a test steer and
 * question the mock. startBus has to come first: it learns the bus address, stores it for the
 * control connection and puts it into the environment, where systemBus reads it. The test's own
 * calls and the code under test use two separately named connections. Failures to start or to call
 * leave their reason in m_error, and the destructor takes everything down and restores the
 * environment.
 */
#include "tests/device/ble/MockBluez.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>

namespace testsupport
{

namespace
{

// Limits both the start of a child and each read of a line from it.
constexpr int kStartTimeoutMs = 30000;
constexpr int kStopTimeoutMs = 5000;

// A bus that anybody on this machine may use and own names on, reachable only through a
// socket in the test's own folder.
const char kBusConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Qt keeps connections by name and returns the open one when a name is used again. The count gives
// each object new names, so a later test cannot get a connection to an earlier test's bus.
int g_instances = 0;

} // namespace

// The counter is raised for the control name and only read for the system name, so the first
// object gets 1 in both. This relies on the order in which the header declares the two members.
// The old address is saved with a flag of its own, since qgetenv gives an empty result for an
// unset variable as well as for an empty one.
MockBluez::MockBluez()
    : m_folder(makeTemporaryFolder(QStringLiteral("mock-bluez")))
    , m_controlConnection(QStringLiteral("deskloom-mock-bluez-control-%1").arg(++g_instances))
    , m_systemBusConnection(QStringLiteral("deskloom-mock-bluez-system-%1").arg(g_instances))
    , m_savedAddress(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"))
    , m_hadAddress(qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS"))
{
}

MockBluez::~MockBluez()
{
    // Connections close first, then the mock stops, and the bus that they use goes last.
    QDBusConnection::disconnectFromBus(m_controlConnection);
    QDBusConnection::disconnectFromBus(m_systemBusConnection);
    stop(m_bluez);
    stop(m_bus);
    if (m_hadAddress)
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_savedAddress);
    else
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

bool MockBluez::startBus()
{
    const QString configuration = m_folder + QStringLiteral("/bus.conf");
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ") + configuration;
        return false;
    }
    file.write(QString::fromLatin1(kBusConfiguration).arg(m_folder).toUtf8());
    // Closing writes out the buffered text, which must be on disk before the daemon reads it.
    file.close();

    QString address;
    // With unix:dir the daemon chooses the socket name itself, so the address is known only from
    // what it prints. --nofork keeps the daemon as our direct child, which stop() can then end.
    if (!startProcess(m_bus, QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                QStringLiteral("--print-address") })
        || !readLine(m_bus, address))
        return false;
    // The printed line may carry a line end, which must not become part of the address.
    m_address = address.trimmed();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

bool MockBluez::startBluez(const QStringList &options)
{
    // Debian's interpreter: the one with python3-dbusmock.
    if (!startProcess(m_bluez, QStringLiteral("/usr/bin/python3"),
            QStringList { QStringLiteral(DESKLOOM_BLUEZ_MOCK_SCRIPT) } + options))
        return false;
    // Starts empty, so at least one line is read. Other output before "ready" is skipped, and a
    // failed read ends the wait with false.
    QString line;
    while (line.trimmed() != QLatin1String("ready")) {
        if (!readLine(m_bluez, line))
            return false;
    }
    return true;
}

QDBusConnection MockBluez::systemBus() const
{
    // libdbus reads the variable once per process, and each test has a bus of its own.
    return QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBusConnection);
}

// An error reply gives an empty list, the same answer as a method that was never called.
QList<QVariantList> MockBluez::methodCalls(const QString &path, const QString &method) const
{
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path,
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetMethodCalls"));
    request.setArguments({ method });
    // The call blocks until the reply is there. Asking again under the same name reuses the open
    // connection.
    const QDBusMessage reply = QDBusConnection::connectToBus(m_address, m_controlConnection).call(request);
    QList<QVariantList> calls;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return calls;
    // a(tav): the time of each call and its arguments.
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        // Values come out strictly in order, so the time has to be read to reach the arguments,
        // and is then dropped.
        quint64 time = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> time >> arguments;
        list.endStructure();
        calls << arguments;
    }
    list.endArray();
    return calls;
}

// Only success or failure is passed on; values in the reply are dropped. The caller names the
// interface because the mock spreads its methods over more than one.
bool MockBluez::call(
    const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
    request.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::connectToBus(m_address, m_controlConnection).call(request);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    m_error = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return false;
}

bool MockBluez::startProcess(QProcess &process, const QString &program, const QStringList &arguments)
{
    return startChildProcess(process, program, arguments, kStartTimeoutMs, m_error);
}

bool MockBluez::readLine(QProcess &process, QString &line)
{
    return readChildLine(process, line, kStartTimeoutMs, m_error);
}

void MockBluez::stop(QProcess &process)
{
    stopChildProcess(process, kStopTimeoutMs);
}

} // namespace testsupport
