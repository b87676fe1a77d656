#pragma once

#include <QProcess>
#include <QString>

#include <optional>

namespace testsupport
{

// Another process that holds an SQLite database in a write transaction of its own, so that
// no one else may read or write it, for as long as this object lives.
class DatabaseLockHolder
{
public:
    explicit DatabaseLockHolder(const QString &path);
    ~DatabaseLockHolder();
    DatabaseLockHolder(const DatabaseLockHolder &) = delete;
    DatabaseLockHolder &operator=(const DatabaseLockHolder &) = delete;

    // Why it holds no lock; the test fails with it.
    const std::optional<QString> &failure() const { return m_failure; }

private:
    QProcess m_process;
    std::optional<QString> m_failure;
};

} // namespace testsupport
