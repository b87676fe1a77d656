#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport
{

// Collects what the process writes to standard output (AppLog lines) while it lives.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Everything written so far.
    QString text() const;
    // The longest line written so far, in UTF-8.
    QByteArray longestLine() const;

private:
    int m_savedStdout = -1;
    QString m_path;
};

} // namespace testsupport
