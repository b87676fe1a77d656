/*
 * Starts, reads from and stops helper processes with blocking waits that need no event loop.
 * Failures to start or answer are returned as false with the text in error, which is left alone on
 * success.
 */
#include "tests/support/ChildProcess.h"

#include <QDeadlineTimer>

#include <csignal>
#include <sys/prctl.h>

namespace testsupport
{

bool startChildProcess(
    QProcess &process, const QString &program, const QStringList &arguments, int timeoutMs, QString &error)
{
    // A test that dies takes its helpers with it.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, arguments);
    if (process.waitForStarted(timeoutMs))
        return true;
    error = program + QStringLiteral(" does not start: ") + process.errorString();
    return false;
}

bool readChildLine(QProcess &process, QString &line, int timeoutMs, QString &error)
{
    // One deadline covers the whole line, so output arriving in pieces cannot restart the timeout.
    const QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(int(deadline.remainingTime()))) {
            error = process.program() + QStringLiteral(" did not answer: ")
                + QString::fromUtf8(process.readAllStandardError());
            return false;
        }
    }
    // The line keeps its newline; callers trim it before comparing.
    line = QString::fromUtf8(process.readLine());
    return true;
}

void stopChildProcess(QProcess &process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // A process that ignores the polite request is killed after the timeout.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(timeoutMs);
    }
}

} // namespace testsupport
