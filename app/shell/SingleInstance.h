#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

// One running copy per config folder. A lock file beside the socket decides which launch
// runs; a later launch asks the running copy to show itself and then exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // userId: the only user whose folder, lock and socket are trusted.
    SingleInstance(QString serverName, uint userId);

    // The socket name for a config folder, in the user's runtime folder.
    static QString serverNameForConfigFolder(const QString &configFolder, uint user);

    enum class Outcome {
        // This launch runs and takes the requests of later ones.
        Running,
        // A running copy took the request to show itself.
        ShownRunningCopy,
        // A running copy holds the lock but took no request within the wait.
        RunningCopySilent,
        // The socket's folder is not this user's own, or holds no lock: runs without the guard.
        Unguarded,
    };
    // Decides whether this launch runs; waits up to answerWait for a copy that is still starting.
    Outcome start(std::chrono::milliseconds answerWait);

signals:
    // A later launch asked this copy to show itself.
    void showRequested();

private:
    bool askRunningCopyToShow();
    bool socketAnswers() const;
    void listen();

    QString m_serverName;
    uint m_userId;
    // Declared before the server, so the socket goes before the lock when the copy ends.
    QLockFile m_lock;
    QLocalServer m_server;
};
