#pragma once

#include "home/ports/VoiceCommandStore.h"

class OrvSqliteOperation;
class SearchCmdManager;

// The pages' voice commands: SearchCmdModel rows of the commands' table, their bookmarks
// and the application scan of the voice commands.
class VoiceCommandStoreBinding : public VoiceCommandStore
{
public:
    VoiceCommandStoreBinding(OrvSqliteOperation &database, SearchCmdManager &commands);

    QJsonArray commands() override;
    QString insertCommand(const QJsonObject &command) override;
    QString updateCommand(const QJsonObject &command) override;
    QString deleteCommand(const QString &id) override;
    void bookmarkTarget(const QString &content) override;
    void installedApplications(std::function<void(const QJsonArray &applications)> finished) override;
    QJsonArray installedApplicationsNow() override;

private:
    // The table is made on first use, so that the pages find it whatever ran before.
    void createTable();

    OrvSqliteOperation &m_database;
    SearchCmdManager &m_commands;
};
