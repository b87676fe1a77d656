#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// The user's voice commands as the pages see them: rows of the commands' table as
// dictionaries of their fields ("id" for the row key), the bookmarks of their targets, and
// the installed applications. Bound to the voice commands. Main thread.
class VoiceCommandStore
{
public:
    virtual ~VoiceCommandStore() = default;

    // Every row in the table's order; a field without a value is left out.
    virtual QJsonArray commands() = 0;
    // Each returns the database's error message; empty on success.
    virtual QString insertCommand(const QJsonObject &command) = 0;
    // Every field of the command in the rows whose key is the command's "id".
    virtual QString updateCommand(const QJsonObject &command) = 0;
    virtual QString deleteCommand(const QString &id) = 0;
    // The bookmark a command target gets (or loses) when a page sets it.
    virtual void bookmarkTarget(const QString &content) = 0;
    // The scan of the installed applications, finished on the main thread.
    virtual void installedApplications(std::function<void(const QJsonArray &applications)> finished) = 0;
    // The same scan on the calling thread.
    virtual QJsonArray installedApplicationsNow() = 0;
};
