#pragma once

#include <QString>

#include <optional>

namespace testsupport
{

// Called first in the test main, while the process has a single thread: gives the process a
// mount namespace of its own, so that what a test mounts is seen by no other process and
// goes with it. Needs root; elsewhere the tests that mount skip.
void enterPrivateMountNamespace();

// A small file system (tmpfs) of the test's own, mounted in the private mount namespace, that
// fill() leaves without room: writes to it fail as on a full disk.
class FullFileSystem
{
public:
    explicit FullFileSystem(qint64 sizeBytes = 256 * 1024);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    // Why there is no such file system here; the test skips with it.
    const std::optional<QString> &unavailable() const { return m_unavailable; }
    // An empty folder on it for the test's files.
    QString path() const { return m_mountPoint + QLatin1String("/files"); }
    // Takes every free byte but room (a multiple of the page size).
    void fill(qint64 room = 0);

private:
    QString m_mountPoint;
    bool m_mounted = false;
    std::optional<QString> m_unavailable;
};

} // namespace testsupport
