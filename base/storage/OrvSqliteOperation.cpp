/*
 * Runs the application's table statements over one SQLite connection, which is opened and checked
 * on first use. Statements that change data are built with names quoted by SqlNames and values
 * bound to question marks, then run by execute; queries go through selectRows. runBatch puts
 * several writes into one transaction, so that they are kept or dropped together. The result of
 * the opening is remembered in the object and is not tried again. Success means that a statement
 * ran, not that it touched a row.
 */
#include "base/storage/OrvSqliteOperation.h"

#include "base/storage/AppPaths.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"

#include <QAtomicInteger>
#include <QRegularExpression>
#include <QSemaphoreReleaser>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace
{

const char *const DatabaseName = "OrvSqliteDataBase";

// Quotes table and column names for a statement and remembers the first one that is not a
// plain identifier. Brackets rather than double quotes: SQLite reads an unknown
// double-quoted name as a text literal, so a wrong column would silently match.
class SqlNames
{
public:
    // A refused name gives an empty text and leaves the statement unusable, so callers must ask
    // accepted before running it. "userName" becomes [userName], while "user name" is refused. A
    // closing bracket is no plain character either, so a name cannot end its own quoting.
    QString operator()(const QString &name)
    {
        static const QRegularExpression plain(
            QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
        if (!plain.match(name).hasMatch()) {
            // The optional tells an empty name that was refused from no refusal at all.
            if (!m_refused)
                m_refused = name;
            return QString();
        }
        return QLatin1Char('[') + name + QLatin1Char(']');
    }

    QString list(const QStringList &names)
    {
        QStringList quoted;
        for (const QString &name : names)
            quoted << (*this)(name);
        return quoted.join(QStringLiteral(", "));
    }

    // False, with a log line and the error text, when a name was refused.
    bool accepted(QString *error) const
    {
        if (!m_refused)
            return true;
        AppLog("Refusing the SQL name \"%s\"", qUtf8Printable(*m_refused));
        *error = QStringLiteral("not a plain SQL name: \"%1\"").arg(*m_refused);
        return false;
    }

private:
    std::optional<QString> m_refused;
};

// Prefers SQLite's own message; the general text serves when the database gave none, for instance
// when the driver itself failed.
QString messageOf(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// Runs through the values in the same order as textsOf, which keeps each column matched with its
// question mark.
QStringList namesOf(const SqliteValues &values)
{
    QStringList names;
    for (const auto &[name, text] : values)
        names << name;
    return names;
}

QList<std::optional<QString>> textsOf(const SqliteValues &values)
{
    QList<std::optional<QString>> texts;
    for (const auto &[name, text] : values)
        texts << text;
    return texts;
}

QList<std::optional<QString>> optionalTexts(const QStringList &values)
{
    return QList<std::optional<QString>>(values.begin(), values.end());
}

// A NULL column gets no key at all, so a reader can tell it from an empty text, which is stored
// under its column.
SqliteDictionary dictionaryOf(const SqliteRow &row)
{
    SqliteDictionary dictionary;
    for (const auto &[column, text] : row) {
        if (text)
            dictionary.insert(column, *text);
    }
    return dictionary;
}

QList<SqliteDictionary> dictionariesOf(const QList<SqliteRow> &rows)
{
    QList<SqliteDictionary> dictionaries;
    for (const SqliteRow &row : rows)
        dictionaries << dictionaryOf(row);
    return dictionaries;
}

// The WHERE text of a condition dictionary: every condition (0), any (1), or none at all.
QString conditionText(const SqliteConditions &conditions, int selectType, SqlNames &quote, QStringList *values)
{
    // Any other type gives a condition that is true for no row. Nothing is added to the values,
    // which matches the missing question marks.
    if (selectType != 0 && selectType != 1)
        return QStringLiteral("0");
    QStringList parts;
    // Names and values are added in the same pass, so they stay in step. Two conditions a and b
    // give "[a] = ? AND [b] = ?" for type 0 and the same with OR for type 1. Callers turn away an
    // empty dictionary beforehand, as it would leave nothing after WHERE.
    for (auto it = conditions.cbegin(); it != conditions.cend(); ++it) {
        parts << quote(it.key()) + QStringLiteral(" = ?");
        *values << it.value();
    }
    return parts.join(selectType == 0 ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
}

const QString NoCondition = QStringLiteral("no condition given");

// SQLite's result codes for a database that another connection holds.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;

} // namespace

OrvSqliteOperation &OrvSqliteOperation::shareOperation()
{
    return SharedInstance<OrvSqliteOperation>::get();
}

QString OrvSqliteOperation::defaultDatabasePath()
{
    return AppPaths::documentsDirectory() + QStringLiteral("/%1.sqlite").arg(QLatin1String(DatabaseName));
}

// Only chooses a connection name; the file is not touched until the first use. The counter gives
// every object its own name, because adding a connection under a name in use would replace the
// earlier one.
OrvSqliteOperation::OrvSqliteOperation(const QString &databasePath)
    : m_databasePath(databasePath)
{
    static QAtomicInteger<quint64> instances;
    m_connectionName = QStringLiteral("OrvSqliteOperation-%1").arg(instances.fetchAndAddRelaxed(1));
}

OrvSqliteOperation::~OrvSqliteOperation()
{
    // Without a first use no connection was registered, so there is nothing to remove.
    if (!m_opened)
        return;
    m_dataBase.close();
    // The member's handle has to go before removeDatabase, or Qt warns that the connection is
    // still in use.
    m_dataBase = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Opens the connection on the first call and returns a handle to that same connection on every
// call.
QSqlDatabase OrvSqliteOperation::dataBase()
{
    if (!m_opened) {
        // Set before the attempt, so a failed opening is not repeated: later calls get the closed
        // connection, and execute and selectRows stop at their isOpen test.
        m_opened = true;
        AppLog("KDataBasePath == %s", qUtf8Printable(m_databasePath));
        m_dataBase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_dataBase.setDatabaseName(m_databasePath);
        // Connection options count only when set before open. This wait applies while the file is
        // checked; checkOpened replaces it once all is well.
        m_dataBase.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockedAtOpenBusyTimeoutMs));
        // SQLite would create the file, and its journals after it, open to every user. A file
        // that cannot be made is reported by the opening below.
        AppPaths::makePrivateFile(m_databasePath);
        // SQLite opens a file without reading much of it, so success here does not prove that it
        // is a database. That is what checkOpened finds out.
        if (!m_dataBase.open())
            m_openProblem = QStringLiteral("Cannot open the database %1: %2")
                                .arg(m_databasePath, messageOf(m_dataBase.lastError()));
        else
            m_openProblem = checkOpened();
    }
    return m_dataBase;
}

// Opens the database if needed, so the answer is always that of a finished attempt. A problem
// found by checkOpened leaves the connection open, and later statements are still tried.
const std::optional<QString> &OrvSqliteOperation::openProblem()
{
    dataBase();
    return m_openProblem;
}

// Uses the member directly instead of dataBase(), because it runs as part of the opening. No value
// means that the file can be read and written.
std::optional<QString> OrvSqliteOperation::checkOpened()
{
    // Reads every page, so a file cut short shows as well as one that is no database at all.
    QSqlQuery check(m_dataBase);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")))
        return problemOf(check.lastError());
    // A sound file gives the single row "ok"; otherwise the first row describes the damage and
    // goes into the message.
    if (check.next() && check.value(0).toString() != QLatin1String("ok"))
        return QStringLiteral("The database %1 is damaged (%2); the file is left as it is")
            .arg(m_databasePath, check.value(0).toString());
    // Ends the reading statement, which would otherwise still hold its read lock while the write
    // lock is tried.
    check.finish();
    // Reading passes beside a writer of another process; the lock that a write takes does not.
    QSqlQuery lock(m_dataBase);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
    // The ROLLBACK gives it back with nothing changed.
    if (!lock.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return problemOf(lock.lastError());
    lock.exec(QStringLiteral("ROLLBACK"));
    lock.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs));
    return std::nullopt;
}

// The two lock codes get a message about waiting, every other code the general one. The wait named
// is the one from the opening, which stays in force when the check fails.
QString OrvSqliteOperation::problemOf(const QSqlError &error) const
{
    const int code = error.nativeErrorCode().toInt();
    if (code == SqliteBusy || code == SqliteLocked)
        return QStringLiteral("The database %1 is locked by another process (%2); statements wait for it at most %3 ms")
            .arg(m_databasePath, messageOf(error))
            .arg(LockedAtOpenBusyTimeoutMs);
    return QStringLiteral("The database %1 cannot be used (%2); the file is left as it is")
        .arg(m_databasePath, messageOf(error));
}

// Columns are declared without a type, so bound texts are stored as texts. For a table that exists
// already this succeeds and leaves its columns as they are.
bool OrvSqliteOperation::createTable(const QString &tableName, const QStringList &columns)
{
    if (columns.isEmpty())
        return false;
    SqlNames quote;
    const QString statement
        = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(quote(tableName), quote.list(columns));
    QString error;
    return quote.accepted(&error) && execute(statement, {}, &error);
}

// Removes the table itself with its rows, and fails when there is no such table.
bool OrvSqliteOperation::delectTableWithtableName(const QString &tableName)
{
    SqlNames quote;
    const QString statement = QStringLiteral("DROP TABLE %1").arg(quote(tableName));
    QString error;
    return quote.accepted(&error) && execute(statement, {}, &error);
}

// Removes every row but keeps the table and its columns.
bool OrvSqliteOperation::cleanTableWithtableName(const QString &tableName)
{
    SqlNames quote;
    const QString statement = QStringLiteral("DELETE FROM %1").arg(quote(tableName));
    QString error;
    return quote.accepted(&error) && execute(statement, {}, &error);
}

bool OrvSqliteOperation::insertValues(const QString &tableName, const SqliteValues &values, QString *error)
{
    if (values.isEmpty()) {
        *error = QStringLiteral("the record has no value to store");
        return false;
    }
    SqlNames quote;
    QStringList placeholders;
    // fill also sets the length: two values a and b lead to "([a], [b]) VALUES (?, ?)".
    placeholders.fill(QStringLiteral("?"), values.size());
    const QString statement
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quote(tableName), quote.list(namesOf(values)), placeholders.join(QStringLiteral(", ")));
    return quote.accepted(error) && execute(statement, textsOf(values), error);
}

// Sets all given values in the rows whose key column equals the key found among those values. The
// error pointer must be valid, as it is written on failure.
bool OrvSqliteOperation::updateValues(const QString &tableName, const QString &keyColumn,
    const QStringList &propertyNames, const SqliteValues &values, QString *error)
{
    if (!propertyNames.contains(keyColumn)) {
        *error = QStringLiteral("%1 is not a property of the record").arg(keyColumn);
        return false;
    }
    if (values.isEmpty()) {
        *error = QStringLiteral("the record has no value to store");
        return false;
    }
    SqlNames quote;
    QStringList assignments;
    std::optional<QString> keyValue;
    // The key column is set along with the others, to the value by which its row is found. That
    // value is also kept for the WHERE part.
    for (const auto &[name, text] : values) {
        assignments << quote(name) + QStringLiteral(" = ?");
        if (name == keyColumn)
            keyValue = text;
    }
    const QString statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                  .arg(quote(tableName), assignments.join(QStringLiteral(", ")), quote(keyColumn));
    // A key without a value is bound as NULL, which equals no row.
    return quote.accepted(error) && execute(statement, textsOf(values) << keyValue, error);
}

// Runs writeOne for the indexes 0 to count - 1 inside one transaction. The semaphore is held until
// the return, and the releaser gives it back on every path. The callback has to write through this
// same object, because another connection would be outside the transaction.
OrvSqliteOperation::BatchResult OrvSqliteOperation::runBatch(
    qsizetype count, const std::function<bool(qsizetype index, QString *error)> &writeOne)
{
    m_dsema.acquire();
    QSemaphoreReleaser releaser(m_dsema);
    BatchResult result;
    // An empty batch neither starts a transaction nor opens the database.
    if (count == 0)
        return result;
    result.ran = true;
    QSqlDatabase connection = dataBase();
    if (!connection.transaction()) {
        result.succeeded = false;
        result.error = messageOf(connection.lastError());
        return result;
    }
    // Stops at the first failure: with five records and an error at index 2, records 0 and 1 are
    // rolled back and 3 and 4 are not tried.
    for (qsizetype index = 0; index < count && result.succeeded; ++index)
        result.succeeded = writeOne(index, &result.error);
    // A commit can fail after every write went well, for example on a full disk, and then counts
    // as a failed batch.
    if (result.succeeded && !connection.commit()) {
        result.succeeded = false;
        result.error = messageOf(connection.lastError());
    }
    if (!result.succeeded)
        connection.rollback();
    return result;
}

// Deletes the rows in which one column equals the value. Finding no such row is still reported as
// success.
void OrvSqliteOperation::delectDataBaseWithtableName(
    const QString &tableName, const QString &fieldName, const QString &fieldNameValue, Completion completed)
{
    SqlNames quote;
    const QString statement = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quote(tableName), quote(fieldName));
    QString error;
    const bool success = quote.accepted(&error) && execute(statement, { fieldNameValue }, &error);
    report(completed, success, error);
}

void OrvSqliteOperation::delectDataBaseWithtableName(
    const QString &tableName, const SqliteConditions &byParameter, int selectType, Completion completed)
{
    // An empty dictionary is refused instead of being read as "all rows"; emptying a table has its
    // own method.
    if (byParameter.isEmpty()) {
        report(completed, false, NoCondition);
        return;
    }
    SqlNames quote;
    QStringList values;
    // Must run before the statement is put together, since it fills the values and notes any
    // refused column in the same SqlNames. With a type other than 0 or 1 the statement runs,
    // deletes nothing and reports success.
    const QString condition = conditionText(byParameter, selectType, quote, &values);
    const QString statement = QStringLiteral("DELETE FROM %1 WHERE %2").arg(quote(tableName), condition);
    QString error;
    const bool success = quote.accepted(&error) && execute(statement, optionalTexts(values), &error);
    report(completed, success, error);
}

void OrvSqliteOperation::delectDataBaseWithtableName(
    const QString &tableName, const SqliteCondition &sqlStr, Completion completed)
{
    QString error;
    const bool success = deleteRows(tableName, sqlStr, &error);
    report(completed, success, error);
}

// The condition is SQL text from the caller and is used as it stands; only its values are bound,
// in the order of its question marks.
bool OrvSqliteOperation::deleteRows(const QString &tableName, const SqliteCondition &condition, QString *error)
{
    if (condition.text.trimmed().isEmpty()) {
        *error = NoCondition;
        return false;
    }
    SqlNames quote;
    // Both parts go in with one arg call, so a "%1" inside the condition, as in a LIKE pattern, is
    // not replaced.
    const QString statement = QStringLiteral("DELETE FROM %1 WHERE %2").arg(quote(tableName), condition.text);
    return quote.accepted(error) && execute(statement, optionalTexts(condition.values), error);
}

// Has the same effect as cleanTableWithtableName, but gives the outcome to a completion.
void OrvSqliteOperation::delectAllDataBaseWithtableName(const QString &tableName, Completion completed)
{
    SqlNames quote;
    const QString statement = QStringLiteral("DELETE FROM %1").arg(quote(tableName));
    QString error;
    const bool success = quote.accepted(&error) && execute(statement, {}, &error);
    report(completed, success, error);
}

// The common path of all queries. A refused name, a closed database or a failing statement gives
// an empty list, just like a query without matches. The WHERE part is used as given, with the
// values bound to its question marks.
QList<SqliteRow> OrvSqliteOperation::selectRows(
    const QString &tableName, const QString &condition, const QStringList &values)
{
    SqlNames quote;
    QString statement = QStringLiteral("SELECT * FROM %1").arg(quote(tableName));
    if (!condition.isEmpty())
        statement += QStringLiteral(" WHERE ") + condition;
    QString error;
    const QSqlDatabase connection = dataBase();
    if (!quote.accepted(&error) || !connection.isOpen())
        return {};
    QSqlQuery query(connection);
    if (!query.prepare(statement))
        return {};
    for (const QString &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return {};
    QList<SqliteRow> rows;
    while (query.next()) {
        const QSqlRecord columns = query.record();
        SqliteRow row;
        for (int index = 0; index < columns.count(); ++index) {
            std::optional<QString> text;
            // toString would turn NULL into an empty text, so NULL is tested first and kept as no
            // value.
            if (!query.isNull(index))
                text = query.value(index).toString();
            row.append({ columns.fieldName(index), text });
        }
        rows << row;
    }
    return rows;
}

QList<SqliteDictionary> OrvSqliteOperation::selectAllDataBaseWithtableName(const QString &tableName)
{
    return dictionariesOf(selectRows(tableName, QString(), {}));
}

QList<SqliteDictionary> OrvSqliteOperation::selectAllDataBaseWithtableName(
    const QString &tableName, const SqliteConditions &byParameter, int selectType)
{
    // No conditions means no rows here, unlike the overload without a dictionary, which returns
    // the whole table.
    if (byParameter.isEmpty())
        return {};
    SqlNames quote;
    QStringList values;
    const QString condition = conditionText(byParameter, selectType, quote, &values);
    QString error;
    // selectRows checks only the table name with its own SqlNames, so refused column names have to
    // be caught here.
    if (!quote.accepted(&error))
        return {};
    return dictionariesOf(selectRows(tableName, condition, values));
}

QList<SqliteDictionary> OrvSqliteOperation::selectAllDataBaseWithtableName(
    const QString &tableName, const SqliteCondition &sqlStr)
{
    // A blank condition selects the whole table, whereas deleteRows refuses one.
    return dictionariesOf(selectRows(tableName, sqlStr.text.trimmed(), sqlStr.values));
}

void OrvSqliteOperation::addNewPropertyWithtableName(
    const QString &tableName, const QString &propertyName, Completion completed)
{
    SqlNames quote;
    // Existing rows get NULL in the new column, so their dictionaries have no such key. The
    // INTEGER type makes SQLite keep a text like "5" as a number. Adding a name that the table
    // already has fails.
    const QString statement
        = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(quote(tableName), quote(propertyName));
    QString error;
    const bool success = quote.accepted(&error) && execute(statement, {}, &error);
    report(completed, success, error);
}

// The common path of the statements that change tables or rows. The values must match the question
// marks in number and order. The error is written only on failure, with the database's message.
bool OrvSqliteOperation::execute(const QString &statement, const QList<std::optional<QString>> &values, QString *error)
{
    const QSqlDatabase connection = dataBase();
    if (!connection.isOpen()) {
        *error = messageOf(connection.lastError());
        return false;
    }
    QSqlQuery query(connection);
    // Wrong SQL and unknown tables or columns show here already, before anything is bound or run.
    if (!query.prepare(statement)) {
        *error = messageOf(query.lastError());
        return false;
    }
    for (const std::optional<QString> &value : values) {
        // A present value is always text, even an empty one; only an absent one is NULL.
        query.addBindValue(
            value ? QVariant(value->isNull() ? QStringLiteral("") : *value) : QVariant(QMetaType::fromType<QString>()));
    }
    if (!query.exec()) {
        *error = messageOf(query.lastError());
        return false;
    }
    return true;
}

// Calls the completion directly, before the reporting method returns. An empty completion is
// allowed, and on success the error text is always empty.
void OrvSqliteOperation::report(const Completion &completed, bool success, const QString &error)
{
    if (completed)
        completed(success, success ? QString() : error);
}
