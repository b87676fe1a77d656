/*
 * Runs a Python child that locks the database and reports back, so the constructor returns only
 * once the lock is held or the failure is recorded. The destructor ends the child through its
 * standard input.
 */
#include "tests/support/DatabaseLockHolder.h"

#include "tests/support/ChildProcess.h"

namespace testsupport
{

namespace
{

constexpr int TimeoutMs = 10000;

// Debian's interpreter, whose standard library has sqlite3. It holds the lock until its
// input closes.
const char *const HolderScript = R"(import sqlite3, sys
connection = sqlite3.connect(sys.argv[1], isolation_level=None)
connection.execute("BEGIN EXCLUSIVE")
print("locked", flush=True)
sys.stdin.read()
)";

} // namespace

DatabaseLockHolder::DatabaseLockHolder(const QString &path)
{
    QString error;
    QString line;
    // The short circuit skips reading from a child that never started; either call fills the
    // error.
    if (!startChildProcess(m_process, QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"), QString::fromUtf8(HolderScript), path }, TimeoutMs, error)
        || !readChildLine(m_process, line, TimeoutMs, error))
        m_failure = error;
    else if (line.trimmed() != QLatin1String("locked"))
        m_failure = QStringLiteral("the lock holder said: ") + line;
}

DatabaseLockHolder::~DatabaseLockHolder()
{
    // End of input lets the script's read return, and its exit drops the lock.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(TimeoutMs))
        stopChildProcess(m_process, TimeoutMs);
}

} // namespace testsupport
