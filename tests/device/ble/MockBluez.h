#pragma once

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace testsupport
{

// A private D-Bus bus for one test, with the mocked BlueZ of bluez_mock.py on it when
// asked. DBUS_SYSTEM_BUS_ADDRESS points at the bus while this object lives. The mock and
// the bus stop with this object, and also when the test process dies.
class MockBluez
{
public:
    MockBluez();
    ~MockBluez();
    MockBluez(const MockBluez &) = delete;
    MockBluez &operator=(const MockBluez &) = delete;

    // Each returns false and leaves the reason in error() when it fails.
    bool startBus();
    // options: those of bluez_mock.py.
    bool startBluez(const QStringList &options = {});
    const QString &error() const { return m_error; }

    // The system bus as the code under test finds it; a connection of its own.
    QDBusConnection systemBus() const;

    // The arguments of every call of a method on a mocked object, oldest first.
    QList<QVariantList> methodCalls(const QString &path, const QString &method) const;
    // A method of the mock; false with the error in error() when it fails.
    bool call(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments);

private:
    bool startProcess(QProcess &process, const QString &program, const QStringList &arguments);
    bool readLine(QProcess &process, QString &line);
    static void stop(QProcess &process);

    QString m_folder;
    QString m_controlConnection;
    QString m_systemBusConnection;
    QString m_address;
    QString m_error;
    QByteArray m_savedAddress;
    bool m_hadAddress = false;
    QProcess m_bus;
    QProcess m_bluez;
};

} // namespace testsupport
