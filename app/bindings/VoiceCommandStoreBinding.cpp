/*
 * Translates between the pages' JSON objects and the SearchCmdModel rows of one SQLite table. Both
 * directions walk the model's own property list, so a column added there reaches the JSON without
 * a change here. Each method that reads or writes rows first makes sure the table exists, and the
 * writing ones return an error text that is empty on success. Bookmarks and application scans go
 * to the command manager instead.
 */
#include "app/bindings/VoiceCommandStoreBinding.h"

#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/OrvSqliteTables.h"
#include "voice/commands/SearchCmdManager.h"
#include "voice/commands/SearchCmdModel.h"

namespace
{

const QString Table = OrvSqliteTables::CustomizeCmdList;
const QString IdKey = QStringLiteral("id");

// The JSON key of a column: the row key travels as "id".
QString jsonKey(const QString &column)
{
    return column == SearchCmdModel::KeyColumn ? IdKey : column;
}

QJsonObject dictionaryOf(const SearchCmdModel &model)
{
    QJsonObject dictionary;
    for (const SqliteProperty<SearchCmdModel> &property : SearchCmdModel::sqliteRecord()) {
        // A property without text is left out, so the page sees a missing key rather than an empty
        // value.
        if (const std::optional<QString> text = property.toText(model))
            dictionary.insert(jsonKey(property.name), *text);
    }
    return dictionary;
}

// Fields by name; values that are no text are left out.
SearchCmdModel modelOf(const QJsonObject &dictionary)
{
    SearchCmdModel model;
    for (const SqliteProperty<SearchCmdModel> &property : SearchCmdModel::sqliteRecord()) {
        const QJsonValue value = dictionary.value(jsonKey(property.name));
        // A JSON number such as 5 is skipped just as a missing key is, which leaves the field as
        // the new model had it.
        if (value.isString())
            property.fromText(model, value.toString());
    }
    return model;
}

// The error message of a completion, empty on success.
OrvSqliteOperation::Completion keepError(QString &error)
{
    // Holds error by reference, so the completion must run before the caller's local variable goes
    // away: use it only with database calls that complete before they return.
    return [&error](bool success, const QString &message) {
        // A failure without a message gets a fallback text, since an empty string would read as
        // success.
        error = success ? QString() : (message.isEmpty() ? QStringLiteral("unknown error") : message);
    };
}

} // namespace

VoiceCommandStoreBinding::VoiceCommandStoreBinding(OrvSqliteOperation &database, SearchCmdManager &commands)
    : m_database(database)
    , m_commands(commands)
{
}

QJsonArray VoiceCommandStoreBinding::commands()
{
    createTable();
    QJsonArray rows;
    for (const SearchCmdModel &model : m_database.selectAllDataBaseWithtableName<SearchCmdModel>(Table))
        rows.append(dictionaryOf(model));
    return rows;
}

QString VoiceCommandStoreBinding::insertCommand(const QJsonObject &command)
{
    createTable();
    QString error;
    m_database.insertDataBaseWithtableName(Table, modelOf(command), keepError(error));
    return error;
}

QString VoiceCommandStoreBinding::updateCommand(const QJsonObject &command)
{
    createTable();
    QString error;
    // The row is picked by the key column, whose value arrives in the command as "id".
    m_database.updataTableWithtableName(Table, SearchCmdModel::KeyColumn, modelOf(command), keepError(error));
    return error;
}

QString VoiceCommandStoreBinding::deleteCommand(const QString &id)
{
    createTable();
    QString error;
    m_database.delectDataBaseWithtableName(Table, SearchCmdModel::KeyColumn, id, keepError(error));
    return error;
}

void VoiceCommandStoreBinding::bookmarkTarget(const QString &content)
{
    m_commands.bookmarkCommandTarget(content);
}

void VoiceCommandStoreBinding::installedApplications(std::function<void(const QJsonArray &applications)> finished)
{
    m_commands.getinstalledAppList(std::move(finished));
}

QJsonArray VoiceCommandStoreBinding::installedApplicationsNow()
{
    return m_commands.getinstalledAppList();
}

void VoiceCommandStoreBinding::createTable()
{
    m_database.createTableWithtableName(Table, SearchCmdModel());
}
