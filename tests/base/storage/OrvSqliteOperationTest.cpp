/*
 * Tests the mapper that stores records as rows of an SQLite table and reads them back by column
 * name. Records list their properties, values travel as text, and most writes report through a
 * completion that has run by the time the call returns. Batches and replacements run in one
 * transaction, so they take effect whole or not at all. The fixture gives each test its own
 * database file, and its plain SQL helper runs on the mapper's own connection to build odd tables,
 * set triggers or look at the raw state. Tables must be created before records go in.
 */
#include "base/storage/OrvSqliteOperation.h"
#include "tests/base/storage/SampleTabRecord.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <set>

namespace
{

const QString Table = QStringLiteral("Tabs");

// Records what a completion reports. It starts as not successful with zero calls, so a completion
// that never ran cannot pass for a success, and the count exposes one that ran twice.
struct Outcome {
    int calls = 0;
    bool success = false;
    QString error;

    OrvSqliteOperation::Completion callback()
    {
        // The lambda keeps a pointer to this object, so the Outcome must stay alive and in place
        // until the operation has called back.
        return [this](bool written, const QString &message) {
            ++calls;
            success = written;
            error = message;
        };
    }
};

class SqliteMapper : public ::testing::Test
{
protected:
    SqliteMapper()
        : path(testsupport::makeTemporaryFolder(QStringLiteral("sqlite")) + QStringLiteral("/OrvSqliteDataBase.sqlite"))
        , operation(std::make_unique<OrvSqliteOperation>(path))
    {
    }

    // Runs SQL of the test's own, beside the mapper.
    QSqlQuery sql(const QString &statement)
    {
        // Uses the mapper's connection, so tables and triggers made here apply at once to what the
        // mapper does next.
        QSqlQuery query(operation->dataBase());
        EXPECT_TRUE(query.exec(statement)) << qPrintable(statement);
        return query;
    }

    QStringList columns(const QString &table, int field = 1)
    {
        QSqlQuery query = sql(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        QStringList values;
        while (query.next())
            values << query.value(field).toString();
        return values;
    }

    void createTabs() { ASSERT_TRUE(operation->createTableWithtableName(Table, SampleTabRecord())); }

    // A failed ASSERT ends only this helper, so the calling test continues and may report further
    // failures that follow from this one.
    void insert(const SampleTabRecord &record)
    {
        Outcome outcome;
        operation->insertDataBaseWithtableName(Table, record, outcome.callback());
        ASSERT_TRUE(outcome.success) << qPrintable(outcome.error);
    }

    void insertTabs(const QList<SampleTabRecord> &records)
    {
        for (const SampleTabRecord &record : records)
            insert(record);
    }

    QList<SampleTabRecord> tabs() { return operation->selectAllDataBaseWithtableName<SampleTabRecord>(Table); }

    // A record without an id still adds an empty text, so the length of the result equals the
    // number of records.
    static QStringList tabIds(const QList<SampleTabRecord> &records)
    {
        QStringList ids;
        for (const SampleTabRecord &record : records)
            ids << record.tabId.value_or(QString());
        return ids;
    }

    // The same for untyped rows: a NULL column is not in the dictionary and comes out as an empty
    // text.
    static QStringList tabIds(const QList<SqliteDictionary> &rows)
    {
        QStringList ids;
        for (const SqliteDictionary &row : rows)
            ids << row.value(QStringLiteral("tabId"));
        return ids;
    }

    // Must stay declared before operation, because members are initialised in this order and the
    // mapper is constructed from the path.
    QString path;
    std::unique_ptr<OrvSqliteOperation> operation;
};

// A record type without properties, used to show that a table with no columns is refused.
struct NoProperties {
    static const SqliteRecord<NoProperties> &sqliteRecord()
    {
        static const SqliteRecord<NoProperties> record;
        return record;
    }
};

TEST_F(SqliteMapper, CreatesOneUntypedColumnPerPropertyInDeclarationOrder)
{
    createTabs();
    EXPECT_EQ(columns(Table), (QStringList { "deviceNumer", "tabName", "mark", "hidden", "tabId" }));
    // SQLite does not convert values in a column without a declared type, so a number written as
    // text stays text.
    EXPECT_EQ(columns(Table, 2), QStringList(5, QString())) << "no declared types";

    insert(sampleTab(1, QStringLiteral("t1")));
    // Creating a table that exists counts as success and leaves its rows alone, so callers may
    // create without asking first.
    EXPECT_TRUE(operation->createTableWithtableName(Table, SampleTabRecord())) << "an existing table is kept";
    EXPECT_EQ(tabIds(tabs()), QStringList { "t1" });

    EXPECT_FALSE(operation->createTableWithtableName(QStringLiteral("Empty"), NoProperties()));
    EXPECT_TRUE(columns(QStringLiteral("Empty")).isEmpty());
}

TEST_F(SqliteMapper, StoresEveryValueAsTextAndReadsItBackByName)
{
    createTabs();
    // The values are picked at the edges: a text that looks like a number, and a text that is
    // present but empty. The sparse record sets only a number, which leaves its optional texts
    // without a value.
    SampleTabRecord full;
    full.deviceNumer = 3;
    full.tabName = QStringLiteral("0");
    full.mark = QStringList { QStringLiteral("TypingEnter") };
    full.hidden = true;
    full.tabId = QStringLiteral("");
    SampleTabRecord sparse;
    sparse.deviceNumer = -2;
    insertTabs({ full, sparse });

    const QList<SqliteDictionary> rows = operation->selectAllDataBaseWithtableName(Table);
    ASSERT_EQ(rows.size(), 2);
    // Numbers become decimal digits, true becomes 1, and the list takes the old-style text form.
    EXPECT_EQ(rows[0],
        (SqliteDictionary { { "deviceNumer", "3" }, { "tabName", "0" }, { "mark", "(\n    TypingEnter\n)" },
            { "hidden", "1" }, { "tabId", "" } }));
    // Only the two optional texts are absent here. The list and the flag always have a value, so
    // they are stored as an empty list and as 0.
    EXPECT_EQ(rows[1], (SqliteDictionary { { "deviceNumer", "-2" }, { "mark", "(\n)" }, { "hidden", "0" } }))
        << "properties without a value stay NULL";

    // The dictionaries hold texts whatever the column contains, so SQLite itself is asked how the
    // values are stored.
    QSqlQuery types = sql(QStringLiteral("SELECT typeof(deviceNumer), typeof(hidden) FROM Tabs"));
    ASSERT_TRUE(types.next());
    EXPECT_EQ(types.value(0).toString(), QStringLiteral("text"));
    EXPECT_EQ(types.value(1).toString(), QStringLiteral("text"));

    const QList<SampleTabRecord> read = tabs();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], full);
    // Empty and absent must remain different after a round trip through the database.
    EXPECT_TRUE(read[0].tabId.has_value()) << "an empty text is a value";
    EXPECT_EQ(read[1], sparse);
    EXPECT_FALSE(read[1].tabName.has_value());
}

TEST_F(SqliteMapper, ReadsColumnsWithoutAPropertyAndMalformedValuesWithoutHarm)
{
    // The table is built by hand to differ from the record: legacy has no property, tabName and
    // tabId have no column, and the stored values are not a whole number, not a list, and NULL.
    sql(QStringLiteral("CREATE TABLE Tabs (deviceNumer, legacy, mark, hidden)"));
    sql(QStringLiteral("INSERT INTO Tabs VALUES ('12abc', 'old', 'not a list', NULL)"));

    const QList<SampleTabRecord> read = tabs();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0], SampleTabRecord()) << "unknown columns are passed over, unreadable values give defaults";
}

TEST_F(SqliteMapper, UpdatesTheRowsOfTheKeyAndKeepsColumnsWithoutValue)
{
    createTabs();
    insertTabs({ sampleTab(1, QStringLiteral("t1"), QStringLiteral("One")),
        sampleTab(1, QStringLiteral("t2"), QStringLiteral("Two")) });

    // This record carries no tabName, so the update must write the other columns of t2 and leave
    // Two in place. The row t1 must stay as it is.
    SampleTabRecord change = sampleTab(7, QStringLiteral("t2"));
    change.hidden = true;
    Outcome updated;
    operation->updataTableWithtableName(Table, QStringLiteral("tabId"), change, updated.callback());
    EXPECT_EQ(updated.calls, 1);
    EXPECT_TRUE(updated.success);
    EXPECT_TRUE(updated.error.isNull());
    SampleTabRecord expected = change;
    expected.tabName = QStringLiteral("Two");
    EXPECT_EQ(tabs(), (QList<SampleTabRecord> { sampleTab(1, QStringLiteral("t1"), QStringLiteral("One")), expected }));

    const QList<SampleTabRecord> before = tabs();
    SampleTabRecord withoutKey;
    withoutKey.tabName = QStringLiteral("Nobody");
    Outcome keyless;
    operation->updataTableWithtableName(Table, QStringLiteral("tabId"), withoutKey, keyless.callback());
    // Success means that the statement ran, not that a row was changed. A caller that needs to
    // know whether the record exists has to look.
    EXPECT_TRUE(keyless.success) << "a key without a value matches no row";
    EXPECT_EQ(tabs(), before);

    Outcome unknownKey;
    operation->updataTableWithtableName(Table, QStringLiteral("nosuch"), change, unknownKey.callback());
    EXPECT_FALSE(unknownKey.success);
    EXPECT_FALSE(unknownKey.error.isEmpty());

    Outcome missingTable;
    operation->updataTableWithtableName(
        QStringLiteral("Missing"), QStringLiteral("tabId"), change, missingTable.callback());
    EXPECT_FALSE(missingTable.success);
    EXPECT_TRUE(missingTable.error.contains(QStringLiteral("no such table: Missing")))
        << qPrintable(missingTable.error);
}

TEST_F(SqliteMapper, DeletesTheRowsOfAColumnValue)
{
    createTabs();
    insertTabs(
        { sampleTab(1, QStringLiteral("t1")), sampleTab(1, QStringLiteral("t2")), sampleTab(1, QStringLiteral("t3")) });

    Outcome deleted;
    operation->delectDataBaseWithtableName(Table, QStringLiteral("tabId"), QStringLiteral("t2"), deleted.callback());
    EXPECT_EQ(deleted.calls, 1);
    EXPECT_TRUE(deleted.success);
    EXPECT_EQ(tabIds(tabs()), (QStringList { "t1", "t3" }));

    // A column the table lacks is an error, not a comparison with its own name.
    Outcome unknown;
    // SQLite can read a double-quoted name that matches no column as a text. The comparison would
    // then be nosuch with nosuch, true for each row, and the delete would empty the table.
    operation->delectDataBaseWithtableName(
        Table, QStringLiteral("nosuch"), QStringLiteral("nosuch"), unknown.callback());
    EXPECT_FALSE(unknown.success);
    EXPECT_TRUE(unknown.error.contains(QStringLiteral("no such column"))) << qPrintable(unknown.error);
    EXPECT_EQ(tabIds(tabs()), (QStringList { "t1", "t3" }));

    Outcome all;
    operation->delectAllDataBaseWithtableName(Table, all.callback());
    EXPECT_TRUE(all.success);
    EXPECT_TRUE(tabs().isEmpty());
}

TEST_F(SqliteMapper, SelectsAndDeletesByConditionDictionaries)
{
    struct Case {
        const char *name;
        SqliteConditions conditions;
        int selectType;
        QStringList selected;
        bool deleteSucceeds;
        QStringList remaining;
    };
    // The type chooses how conditions combine: 0 needs all of them, 1 needs any, and 2 matches
    // nothing yet succeeds. With rows t1 (1, A), t2 (1, B) and t3 (2, A), type 1 with device 2 or
    // name B finds t3 and t2, which leaves t1. Without conditions the select finds nothing and the
    // delete is refused, so an empty dictionary cannot wipe a table.
    const QList<Case> cases {
        { "every condition", { { "deviceNumer", "1" }, { "tabName", "A" } }, 0, { "t1" }, true, { "t2", "t3" } },
        { "any condition", { { "deviceNumer", "2" }, { "tabName", "B" } }, 1, { "t2", "t3" }, true, { "t1" } },
        { "match mode 2", { { "deviceNumer", "1" } }, 2, {}, true, { "t1", "t2", "t3" } },
        { "no condition", {}, 0, {}, false, { "t1", "t2", "t3" } },
    };
    createTabs();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have deleted rows, so each case refills the table from empty.
        ASSERT_TRUE(operation->cleanTableWithtableName(Table));
        insertTabs({ sampleTab(1, QStringLiteral("t1"), QStringLiteral("A")),
            sampleTab(1, QStringLiteral("t2"), QStringLiteral("B")),
            sampleTab(2, QStringLiteral("t3"), QStringLiteral("A")) });

        // The select runs first, with the same conditions as the delete, so both must agree on the
        // rows they match.
        EXPECT_EQ(tabIds(operation->selectAllDataBaseWithtableName(Table, c.conditions, c.selectType)), c.selected);
        Outcome deleted;
        operation->delectDataBaseWithtableName(Table, c.conditions, c.selectType, deleted.callback());
        EXPECT_EQ(deleted.calls, 1);
        EXPECT_EQ(deleted.success, c.deleteSucceeds);
        EXPECT_EQ(tabIds(tabs()), c.remaining);
    }
}

TEST_F(SqliteMapper, SelectsAndDeletesByConditionTextWithBoundValues)
{
    createTabs();
    insertTabs({ sampleTab(1, QStringLiteral("t1"), QStringLiteral("A")),
        sampleTab(1, QStringLiteral("t2"), QStringLiteral("B")) });

    // The values are bound to the question marks in order, so 1 goes to deviceNumer and B to
    // tabName.
    const SqliteCondition both { QStringLiteral("deviceNumer = ? AND tabName = ?"), { "1", "B" } };
    EXPECT_EQ(tabIds(operation->selectAllDataBaseWithtableName(Table, both)), QStringList { "t2" });
    // An empty condition text selects all rows, unlike an empty dictionary, which selects none.
    // For deleting, both are refused.
    EXPECT_EQ(
        tabIds(operation->selectAllDataBaseWithtableName(Table, SqliteCondition())), (QStringList { "t1", "t2" }));

    Outcome empty;
    operation->delectDataBaseWithtableName(Table, SqliteCondition(), empty.callback());
    EXPECT_FALSE(empty.success);
    EXPECT_FALSE(empty.error.isEmpty());

    Outcome deleted;
    operation->delectDataBaseWithtableName(
        Table, SqliteCondition { QStringLiteral("tabName = ?"), { "A" } }, deleted.callback());
    EXPECT_TRUE(deleted.success);
    EXPECT_EQ(tabIds(tabs()), QStringList { "t2" });
}

TEST_F(SqliteMapper, RefusesTableAndColumnNamesThatAreNotPlainIdentifiers)
{
    createTabs();
    insert(sampleTab(1, QStringLiteral("t1")));
    // Held by pointer so that the capture can be ended in the middle of the test, before the last
    // checks print their messages.
    auto capture = std::make_unique<testsupport::StdoutCapture>();

    // Names cannot be bound like values and become part of the SQL text, so they have to be
    // checked first. The last name ends in a line break, which a pattern ending in a dollar sign
    // can let through.
    for (const QString &table : { QStringLiteral("Tabs; DROP TABLE Tabs"), QStringLiteral("Tabs]"), QString(),
             QStringLiteral("1Tabs"), QStringLiteral("Tabs\n") }) {
        SCOPED_TRACE(qPrintable(table));
        EXPECT_FALSE(operation->createTableWithtableName(table, SampleTabRecord()));
        EXPECT_FALSE(operation->cleanTableWithtableName(table));
        EXPECT_FALSE(operation->delectTableWithtableName(table));
        Outcome inserted;
        operation->insertDataBaseWithtableName(table, sampleTab(2, QStringLiteral("t2")), inserted.callback());
        EXPECT_FALSE(inserted.success);
        EXPECT_TRUE(inserted.error.contains(QStringLiteral("not a plain SQL name")));
        EXPECT_TRUE(operation->selectAllDataBaseWithtableName(table).isEmpty());
    }

    // A condition's column name is checked like a table name. Put into the SQL unchecked, this one
    // would hold for every row and delete them all.
    Outcome injected;
    operation->delectDataBaseWithtableName(
        Table, SqliteConditions { { "tabId = tabId OR 1", "x" } }, 0, injected.callback());
    EXPECT_FALSE(injected.success);
    // The closing bracket would end a name quoted in brackets and turn the rest into a condition.
    EXPECT_TRUE(operation->selectAllDataBaseWithtableName(Table, { { "tabId] = 1 OR [tabId", "x" } }, 0).isEmpty());

    // The text has to be taken before the capture is destroyed.
    const QString logged = capture->text();
    capture.reset();
    EXPECT_EQ(tabIds(tabs()), QStringList { "t1" });
    EXPECT_TRUE(logged.contains(QStringLiteral("Refusing the SQL name \"Tabs; DROP TABLE Tabs\"")))
        << qPrintable(logged);
}

TEST_F(SqliteMapper, BatchInsertStoresEveryModelAndReportsNoFailure)
{
    createTabs();
    const QList<SampleTabRecord> batch { sampleTab(1, QStringLiteral("t1")), sampleTab(1, QStringLiteral("t2")),
        sampleTab(2, QStringLiteral("t3")) };
    int calls = 0;
    // Starts with one record in it, so an empty list afterwards proves that the callback delivered
    // it.
    QList<SampleTabRecord> failed { SampleTabRecord() };
    operation->insertsDataBaseWithtableName<SampleTabRecord>(Table, batch, [&](const QList<SampleTabRecord> &f) {
        ++calls;
        failed = f;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(tabs(), batch);
}

TEST_F(SqliteMapper, BatchInsertThatFailsMidwayStoresNothingAndReportsTheBatch)
{
    // The unique tabId makes the third record clash with the stored t0, after t1 and t2 have gone
    // in and with t4 still to come.
    sql(QStringLiteral("CREATE TABLE Tabs (deviceNumer, tabName, mark, hidden, tabId UNIQUE)"));
    insert(sampleTab(1, QStringLiteral("t0")));
    const QList<SampleTabRecord> batch { sampleTab(1, QStringLiteral("t1")), sampleTab(1, QStringLiteral("t2")),
        sampleTab(1, QStringLiteral("t0")), sampleTab(1, QStringLiteral("t4")) };

    int calls = 0;
    QList<SampleTabRecord> failed;
    operation->insertsDataBaseWithtableName<SampleTabRecord>(Table, batch, [&](const QList<SampleTabRecord> &f) {
        ++calls;
        failed = f;
    });
    EXPECT_EQ(calls, 1);
    // The callback gets the whole batch, not just the record that clashed, so a caller can retry
    // with exactly this list.
    EXPECT_EQ(failed, batch) << "none of the batch was kept";
    EXPECT_EQ(tabIds(tabs()), QStringList { "t0" }) << "the rows written before the failure are rolled back";

    // A transaction left open by the failure would disturb this batch, so its success shows that
    // the rollback also ended it.
    operation->insertsDataBaseWithtableName<SampleTabRecord>(
        Table, { sampleTab(1, QStringLiteral("t5")) }, [&](const QList<SampleTabRecord> &f) { failed = f; });
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(tabIds(tabs()), (QStringList { "t0", "t5" })) << "the next batch runs normally";
}

TEST_F(SqliteMapper, ReplaceDeletesAndInsertsInOneTransaction)
{
    createTabs();
    insertTabs(
        { sampleTab(1, QStringLiteral("a")), sampleTab(2, QStringLiteral("b")), sampleTab(1, QStringLiteral("c")) });
    const SqliteCondition ofDevice1 { QStringLiteral("deviceNumer = ?"), { QStringLiteral("1") } };

    // An optional tells a completion that never ran from one that reported false.
    std::optional<bool> replaced;
    QString error = QStringLiteral("unset");
    const auto completion = [&](bool r, const QString &e) {
        replaced = r;
        error = e;
    };
    // The rows a and c belong to device 1 and go, b stays, and the new rows follow it.
    operation->replaceDataBaseWithtableName<SampleTabRecord>(
        Table, ofDevice1, { sampleTab(1, QStringLiteral("d")), sampleTab(1, QStringLiteral("e")) }, completion);
    EXPECT_EQ(replaced, true);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(tabIds(tabs()), (QStringList { "b", "d", "e" }));

    // The trigger refuses a single id, so the replacement fails after the delete and the first
    // insert have worked. ABORT undoes only the statement that raised it, so bringing back d and e
    // and removing f depends on the mapper's own rollback.
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Tabs WHEN NEW.tabId = 'bad' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QList<SampleTabRecord> batch { sampleTab(1, QStringLiteral("f")), sampleTab(1, QStringLiteral("bad")) };
    operation->replaceDataBaseWithtableName<SampleTabRecord>(Table, ofDevice1, batch, completion);
    EXPECT_EQ(replaced, false);
    EXPECT_EQ(error, QStringLiteral("refused"));
    EXPECT_EQ(tabIds(tabs()), (QStringList { "b", "d", "e" })) << "the deleted rows come back";

    replaced.reset();
    operation->replaceDataBaseWithtableName<SampleTabRecord>(Table, ofDevice1, {}, completion);
    EXPECT_EQ(replaced, true);
    EXPECT_EQ(tabIds(tabs()), QStringList { "b" }) << "an empty list only deletes";
}

// An empty list has no rows to call failed: the flag alone tells a refused delete.
TEST_F(SqliteMapper, ReplacingWithAnEmptyListReportsARefusedDelete)
{
    createTabs();
    insertTabs({ sampleTab(1, QStringLiteral("a")), sampleTab(2, QStringLiteral("b")) });
    // Refuses each delete on the table, so the replacement fails in its first step and there is no
    // insert that could report the failure instead.
    sql(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Tabs BEGIN SELECT RAISE(ABORT, 'kept'); END"));

    std::optional<bool> replaced;
    QString error;
    operation->replaceDataBaseWithtableName<SampleTabRecord>(
        Table, { QStringLiteral("deviceNumer = ?"), { QStringLiteral("1") } }, {}, [&](bool r, const QString &e) {
            replaced = r;
            error = e;
        });
    EXPECT_EQ(replaced, false);
    EXPECT_EQ(error, QStringLiteral("kept"));
    EXPECT_EQ(tabIds(tabs()), (QStringList { "a", "b" }));
}

// With nothing to do the callback is not called at all, so callers must not wait for it after
// passing an empty list.
TEST_F(SqliteMapper, EmptyBatchCallsNothingAndReleasesTheBatchLock)
{
    createTabs();
    int calls = 0;
    operation->insertsDataBaseWithtableName<SampleTabRecord>(
        Table, {}, [&](const QList<SampleTabRecord> &) { ++calls; });
    operation->updataTableWithtableName<SampleTabRecord>(
        Table, QStringLiteral("tabId"), {}, [&](const QList<SampleTabRecord> &, const QString &) { ++calls; });
    EXPECT_EQ(calls, 0);

    // If the empty batches above had returned while still holding the batch lock, this one could
    // not run.
    operation->insertsDataBaseWithtableName<SampleTabRecord>(
        Table, { sampleTab(1, QStringLiteral("t1")) }, [&](const QList<SampleTabRecord> &) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tabIds(tabs()), QStringList { "t1" });
}

// The inner batch starts inside the outer one's callback, on the same thread. This works only if
// the mapper has ended its transaction and let go of the batch lock before it calls back;
// otherwise the inner batch would block or fail.
TEST_F(SqliteMapper, BatchCallbackMayStartAnotherBatch)
{
    createTabs();
    QStringList order;
    operation->insertsDataBaseWithtableName<SampleTabRecord>(
        Table, { sampleTab(1, QStringLiteral("t1")) }, [&](const QList<SampleTabRecord> &) {
            order << QStringLiteral("first");
            operation->insertsDataBaseWithtableName<SampleTabRecord>(Table, { sampleTab(1, QStringLiteral("t2")) },
                [&](const QList<SampleTabRecord> &) { order << QStringLiteral("second"); });
        });
    // Checked as soon as the outer call returns, so both batches and both callbacks have finished
    // by then.
    EXPECT_EQ(order, (QStringList { "first", "second" }));
    EXPECT_EQ(tabIds(tabs()), (QStringList { "t1", "t2" }));
}

TEST_F(SqliteMapper, BatchUpdateIsAllOrNothing)
{
    // The unique tabName lets a test provoke a clash in the middle of a batch update.
    sql(QStringLiteral("CREATE TABLE Tabs (deviceNumer, tabName UNIQUE, mark, hidden, tabId)"));
    insertTabs({ sampleTab(1, QStringLiteral("t1"), QStringLiteral("A")),
        sampleTab(1, QStringLiteral("t2"), QStringLiteral("B")) });
    struct Result {
        int calls = 0;
        QList<SampleTabRecord> failed;
        QString error;
    };
    // Returns the result straight after the call, which is correct only because the callback runs
    // before the update returns. The callback writes to a local by reference.
    const auto update = [&](const QList<SampleTabRecord> &batch) {
        Result result;
        operation->updataTableWithtableName<SampleTabRecord>(
            Table, QStringLiteral("tabId"), batch, [&](const QList<SampleTabRecord> &failed, const QString &error) {
                ++result.calls;
                result.failed = failed;
                result.error = error;
            });
        return result;
    };

    // The first update turns A into C without trouble and the second then clashes with it, so
    // there is a finished update to take back.
    const QList<SampleTabRecord> clashing { sampleTab(1, QStringLiteral("t1"), QStringLiteral("C")),
        sampleTab(1, QStringLiteral("t2"), QStringLiteral("C")) };
    const Result failed = update(clashing);
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(failed.failed, clashing);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("UNIQUE"))) << qPrintable(failed.error);
    EXPECT_EQ(tabs()[0].tabName, QStringLiteral("A")) << "the first update is rolled back";

    const QList<SampleTabRecord> renaming { sampleTab(1, QStringLiteral("t1"), QStringLiteral("C")),
        sampleTab(1, QStringLiteral("t2"), QStringLiteral("D")) };
    const Result written = update(renaming);
    EXPECT_EQ(written.calls, 1);
    EXPECT_TRUE(written.failed.isEmpty());
    // A batch that was written reports a null error text, not merely an empty one.
    EXPECT_TRUE(written.error.isNull());
    EXPECT_EQ(tabs(), renaming);
}

TEST_F(SqliteMapper, MissingTableReadsEmptyAndWritesFail)
{
    const QString missing = QStringLiteral("Missing");
    // A read has no way to report an error here: an absent table looks like an empty one. Only the
    // writes tell them apart.
    EXPECT_TRUE(operation->selectAllDataBaseWithtableName<SampleTabRecord>(missing).isEmpty());
    EXPECT_TRUE(operation->selectAllDataBaseWithtableName(missing).isEmpty());
    EXPECT_FALSE(operation->cleanTableWithtableName(missing));
    EXPECT_FALSE(operation->delectTableWithtableName(missing));
    Outcome inserted;
    operation->insertDataBaseWithtableName(missing, sampleTab(1, QStringLiteral("t1")), inserted.callback());
    EXPECT_EQ(inserted.calls, 1);
    EXPECT_FALSE(inserted.success);
    // The completion passes on SQLite's own message unchanged.
    EXPECT_EQ(inserted.error, QStringLiteral("no such table: Missing"));
}

TEST_F(SqliteMapper, InsertNeedsAValueAndAColumnForEachValue)
{
    // The table has no column for mark, hidden and tabId. The insert must fail as a whole and not
    // drop those values silently.
    sql(QStringLiteral("CREATE TABLE Tabs (deviceNumer, tabName)"));
    Outcome extraColumn;
    operation->insertDataBaseWithtableName(Table, sampleTab(1, QStringLiteral("t1")), extraColumn.callback());
    EXPECT_FALSE(extraColumn.success);
    EXPECT_TRUE(extraColumn.error.contains(QStringLiteral("no column named"))) << qPrintable(extraColumn.error);

    // Its only property is optional and left unset, so there is no column to name in the insert.
    // That is reported as an error and does not create an empty row.
    struct OnlyText {
        std::optional<QString> tabName;
        static const SqliteRecord<OnlyText> &sqliteRecord()
        {
            static const SqliteRecord<OnlyText> record { SqliteProperty<OnlyText>::text(
                QStringLiteral("tabName"), &OnlyText::tabName) };
            return record;
        }
    };
    Outcome valueless;
    operation->insertDataBaseWithtableName(Table, OnlyText(), valueless.callback());
    EXPECT_FALSE(valueless.success);
    EXPECT_FALSE(valueless.error.isEmpty());
    EXPECT_TRUE(operation->selectAllDataBaseWithtableName(Table).isEmpty());
}

TEST_F(SqliteMapper, AddsIntegerColumnsAndDropsTables)
{
    createTabs();
    Outcome added;
    // The added column is declared INTEGER, while those made from the record have no type.
    operation->addNewPropertyWithtableName(Table, QStringLiteral("extra"), added.callback());
    EXPECT_TRUE(added.success);
    EXPECT_EQ(columns(Table).last(), QStringLiteral("extra"));
    EXPECT_EQ(columns(Table, 2).last(), QStringLiteral("INTEGER"));
    Outcome again;
    operation->addNewPropertyWithtableName(Table, QStringLiteral("extra"), again.callback());
    EXPECT_FALSE(again.success);
    EXPECT_TRUE(again.error.contains(QStringLiteral("duplicate column"))) << qPrintable(again.error);

    EXPECT_TRUE(operation->delectTableWithtableName(Table));
    // The column list is empty because the table is gone, and dropping it a second time is
    // therefore a failure, not a silent success.
    EXPECT_TRUE(columns(Table).isEmpty());
    EXPECT_FALSE(operation->delectTableWithtableName(Table));
}

TEST_F(SqliteMapper, LogsThePathKeepsAFailedOpeningForTheLogThenFailsEveryStatement)
{
    // SQLite can create a database file but not the folder for it, so this path cannot be opened.
    const QString unreachable
        = testsupport::makeTemporaryFolder(QStringLiteral("sqlite")) + QStringLiteral("/missing/Orv.sqlite");
    OrvSqliteOperation broken(unreachable);
    QString logged;
    {
        testsupport::StdoutCapture capture;
        // The object was built before the capture began, so the path line comes from this call,
        // which opens the database on first use.
        broken.dataBase();
        logged = capture.text();
    }

    EXPECT_TRUE(logged.contains(QStringLiteral("KDataBasePath == ") + unreachable)) << qPrintable(logged);
    ASSERT_TRUE(broken.openProblem());
    EXPECT_TRUE(broken.openProblem()->startsWith(QStringLiteral("Cannot open the database ") + unreachable))
        << qPrintable(*broken.openProblem());
    // The problem is kept in openProblem and not printed, so whoever opens the database has to
    // fetch it from there and log it.
    EXPECT_FALSE(logged.contains(QStringLiteral("Cannot open the database"))) << "the line waits for the log";
    EXPECT_FALSE(broken.createTableWithtableName(Table, SampleTabRecord()));
    Outcome inserted;
    broken.insertDataBaseWithtableName(Table, sampleTab(1, QStringLiteral("t1")), inserted.callback());
    EXPECT_FALSE(inserted.success);
    EXPECT_FALSE(inserted.error.isEmpty());
    int calls = 0;
    QList<SampleTabRecord> failed;
    // Even when no transaction can start, the callback runs once and hands back the full batch.
    broken.insertsDataBaseWithtableName<SampleTabRecord>(
        Table, { sampleTab(1, QStringLiteral("t1")) }, [&](const QList<SampleTabRecord> &f) {
            ++calls;
            failed = f;
        });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(broken.selectAllDataBaseWithtableName<SampleTabRecord>(Table).isEmpty());
}

// Statements wait the usual time for a lock, unless the database was already held by another
// process when it was opened (the start-up table of bad stored files shows that case).
TEST_F(SqliteMapper, AHealthyDatabaseHasNoProblemAndWaitsTheUsualTimeForALock)
{
    createTabs();
    insert(sampleTab(1, QStringLiteral("t1")));
    // A second mapper opens the same file while the fixture's mapper still has it open, and it
    // must see the row that was written through the first.
    OrvSqliteOperation reopened(path);

    EXPECT_FALSE(reopened.openProblem());
    QSqlQuery query(reopened.dataBase());
    // The timeout belongs to the connection and is not stored in the file, so it is read back
    // through the reopened mapper.
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA busy_timeout")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), OrvSqliteOperation::BusyTimeoutMs);
    EXPECT_EQ(tabIds(reopened.selectAllDataBaseWithtableName<SampleTabRecord>(Table)), QStringList { "t1" });
}

TEST_F(SqliteMapper, DefaultDatabaseIsInTheDocumentsFolder)
{
    // The folder comes from the environment variable, so setting it moves the default database
    // along with the documents.
    EXPECT_EQ(OrvSqliteOperation::defaultDatabasePath(),
        qEnvironmentVariable("DESKLOOM_DOCUMENTS_DIR") + QStringLiteral("/OrvSqliteDataBase.sqlite"));
}

TEST(SqliteRandomNumber, StaysWithinItsBoundsInEitherOrder)
{
    constexpr qint32 lowest = std::numeric_limits<qint32>::min();
    constexpr qint32 highest = std::numeric_limits<qint32>::max();
    // Covers a single value, reversed bounds and a range across zero. The last range holds
    // 4294967296 numbers, more than a 32-bit width can express, so the width has to be computed in
    // a larger type.
    const QList<std::pair<qint32, qint32>> ranges { { 20, 100 }, { 5, 5 }, { 100, 20 }, { -3, 2 },
        { lowest, highest } };
    for (const auto &[from, to] : ranges) {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        for (int draw = 0; draw < 200; ++draw) {
            const qint32 number = OrvSqliteTool::getRandomNumber(from, to);
            EXPECT_GE(number, std::min(from, to));
            EXPECT_LE(number, std::max(from, to));
        }
    }

    // With even draws the chance that 400 of them miss one of four numbers is far below one in a
    // billion, so a failure here points to a wrong bound and not to bad luck.
    std::set<qint32> seen;
    for (int draw = 0; draw < 400; ++draw)
        seen.insert(OrvSqliteTool::getRandomNumber(0, 3));
    EXPECT_EQ(seen, (std::set<qint32> { 0, 1, 2, 3 })) << "both ends are included";
}

} // namespace
