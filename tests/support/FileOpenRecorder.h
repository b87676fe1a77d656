#pragma once

#include <QString>
#include <QStringList>

namespace testsupport
{

// Records the names of the files opened directly inside one folder while it lives, so a
// test can tell which files code read without changing them (inotify).
class FileOpenRecorder
{
public:
    explicit FileOpenRecorder(const QString &folder);
    ~FileOpenRecorder();
    FileOpenRecorder(const FileOpenRecorder &) = delete;
    FileOpenRecorder &operator=(const FileOpenRecorder &) = delete;

    bool isRecording() const { return m_watch >= 0; }
    // The names of the files opened so far, each once, in the order first opened.
    QStringList openedNames();

private:
    int m_queue = -1;
    int m_watch = -1;
    QStringList m_names;
};

} // namespace testsupport
