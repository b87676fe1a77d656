#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

// One running copy per config folder. A second launch asks the running copy to show
// itself and then exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString serverName);

    // The socket name for a config folder, in the user's runtime folder.
    static QString serverNameForConfigFolder(const QString &configFolder);

    // True when a running copy took the request to show itself.
    bool askRunningInstanceToShow();
    // Accepts the requests of later launches; false when the name cannot be taken.
    bool listen(std::function<void()> onShowRequest);

private:
    QString m_serverName;
    QLocalServer m_server;
    std::function<void()> m_onShowRequest;
};
