#pragma once

#include "base/storage/OrvSqliteTool.h"
#include "base/storage/SqliteRecord.h"

#include <QList>
#include <QMap>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSqlError;

// Column name to value: a row meets the condition when its column equals the value.
using SqliteConditions = QMap<QString, QString>;
// A row read as column name to text; NULL columns are absent.
using SqliteDictionary = QMap<QString, QString>;

// A condition written in the program, with a "?" for each value; the values are bound in
// order. Never build its text from outside input.
struct SqliteCondition {
    QString text;
    QStringList values;
};

// The mapper between records and the tables of the application's database: a table holds
// the rows of one record type, its columns are the type's stored properties.
//
// Table and column names come from the program and are checked to be plain identifiers;
// every value is a bound parameter. Callbacks are called once, before the call returns,
// on the caller's thread; the connection belongs to the thread that first uses it (the
// main thread in the application).
class OrvSqliteOperation
{
public:
    // success, and the database's error message when it failed (null text on success).
    using Completion = std::function<void(bool success, const QString &error)>;
    // The models of the batch that were not stored.
    template<typename Model>
    using BatchInsertCompletion = std::function<void(const QList<Model> &failed)>;
    template<typename Model>
    using BatchUpdateCompletion = std::function<void(const QList<Model> &failed, const QString &error)>;
    // Whether the rows were replaced, and the database's error message when not. A flag, as
    // an empty list of rows fails as well.
    using ReplaceCompletion = std::function<void(bool replaced, const QString &error)>;

    // The application's instance, on "<documents>/OrvSqliteDataBase.sqlite".
    static OrvSqliteOperation &shareOperation();
    static QString defaultDatabasePath();

    explicit OrvSqliteOperation(const QString &databasePath);
    ~OrvSqliteOperation();
    OrvSqliteOperation(const OrvSqliteOperation &) = delete;
    OrvSqliteOperation &operator=(const OrvSqliteOperation &) = delete;

    // How long a statement waits for a lock that another process holds; and how long once the
    // database was found locked when it was opened: that holder rarely lets go soon, and the
    // statements run on the main thread.
    static constexpr int BusyTimeoutMs = 5000;
    static constexpr int LockedAtOpenBusyTimeoutMs = 250;

    // The connection, opened (and the file created) on the first call.
    QSqlDatabase dataBase();
    // What was wrong with the database when it was opened (which this call does first): it
    // could not be opened, is damaged or no database, or another process holds it. The file
    // is left as it is. The line waits for the owner of the log.
    const std::optional<QString> &openProblem();

    // Creates the table, one untyped column per stored property, unless it exists.
    template<typename Model>
    bool createTableWithtableName(const QString &tableName, const Model &model);
    bool delectTableWithtableName(const QString &tableName);
    // Deletes every row; the table stays.
    bool cleanTableWithtableName(const QString &tableName);

    // One row of the model's properties that have a value; the others stay NULL.
    template<typename Model>
    void insertDataBaseWithtableName(const QString &tableName, const Model &model, Completion completed);
    // All models in one transaction: either every model is stored or none is. An empty
    // list stores nothing and calls nothing.
    template<typename Model>
    void insertsDataBaseWithtableName(
        const QString &tableName, const QList<Model> &modelArr, BatchInsertCompletion<Model> completed);

    // Deletes the rows of the condition and inserts the models, in one transaction: when a
    // statement fails, the table stays as it was.
    template<typename Model>
    void replaceDataBaseWithtableName(const QString &tableName, const SqliteCondition &deleted,
        const QList<Model> &modelArr, ReplaceCompletion completed);

    void delectDataBaseWithtableName(
        const QString &tableName, const QString &fieldName, const QString &fieldNameValue, Completion completed);
    // selectType 0: rows meeting every condition; 1: any of them; other values: no row.
    void delectDataBaseWithtableName(
        const QString &tableName, const SqliteConditions &byParameter, int selectType, Completion completed);
    void delectDataBaseWithtableName(const QString &tableName, const SqliteCondition &sqlStr, Completion completed);
    void delectAllDataBaseWithtableName(const QString &tableName, Completion completed);

    // Sets the model's valued properties in the rows whose fieldName column equals the
    // model's own value of that property; with no such value no row changes.
    template<typename Model>
    void updataTableWithtableName(
        const QString &tableName, const QString &fieldName, const Model &model, Completion completed);
    // All updates in one transaction, like the batch insert.
    template<typename Model>
    void updataTableWithtableName(const QString &tableName, const QString &fieldName, const QList<Model> &modelArr,
        BatchUpdateCompletion<Model> completed);

    // Reads give an empty list when the query fails.
    QList<SqliteDictionary> selectAllDataBaseWithtableName(const QString &tableName);
    template<typename Model>
    QList<Model> selectAllDataBaseWithtableName(const QString &tableName);
    QList<SqliteDictionary> selectAllDataBaseWithtableName(
        const QString &tableName, const SqliteConditions &byParameter, int selectType);
    // An empty condition text selects every row.
    QList<SqliteDictionary> selectAllDataBaseWithtableName(const QString &tableName, const SqliteCondition &sqlStr);

    // Adds a column declared integer.
    void addNewPropertyWithtableName(const QString &tableName, const QString &propertyName, Completion completed);

private:
    struct BatchResult {
        bool ran = false;
        bool succeeded = true;
        QString error;
    };

    std::optional<QString> checkOpened();
    QString problemOf(const QSqlError &error) const;
    bool createTable(const QString &tableName, const QStringList &columns);
    bool insertValues(const QString &tableName, const SqliteValues &values, QString *error);
    // keyColumn must be one of the record's properties; its value (or NULL) selects the rows.
    bool updateValues(const QString &tableName, const QString &keyColumn, const QStringList &propertyNames,
        const SqliteValues &values, QString *error);
    bool deleteRows(const QString &tableName, const SqliteCondition &condition, QString *error);
    QList<SqliteRow> selectRows(const QString &tableName, const QString &condition, const QStringList &values);
    // Runs writeOne for 0..count-1 in one transaction under the batch semaphore, which is
    // released before the result is handed back, so a caller's callback may start a batch.
    BatchResult runBatch(qsizetype count, const std::function<bool(qsizetype index, QString *error)> &writeOne);

    // Runs a statement with its values bound; error gets the database's message on failure.
    bool execute(const QString &statement, const QList<std::optional<QString>> &values, QString *error);
    static void report(const Completion &completed, bool success, const QString &error);

    QString m_databasePath;
    QString m_connectionName;
    QSqlDatabase m_dataBase;
    bool m_opened = false;
    std::optional<QString> m_openProblem;
    QSemaphore m_dsema { 1 };
};

template<typename Model>
bool OrvSqliteOperation::createTableWithtableName(const QString &tableName, const Model &model)
{
    return createTable(tableName, OrvSqliteTool::allPropertyNamesFieldNameModel(model));
}

template<typename Model>
void OrvSqliteOperation::insertDataBaseWithtableName(const QString &tableName, const Model &model, Completion completed)
{
    QString error;
    const bool success = insertValues(tableName, OrvSqliteTool::propertiesApsFieldNameModel(model), &error);
    report(completed, success, error);
}

template<typename Model>
void OrvSqliteOperation::insertsDataBaseWithtableName(
    const QString &tableName, const QList<Model> &modelArr, BatchInsertCompletion<Model> completed)
{
    const BatchResult result = runBatch(modelArr.size(), [&](qsizetype index, QString *error) {
        return insertValues(tableName, OrvSqliteTool::propertiesApsFieldNameModel(modelArr[index]), error);
    });
    if (result.ran && completed)
        completed(result.succeeded ? QList<Model>() : modelArr);
}

template<typename Model>
void OrvSqliteOperation::replaceDataBaseWithtableName(
    const QString &tableName, const SqliteCondition &deleted, const QList<Model> &modelArr, ReplaceCompletion completed)
{
    // Step 0 deletes, step n inserts model n - 1.
    const BatchResult result = runBatch(modelArr.size() + 1, [&](qsizetype index, QString *error) {
        if (index == 0)
            return deleteRows(tableName, deleted, error);
        return insertValues(tableName, OrvSqliteTool::propertiesApsFieldNameModel(modelArr[index - 1]), error);
    });
    if (completed)
        completed(result.succeeded, result.error);
}

template<typename Model>
void OrvSqliteOperation::updataTableWithtableName(
    const QString &tableName, const QString &fieldName, const Model &model, Completion completed)
{
    QString error;
    const bool success = updateValues(tableName, fieldName, OrvSqliteTool::allPropertyNamesFieldNameModel(model),
        OrvSqliteTool::propertiesApsFieldNameModel(model), &error);
    report(completed, success, error);
}

template<typename Model>
void OrvSqliteOperation::updataTableWithtableName(const QString &tableName, const QString &fieldName,
    const QList<Model> &modelArr, BatchUpdateCompletion<Model> completed)
{
    const BatchResult result = runBatch(modelArr.size(), [&](qsizetype index, QString *error) {
        const Model &model = modelArr[index];
        return updateValues(tableName, fieldName, OrvSqliteTool::allPropertyNamesFieldNameModel(model),
            OrvSqliteTool::propertiesApsFieldNameModel(model), error);
    });
    if (result.ran && completed)
        completed(result.succeeded ? QList<Model>() : modelArr, result.error);
}

template<typename Model>
QList<Model> OrvSqliteOperation::selectAllDataBaseWithtableName(const QString &tableName)
{
    QList<Model> models;
    for (const SqliteRow &row : selectRows(tableName, QString(), {}))
        models << OrvSqliteTool::modelWithRow<Model>(row);
    return models;
}
