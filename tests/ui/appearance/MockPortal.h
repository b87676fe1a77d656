#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace testsupport
{

// A private session bus for one test, with the mocked desktop portal of portal_mock.py on
// it when asked. Both stop with this object, and also when the test process dies.
class MockPortal
{
public:
    MockPortal();
    ~MockPortal();
    MockPortal(const MockPortal &) = delete;
    MockPortal &operator=(const MockPortal &) = delete;

    // Each returns false and leaves the reason in error() when it fails.
    bool startBus();
    // scheme: the portal's "color-scheme" at start.
    bool startPortal(uint scheme);
    // The desktop switches to the scheme and the portal announces it.
    bool announce(uint scheme);
    const QString &error() const { return m_error; }

    // The private bus, as the code under test gets it: a connection of its own.
    QDBusConnection sessionBus() const;

private:
    bool startProcess(QProcess &process, const QString &program, const QStringList &arguments);
    bool readLine(QProcess &process, QString &line);
    static void stop(QProcess &process);

    QString m_folder;
    QString m_connectionName;
    QString m_address;
    QString m_error;
    QProcess m_bus;
    QProcess m_portal;
};

} // namespace testsupport
