/*
 * Checks how SearchCmdModel rows are stored, using a real SQLite file in a temporary folder. The
 * fixture wraps the database calls so that each one must report success through its callback
 * before the test goes on. The tests then compare whole rows read back with commands(), covering
 * the column layout, partial updates, text that looks like SQL, and reopening the file.
 */
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/OrvSqliteTables.h"
#include "tests/support/TestEnvironment.h"
#include "voice/commands/SearchCmdModel.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

void PrintTo(const SearchCmdModel &model, std::ostream *out)
{
    *out << "{";
    for (const SqliteProperty<SearchCmdModel> &property : SearchCmdModel::sqliteRecord())
        *out << qPrintable(property.name) << "=" << qPrintable(property.toText(model).value_or("<none>")) << " ";
    *out << "}";
}

namespace
{

const QString Table = OrvSqliteTables::CustomizeCmdList;

// Leaves customCmd, customName, cmdWord and keywordTypeDesc without a value, so every comparison
// also covers how unset columns are read back.
SearchCmdModel command(const QString &keyId, const QString &keyword, const QString &content)
{
    SearchCmdModel model;
    model.cmdType = QStringLiteral("1");
    model.keyId = keyId;
    model.keyword = keyword;
    model.keywordType = QStringLiteral("url");
    model.content = content;
    return model;
}

class SearchCmdTable : public ::testing::Test
{
protected:
    // Only the path is fixed here; open() makes the connection, so a test can close the database
    // and open the same file again.
    SearchCmdTable()
        : path(
            testsupport::makeTemporaryFolder(QStringLiteral("documents")) + QStringLiteral("/OrvSqliteDataBase.sqlite"))
    {
        open();
    }

    // Creating the table has to succeed when it already exists and must keep its rows, since
    // reopening runs the same call.
    void open()
    {
        database = std::make_unique<OrvSqliteOperation>(path);
        ASSERT_TRUE(database->createTableWithtableName(Table, SearchCmdModel()));
    }

    // The flag starts as false and is checked right after the call, so a callback that runs late
    // or not at all fails as well as a reported error.
    void insert(const SearchCmdModel &model)
    {
        bool inserted = false;
        database->insertDataBaseWithtableName(Table, model, [&](bool success, const QString &) { inserted = success; });
        ASSERT_TRUE(inserted);
    }

    // The row to change is the one whose key column equals the model's own keyId.
    void update(const SearchCmdModel &model)
    {
        bool updated = false;
        database->updataTableWithtableName(
            Table, SearchCmdModel::KeyColumn, model, [&](bool success, const QString &) { updated = success; });
        ASSERT_TRUE(updated);
    }

    void remove(const QString &keyId)
    {
        bool removed = false;
        database->delectDataBaseWithtableName(
            Table, SearchCmdModel::KeyColumn, keyId, [&](bool success, const QString &) { removed = success; });
        ASSERT_TRUE(removed);
    }

    QList<SearchCmdModel> commands() { return database->selectAllDataBaseWithtableName<SearchCmdModel>(Table); }

    QString path;
    std::unique_ptr<OrvSqliteOperation> database;
};

// The second field of each table_info row, index 1, is the column's name.
TEST_F(SearchCmdTable, HasTheNineCommandColumnsInDeclarationOrder)
{
    QSqlQuery query(database->dataBase());
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA table_info(FMDBCustomizeCmdList)")));
    QStringList columns;
    while (query.next())
        columns << query.value(1).toString();
    EXPECT_EQ(columns,
        (QStringList { "cmdType", "customCmd", "customName", "cmdWord", "keyId", "content", "keyword", "keywordType",
            "keywordTypeDesc" }));
}

TEST_F(SearchCmdTable, InsertsQueriesUpdatesAndDeletesCommandsByKeyId)
{
    const SearchCmdModel mail = command(QStringLiteral("k1"), QStringLiteral("mail"), QStringLiteral("https://mail"));
    const SearchCmdModel notes = command(QStringLiteral("k2"), QStringLiteral("notes"), QStringLiteral("/home/notes"));
    insert(mail);
    insert(notes);
    EXPECT_EQ(commands(), (QList<SearchCmdModel> { mail, notes }));

    // Only three properties are set. The keyword and the empty customName must overwrite the row,
    // while content, cmdType and keywordType are unset here and must keep their stored values. An
    // empty text therefore counts as a value.
    SearchCmdModel renamed;
    renamed.keyId = QStringLiteral("k2");
    renamed.keyword = QStringLiteral("notebook");
    renamed.customName = QStringLiteral("");
    update(renamed);
    SearchCmdModel expected = notes;
    expected.keyword = QStringLiteral("notebook");
    expected.customName = QStringLiteral("");
    EXPECT_EQ(commands(), (QList<SearchCmdModel> { mail, expected })) << "properties without a value are kept";

    remove(QStringLiteral("k1"));
    EXPECT_EQ(commands(), QList<SearchCmdModel> { expected });
}

// Each text is used as key, keyword, content and cmdWord at once, so it passes through both stored
// values and row selection.
TEST_F(SearchCmdTable, StoresQuotesAndStatementTextVerbatim)
{
    // The samples mix closing quotes, whole statements, SQL placeholders, format specifiers, a
    // backslash, a newline and non-ASCII quotes. Text pasted into a statement would break on at
    // least the first of them.
    const QStringList hostile { QStringLiteral("'; DROP TABLE FMDBCustomizeCmdList; --"),
        QStringLiteral("Robert'); DELETE FROM FMDBCustomizeCmdList WHERE ('1'='1"),
        QStringLiteral("O'Brien \"quoted\""), QStringLiteral("? ?1 :name @x $y"), QStringLiteral("%s %@ \\ back\nline"),
        QString::fromUtf8("打开 ‘浏览器’") };
    QList<SearchCmdModel> stored;
    for (const QString &text : hostile) {
        SearchCmdModel model = command(text, text, text);
        model.cmdWord = text;
        insert(model);
        stored << model;
    }
    EXPECT_EQ(commands(), stored);

    // After this the first row holds the second row's key as its content. The removal must still
    // take only the second row, which shows that it compares the key column alone.
    SearchCmdModel changed = stored[0];
    changed.content = hostile[1];
    update(changed);
    remove(hostile[1]);
    stored[0] = changed;
    stored.removeAt(1);
    EXPECT_EQ(commands(), stored) << "hostile keys select exactly their own row";
}

TEST_F(SearchCmdTable, CommandsSurviveReopeningTheDatabase)
{
    const SearchCmdModel mail = command(QStringLiteral("k1"), QStringLiteral("mail"), QStringLiteral("https://mail"));
    insert(mail);
    // Closes the first connection before open() makes another; otherwise the new one would be
    // constructed while the old one still existed.
    database.reset();

    open();
    EXPECT_EQ(commands(), QList<SearchCmdModel> { mail });
}

} // namespace
