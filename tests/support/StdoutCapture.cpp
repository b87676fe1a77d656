/*
 * Redirects the standard output descriptor itself into a file, so both stdio output and direct
 * writes are caught. text() reads that file by its path, which leaves the write position alone.
 */
#include "tests/support/StdoutCapture.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport
{

StdoutCapture::StdoutCapture()
{
    static int counter = 0;
    m_path = isolatedRoot() + QStringLiteral("/stdout-%1.txt").arg(++counter);
    // Text buffered earlier belongs to the old output and must leave before the switch.
    std::fflush(stdout);
    m_savedStdout = dup(STDOUT_FILENO);
    const int file = open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(file, STDOUT_FILENO);
    close(file);
}

StdoutCapture::~StdoutCapture()
{
    // Flushed while the descriptor still points at the file; otherwise the buffered rest would
    // miss the capture.
    std::fflush(stdout);
    dup2(m_savedStdout, STDOUT_FILENO);
    close(m_savedStdout);
    // Passed on, so the test's own output (failure messages among it) is not lost.
    const QByteArray captured = text().toUtf8();
    std::fwrite(captured.constData(), 1, size_t(captured.size()), stdout);
    std::fflush(stdout);
    QFile::remove(m_path);
}

QString StdoutCapture::text() const
{
    std::fflush(stdout);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QByteArray StdoutCapture::longestLine() const
{
    QByteArray longest;
    for (const QByteArray &line : text().toUtf8().split('\n')) {
        // Of several lines with the same length, the first is kept.
        if (line.size() > longest.size())
            longest = line;
    }
    return longest;
}

} // namespace testsupport
