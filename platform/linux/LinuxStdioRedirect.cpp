/*
 * Sends stdout and stderr to a file while a duplicate of the first stderr, taken at construction,
 * stays usable. The object must therefore be created before redirectToFile() is called.
 */
#include "platform/linux/LinuxStdioRedirect.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

// Takes the lowest free descriptor from 3 upwards, leaving the standard three alone, and closes it
// on exec so that child programs do not inherit it.
LinuxStdioRedirect::LinuxStdioRedirect()
    : m_originalError(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3))
{
}

LinuxStdioRedirect::~LinuxStdioRedirect()
{
    if (m_originalError >= 0)
        close(m_originalError);
}

bool LinuxStdioRedirect::standardOutputIsTerminal() const
{
    return isatty(STDOUT_FILENO) == 1;
}

bool LinuxStdioRedirect::redirectToFile(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    std::fflush(stdout);
    std::fflush(stderr);
    const bool outputMoved = std::freopen(nativePath.constData(), "a+", stdout) != nullptr;
    // Append mode makes both streams write at the file's end, so neither overwrites the other.
    const bool errorMoved = std::freopen(nativePath.constData(), "a+", stderr) != nullptr;
    // A fully buffered file would lose the last lines when the process is killed.
    if (outputMoved)
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (errorMoved)
        std::setvbuf(stderr, nullptr, _IOLBF, 0);
    return outputMoved && errorMoved;
}

void LinuxStdioRedirect::writeToOriginalError(const QString &line)
{
    if (m_originalError < 0)
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t written = write(m_originalError, bytes.constData(), size_t(bytes.size()));
}

} // namespace platform
