/*
 * Follows the web tabs of a mouse through DeviceConfigManger: from the built-in JSON or a cloud
 * configuration, through the user's edits, into a database table and back. The fixture loads model
 * 30 from a built-in tree; a test may then put a cloud model into the session, which takes the
 * place of the built-in tabs. Edits take the same way in most tests: getAiList gives the tabs, the
 * test changes them, pagesList turns them into JSON and updateAiList stores them. SQL triggers
 * make chosen writes fail, to show that a list is stored whole or not at all.
 */
#include "base/session/RVUserInfoData.h"
#include "base/storage/OrvSqliteTables.h"
#include "base/storage/UserDefaults.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/DeviceConfigManger.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{

const QString Table = OrvSqliteTables::DeviceConfigKey;

// Model 30's built-in tabs: a code with "_H5" the Chinese table knows, one it does not
// know, and a page under "/index.html", which stays in a built-in list.
const QByteArray ThirtyJson = R"({
    "showHiddenTab": true, "displayName": {"cn": "三十", "en": "Thirty"},
    "devTab": [
        {"tabName": "ai_chat_H5", "url": "https://chat.invalid/", "remark": "chat", "mark": ["TypingEnter"],
         "encryptParam": "Pavex"},
        {"tabName": "unknown_H5", "url": "https://unknown.invalid/"},
        {"tabName": "home_page", "url": "https://pages.invalid/index.html"}
    ]
})";

// The two tables differ on purpose: "home_page" and "cloud_tab" are only in the Chinese one and
// "ai_chat" has another text in each, so a result shows which table was asked.
class TabTexts : public InterfaceTextTables
{
public:
    QJsonObject chianLanguages() const override
    {
        return { { "ai_chat", "AI对话" }, { "home_page", "主页" }, { "cloud_tab", "云页" } };
    }
    QJsonObject appLanguages() const override { return { { "ai_chat", "AI Chat" } }; }
};

// Text that does not parse gives an empty object and no error, so a slip in a test's JSON shows up
// only as missing values.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QStringList field(const QList<DeviceConfigModel> &tabs, std::optional<QString> DeviceConfigModel::*member)
{
    QStringList values;
    for (const DeviceConfigModel &tab : tabs)
        values << (tab.*member).value_or(QStringLiteral("<none>"));
    return values;
}

QStringList ids(const QList<DeviceConfigModel> &tabs)
{
    return field(tabs, &DeviceConfigModel::tabId);
}

class DeviceWebTabs : public ::testing::Test
{
protected:
    // Members are constructed before this body runs, so the tree and the manager are ready. The
    // model folder must be written before connect() loads it.
    DeviceWebTabs()
    {
        m_tree.addModel(QStringLiteral("30.Thirty"), ThirtyJson);
        connect(30);
    }

    void connect(qint64 model)
    {
        // The mouse comes first: the load gets only a path and takes the model number from the
        // session.
        testsupport::connectMouse(m_session, model);
        m_config.listFilesAndDirectoriesAt(m_tree.path());
    }

    // A cloud configuration with these tabs, which lets the user edit them or not.
    void holdCloud(bool showHiddenTab, const QByteArray &tabsJson)
    {
        QJsonObject json = object(R"({"driverSetting": {"displayName": "Cloud Thirty"}})");
        // value() returns a copy, so the changed object has to be inserted again below or
        // showHiddenTab would be lost.
        QJsonObject driver = json.value("driverSetting").toObject();
        driver.insert("showHiddenTab", showHiddenTab);
        json.insert("driverSetting", driver);
        json.insert("deviceTabs", QJsonDocument::fromJson(tabsJson).array());
        m_session.setDeviceModel(std::make_shared<CloudDeviceModel>(CloudDeviceModel::fromJson(json)));
    }

    // Two tabs, which an untouched list numbers 30AI_0 and 30AI_1. Only the second has a mark, so
    // tests can see whether marks survive storing.
    void holdEditableCloud()
    {
        holdCloud(true, R"([{"tabName": "cloud_tab", "url": "https://one.invalid/"},
                             {"tabName": "second", "url": "https://two.invalid/", "mark": ["TypingEnter"]}])");
    }

    QSqlQuery sql(const QString &statement)
    {
        // Uses the connection of the database the manager works on, so triggers and updates made
        // here apply to its next write. The check is EXPECT and not ASSERT, because ASSERT cannot
        // be used in a function that returns a value.
        QSqlQuery query(m_database.dataBase());
        EXPECT_TRUE(query.exec(statement)) << qPrintable(statement);
        return query;
    }

    // Reads the table without a filter, so rows of other models and rows with the same name appear
    // too, unlike in getFmdbCurrentDeviceTabList.
    QList<DeviceConfigModel> rows() { return m_database.selectAllDataBaseWithtableName<DeviceConfigModel>(Table); }

    // Goes past the manager, so a test can store rows with repeated names, without a name or of
    // another model.
    void insertRow(const DeviceConfigModel &row)
    {
        m_database.insertDataBaseWithtableName(
            Table, row, [](bool success, const QString &error) { ASSERT_TRUE(success) << qPrintable(error); });
    }

    static QJsonArray pagesList(const QList<DeviceConfigModel> &tabs)
    {
        QJsonArray list;
        for (const DeviceConfigModel &tab : tabs)
            list.append(tab.toJson());
        return list;
    }

    testsupport::BuiltinConfigTree m_tree;
    RVUserInfoData m_session;
    UserDefaults m_defaults { testsupport::makeTemporaryFolder(QStringLiteral("defaults"))
        + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation m_database { testsupport::makeTemporaryFolder(QStringLiteral("tabs"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    TabTexts m_texts;
    // Takes the members above by name and so must stay below them: they are constructed in the
    // order of their declaration.
    DeviceConfigManger m_config { m_session, m_defaults, m_database, m_texts };
};

TEST_F(DeviceWebTabs, TableExistsWithTheElevenColumnsInOrder)
{
    QSqlQuery query = sql(QStringLiteral("PRAGMA table_info(FMDBDeviceConfigKey)"));
    QStringList columns;
    // In the answer of table_info, column 0 is the position and column 1 the name of the table's
    // column.
    while (query.next())
        columns << query.value(1).toString();
    EXPECT_EQ(columns,
        (QStringList { "deviceNumer", "tabName", "tabCode", "url", "remark", "mark", "tabId", "edited", "hidden",
            "other", "encryptParam" }));
}

TEST_F(DeviceWebTabs, NamesACodeThroughTheLanguageTables)
{
    struct Case {
        QString code;
        QString chinese;
        QString interface;
    };
    // "ai_chat_H5" loses its ending and is looked up as "ai_chat". When the shortened code is not
    // in the table, the whole code comes back with its ending, as with "unknown_H5"; a code only
    // the Chinese table knows stays a code in the interface language.
    const QList<Case> cases {
        { "ai_chat_H5", "AI对话", "AI Chat" },
        { "ai_chat", "AI对话", "AI Chat" },
        { "unknown_H5", "unknown_H5", "unknown_H5" },
        { "ai_H5chat", "ai_H5chat", "ai_H5chat" }, // "_H5" only counts at the end
        { "home_page", "主页", "home_page" },
        { "", "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.code));
        EXPECT_EQ(m_config.getChinaTabName(c.code), c.chinese);
        EXPECT_EQ(m_config.getTabName(c.code), c.interface);
    }
}

TEST_F(DeviceWebTabs, ConfiguredTabsAreNumberedByPositionAndNamedFromTheirCodes)
{
    const QList<DeviceConfigModel> tabs = m_config.getAiList();
    // An identifier is the model number, "AI_" and the position counted from zero, so the third
    // tab of model 30 is "30AI_2".
    EXPECT_EQ(ids(tabs), (QStringList { "30AI_0", "30AI_1", "30AI_2" }));
    // Only tabName is translated. tabCode and other keep the code as configured, from which the
    // name can be worked out again.
    EXPECT_EQ(field(tabs, &DeviceConfigModel::tabName), (QStringList { "AI对话", "unknown_H5", "主页" }));
    EXPECT_EQ(field(tabs, &DeviceConfigModel::tabCode), (QStringList { "ai_chat_H5", "unknown_H5", "home_page" }));
    EXPECT_EQ(field(tabs, &DeviceConfigModel::other), (QStringList { "ai_chat_H5", "unknown_H5", "home_page" }));
    EXPECT_EQ(field(tabs, &DeviceConfigModel::url)[2], "https://pages.invalid/index.html")
        << "a built-in tab under /index.html stays";
    EXPECT_EQ(tabs[0].deviceNumer, 30);
    EXPECT_EQ(tabs[0].mark, QStringList { "TypingEnter" });
    EXPECT_EQ(tabs[0].encryptParam, QStringLiteral("Pavex"));
    EXPECT_TRUE(rows().isEmpty()) << "nothing stored while the user edited nothing";
}

TEST_F(DeviceWebTabs, CloudTabsReplaceTheBuiltInOnesWithoutTheirIndexPages)
{
    // The second address has "/index.html" followed by a query, so a check of the ending alone
    // would miss it. The third gives hidden as text, which must be read as the number 1.
    holdCloud(false, R"([{"tabName": "cloud_tab", "url": "https://one.invalid/"},
                         {"tabName": "dropped", "url": "https://pages.invalid/app/index.html?x=1"},
                         {"tabName": "third", "url": "https://three.invalid/", "hidden": "1"}])");
    const QList<DeviceConfigModel> tabs = m_config.getAiList();
    EXPECT_EQ(field(tabs, &DeviceConfigModel::tabName), (QStringList { "云页", "third" }));
    // "third" stands at position 2 in the JSON but gets 30AI_1, because the dropped page no longer
    // counts.
    EXPECT_EQ(ids(tabs), (QStringList { "30AI_0", "30AI_1" })) << "numbered after the drop";
    EXPECT_EQ(tabs[1].hidden, 1);
}

TEST_F(DeviceWebTabs, TabListEndsWithTheDeviceHomePage)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        qsizetype count;
        QString homeName;
    };
    // The order matters: a cloud model stays in the session, so the built-in case has to come
    // first. The counts are the configured tabs plus the home page: 3 + 1, 2 + 1 and 0 + 1. An
    // empty cloud list does not bring the three built-in tabs back.
    const QList<Case> cases {
        { "built-in", [] {}, 4, "Thirty" },
        { "cloud", [this] { holdEditableCloud(); }, 3, "Cloud Thirty" },
        { "cloud without tabs", [this] { holdCloud(true, "[]"); }, 1, "Cloud Thirty" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const QList<DeviceConfigModel> tabs = m_config.getTabList();
        ASSERT_EQ(tabs.size(), c.count);
        EXPECT_EQ(tabs.last().tabName, c.homeName);
        EXPECT_EQ(tabs.last().tabCode, c.homeName);
        EXPECT_EQ(tabs.last().url, std::nullopt);
        EXPECT_EQ(tabs.last().hidden, 0);
    }
}

TEST_F(DeviceWebTabs, AModelWithoutConfigurationHasOnlyTheHomePage)
{
    // A second manager that has loaded nothing; the fixture's own still holds model 30. It shares
    // the session, so it sees mouse 31.
    DeviceConfigManger bare { m_session, m_defaults, m_database, m_texts };
    testsupport::connectMouse(m_session, 31);
    EXPECT_TRUE(bare.getAiList().isEmpty());
    const QList<DeviceConfigModel> tabs = bare.getTabList();
    ASSERT_EQ(tabs.size(), 1);
    // The name is set but empty, while the address is not set at all.
    EXPECT_EQ(tabs[0].tabName, QStringLiteral(""));
    EXPECT_EQ(tabs[0].url, std::nullopt);
}

TEST_F(DeviceWebTabs, OfRowsNamedAlikeTheLaterIsAnswered)
{
    const auto row = [](qint64 model, const char *name, const char *url) {
        DeviceConfigModel tab;
        tab.deviceNumer = model;
        tab.tabName = QString::fromUtf8(name);
        tab.url = QString::fromUtf8(url);
        return tab;
    };
    insertRow(row(30, "A", "https://first.invalid/"));
    insertRow(row(78, "B", "https://other-model.invalid/"));
    insertRow(row(30, "B", "https://b.invalid/"));
    insertRow(row(30, "A", "https://later.invalid/"));
    DeviceConfigModel unnamed;
    unnamed.deviceNumer = 30;
    insertRow(unnamed);
    insertRow(unnamed);

    const QList<DeviceConfigModel> tabs = m_config.getFmdbCurrentDeviceTabList();
    // The first "A" gives way to the later one, which keeps its own place, so "B" comes first. The
    // "B" of model 78 neither appears nor replaces anything, and the two rows without a name count
    // as alike and leave one.
    EXPECT_EQ(field(tabs, &DeviceConfigModel::url),
        (QStringList { "https://b.invalid/", "https://later.invalid/", "<none>" }));
}

TEST_F(DeviceWebTabs, UserEditsAreStoredMergedAndHiddenWhenTheModelForbidsThem)
{
    holdEditableCloud();
    QList<DeviceConfigModel> sent = m_config.getAiList();
    sent[1].url = QStringLiteral("https://edited.invalid/");
    sent[1].hidden = 1;
    sent[1].edited = 1;
    // The table is still empty here, so this first save already carries the edit and stores the
    // whole list, not just the changed tab.
    m_config.updateAiList(pagesList(sent));
    EXPECT_EQ(ids(rows()), (QStringList { "30AI_0", "30AI_1" }));

    const QList<DeviceConfigModel> merged = m_config.getAiList();
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[1].url, QStringLiteral("https://edited.invalid/"));
    EXPECT_EQ(merged[1].hidden, 1);
    EXPECT_EQ(merged[1].edited, 1);
    EXPECT_EQ(merged[1].mark, QStringList { "TypingEnter" }) << "marks read back as a list";

    // The same two tabs again, but the model no longer allows edits: the addresses must be the
    // cloud's and the second tab visible, whatever the table holds.
    holdCloud(false, R"([{"tabName": "cloud_tab", "url": "https://one.invalid/"},
                         {"tabName": "second", "url": "https://two.invalid/"}])");
    const QList<DeviceConfigModel> plain = m_config.getAiList();
    EXPECT_EQ(field(plain, &DeviceConfigModel::url), (QStringList { "https://one.invalid/", "https://two.invalid/" }));
    EXPECT_EQ(plain[1].hidden, 0);
}

TEST_F(DeviceWebTabs, TabsTheUserAddsGetNumbersNoTabOfTheModelHas)
{
    holdEditableCloud();
    // Stores the model's own tabs first, so that the next call is an edit of a stored list.
    m_config.updateAiList(pagesList(m_config.getAiList()));
    // The two stored tabs and every number from 20 to 100, and one more.
    QList<DeviceConfigModel> sent = m_config.getAiList();
    // The numbers from 20 to 100 are 81, so 82 new tabs fill the range and need one number more.
    // With the two tabs already stored that makes 84 rows.
    for (int added = 0; added < 82; ++added) {
        DeviceConfigModel tab;
        tab.tabName = QStringLiteral("added %1").arg(added);
        tab.url = QStringLiteral("https://added.invalid/%1").arg(added);
        sent << tab;
    }
    m_config.updateAiList(pagesList(sent));

    const QList<DeviceConfigModel> stored = rows();
    ASSERT_EQ(stored.size(), 84);
    QSet<QString> distinct;
    QList<int> numbers;
    for (const DeviceConfigModel &tab : stored) {
        EXPECT_EQ(tab.deviceNumer, 30);
        distinct.insert(tab.tabId.value_or(QString()));
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("^30AI_(\\d+)$")).match(tab.tabId.value_or(QString()));
        ASSERT_TRUE(match.hasMatch()) << qPrintable(tab.tabId.value_or(QString()));
        numbers << match.captured(1).toInt();
    }
    EXPECT_EQ(distinct.size(), 84) << "no two tabs share an identifier";
    // Sorted, the first two are the model's own. The next 81 are distinct, start at 20 and end at
    // 100, so no number between is left out, and the last one has to be 101.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers.mid(0, 2), (QList<int> { 0, 1 }));
    EXPECT_EQ(numbers.mid(2, 81).first(), 20);
    EXPECT_EQ(numbers.mid(2, 81).last(), 100);
    EXPECT_EQ(numbers.last(), 101) << "past the range only when it is full";
}

TEST_F(DeviceWebTabs, AnUnmatchedTabGetsANumberFrom20To100)
{
    holdEditableCloud();
    m_config.updateAiList(pagesList(m_config.getAiList()));
    QList<DeviceConfigModel> sent = m_config.getAiList();
    DeviceConfigModel added;
    added.tabName = QStringLiteral("mine");
    added.url = QStringLiteral("https://mine.invalid/");
    added.mark = { QStringLiteral("TypingEnter") };
    sent << added;
    m_config.updateAiList(pagesList(sent));

    const QList<DeviceConfigModel> stored = m_config.getFmdbCurrentDeviceTabList();
    ASSERT_EQ(stored.size(), 3);
    const DeviceConfigModel &mine = stored.last();
    EXPECT_EQ(mine.url, QStringLiteral("https://mine.invalid/"));
    EXPECT_EQ(mine.mark, QStringList { "TypingEnter" });
    // "30AI_" has five characters, so "30AI_20" gives 20. A missing identifier would give 0 and
    // fail the lower limit. The exact number is left open, only its range is checked.
    const int number = mine.tabId.value_or(QString()).mid(5).toInt();
    EXPECT_TRUE(mine.tabId.value_or(QString()).startsWith(QStringLiteral("30AI_")));
    EXPECT_GE(number, 20);
    EXPECT_LE(number, 100);
}

TEST_F(DeviceWebTabs, AnEditOfOneModelLeavesTheOtherModelsTabs)
{
    DeviceConfigModel other;
    other.deviceNumer = 78;
    other.tabName = QStringLiteral("seventy-eight");
    other.tabId = QStringLiteral("78AI_0");
    other.mark = { QStringLiteral("TypingEnter") };
    insertRow(other);

    holdEditableCloud();
    m_config.updateAiList(pagesList(m_config.getAiList()));
    QList<DeviceConfigModel> sent = m_config.getAiList();
    // Taking a tab away makes the edit remove something, and the getAiList below merges once more.
    // Both could touch rows that are not of model 30.
    sent.removeLast();
    m_config.updateAiList(pagesList(sent));
    m_config.getAiList();

    QList<DeviceConfigModel> of78;
    for (const DeviceConfigModel &row : rows()) {
        if (row.deviceNumer == 78)
            of78 << row;
    }
    // Compares whole rows, so a row of model 78 that was deleted, doubled or written back with
    // another mark would be noticed.
    EXPECT_EQ(of78, QList<DeviceConfigModel> { other });
}

TEST_F(DeviceWebTabs, MarksThatDoNotParseReadAsAnEmptyList)
{
    insertRow([] {
        DeviceConfigModel tab;
        tab.deviceNumer = 30;
        tab.tabName = QStringLiteral("broken");
        return tab;
    }());
    // insertRow would write a well-formed list, so the column is overwritten in SQL. The text
    // opens a bracket and a quote and closes neither; the tab itself must still be read.
    sql(QStringLiteral("UPDATE FMDBDeviceConfigKey SET mark = '(unclosed, \"list'"));
    const QList<DeviceConfigModel> tabs = m_config.getFmdbCurrentDeviceTabList();
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_TRUE(tabs[0].mark.isEmpty());
}

TEST_F(DeviceWebTabs, AFailedInsertKeepsTheStoredTabs)
{
    holdEditableCloud();
    QList<DeviceConfigModel> sent = m_config.getAiList();
    m_config.updateAiList(pagesList(sent));
    const QList<DeviceConfigModel> before = rows();
    ASSERT_EQ(before.size(), 2);

    // One trigger serves both halves of the test: the address refuses a row of the edit, the
    // remark a row of the merge. ABORT undoes only the failing statement, so rows removed or
    // written before it come back only if the whole change is rolled back.
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON FMDBDeviceConfigKey "
                       "WHEN NEW.url = 'https://refused.invalid/' OR NEW.remark = 'refused' BEGIN SELECT RAISE(ABORT, "
                       "'refused'); END"));
    sent[0].url = QStringLiteral("https://refused.invalid/");
    m_config.updateAiList(pagesList(sent));
    EXPECT_EQ(rows(), before) << "the edit with a refused row";

    holdCloud(true, R"([{"tabName": "cloud_tab", "url": "https://one.invalid/", "remark": "refused"}])");
    // getAiList writes too when the model allows edits: it merges the configured tabs into the
    // stored ones. A refused merge must leave both rows, although the cloud now has a single tab.
    m_config.getAiList();
    EXPECT_EQ(rows(), before) << "the merge with a refused row";
}

// The edit's outcome is logged as it was: a refused write never as "添加数据成功", also when
// the list was emptied and so no row of it can be named as failed.
TEST_F(DeviceWebTabs, AnEditIsLoggedAsStoredOnlyWhenItWasStored)
{
    holdEditableCloud();
    QList<DeviceConfigModel> tabs = m_config.getAiList();
    m_config.updateAiList(pagesList(tabs));
    ASSERT_EQ(rows().size(), 2);
    QList<DeviceConfigModel> refusedRow = tabs;
    refusedRow[0].url = QStringLiteral("https://refused.invalid/");
    QList<DeviceConfigModel> edited = tabs;
    edited[1].hidden = 1;

    struct Case {
        const char *name;
        QJsonArray sent;
        const char *trigger; // none: the write is stored
        bool stored;
    };
    // The cases share one table. The refused ones leave its two rows for the next case, which the
    // delete trigger needs, as it fires per row; emptying the list comes last because nothing is
    // left to edit after it.
    const QList<Case> cases {
        { "a row refused", pagesList(refusedRow),
            "BEFORE INSERT ON FMDBDeviceConfigKey WHEN NEW.url = 'https://refused.invalid/'", false },
        { "the list emptied and the delete refused", QJsonArray(), "BEFORE DELETE ON FMDBDeviceConfigKey", false },
        { "an edit stored", pagesList(edited), nullptr, true },
        { "the list emptied", QJsonArray(), nullptr, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trigger)
            sql(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(c.trigger));
        // Read before the capture starts, so that the output holds only what the edit itself
        // prints.
        const QList<DeviceConfigModel> before = rows();
        testsupport::StdoutCapture output;
        m_config.updateAiList(c.sent);
        const QString logged = output.text();
        // Both texts are checked in each case, so logging success and failure together would fail
        // as well.
        EXPECT_EQ(logged.contains(QStringLiteral("添加数据成功 failArr")), c.stored) << qPrintable(logged);
        EXPECT_EQ(logged.contains(QStringLiteral("添加数据失败--refused")), !c.stored) << qPrintable(logged);
        if (c.stored)
            EXPECT_EQ(rows().size(), c.sent.size());
        else
            EXPECT_EQ(rows(), before);
        // The triggers share a name, so the old one must go before the next case creates its own.
        // IF EXISTS covers the cases that made none.
        sql(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
    }
}

// A row refused in the middle of a list takes the rows before it back with it: the first
// save stores nothing, an edit that adds tabs leaves the list as it was.
TEST_F(DeviceWebTabs, AListWithARefusedRowInTheMiddleIsNotStoredInPart)
{
    // Puts the given address at length / 2: position 3 of 6, 4 of 8 and 1 of 3. With the refused
    // address there are thus rows before it that may already be written when it fails.
    const auto listOf = [](int length, const char *refusedUrl) {
        QList<DeviceConfigModel> tabs;
        for (int position = 0; position < length; ++position) {
            DeviceConfigModel tab;
            tab.tabName = QStringLiteral("tab %1").arg(position);
            tab.url = position == length / 2 ? QString::fromUtf8(refusedUrl)
                                             : QStringLiteral("https://tab.invalid/%1").arg(position);
            tabs << tab;
        }
        return pagesList(tabs);
    };
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON FMDBDeviceConfigKey "
                       "WHEN NEW.url = 'https://refused.invalid/' BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    struct Case {
        const char *name;
        QJsonArray sent;
        const char *logged;
    };
    // Which text is logged depends on the table: the first case finds it empty, the second finds
    // three rows. Of its eight tabs "tab 0" to "tab 2" are stored already and the refused one,
    // "tab 4", is new.
    const QList<Case> cases {
        { "the first save", listOf(6, "https://refused.invalid/"), "添加ai页数据失败--refused" },
        { "an edit that adds tabs", listOf(8, "https://refused.invalid/"), "添加数据失败--refused" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<DeviceConfigModel> before = rows();
        testsupport::StdoutCapture output;
        m_config.updateAiList(c.sent);
        EXPECT_EQ(rows(), before);
        EXPECT_TRUE(output.text().contains(QString::fromUtf8(c.logged))) << qPrintable(output.text());
        // The next case edits a stored list of three.
        m_config.updateAiList(listOf(3, "https://kept.invalid/"));
        ASSERT_EQ(rows().size(), 3);
    }
}

} // namespace
