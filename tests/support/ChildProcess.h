#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport
{

// Helper programs a test starts (a private bus, a D-Bus mock): they die with the test, and
// their failures come back as text for the test's message.
bool startChildProcess(
    QProcess &process, const QString &program, const QStringList &arguments, int timeoutMs, QString &error);
bool readChildLine(QProcess &process, QString &line, int timeoutMs, QString &error);
void stopChildProcess(QProcess &process, int timeoutMs);

} // namespace testsupport
