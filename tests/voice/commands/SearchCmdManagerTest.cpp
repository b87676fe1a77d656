/*
 * Drives SearchCmdManager through its public calls and checks which addresses, files and
 * applications the fake desktop was asked to open. Stored rows, bookmarks and preferences are set
 * up first, then a text, a target or a file URL goes in, and takeOpened() drains the desktop's
 * record for comparison. Rows live in a real database and their local targets also need a bookmark
 * in the preferences, so addCommand() writes both. The remaining tests cover the application scan
 * and the file chooser, which answer through callbacks.
 */
#include "voice/commands/SearchCmdManager.h"
#include "base/storage/OrvSqliteTables.h"
#include "tests/device/config/DevicePreferences.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/commands/VoiceCommandsRig.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

// Readable failures.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << qUtf8Printable(text) << '"';
}

namespace
{

// Ends in the query parameter, so a search address is this prefix with the escaped text appended.
const QString Baidu = QStringLiteral("https://www.baidu.com/s?wd=");

// The assertion returns from this helper only: a file that can't be created marks the test as
// failed, but the test body runs on.
void makeFile(const QString &path)
{
    // Opening for writing creates an empty file, and the destructor closes it. The tests depend
    // only on its existence, not on any content.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The commands over a real database and preferences in a temporary folder; the desktop
// records what it was asked to open.
class VoiceCommands : public ::testing::Test, protected testsupport::DevicePreferences
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with its own table and
    // this engine. The table has to exist before addCommand() inserts into it.
    VoiceCommands()
    {
        database.createTableWithtableName(OrvSqliteTables::CustomizeCmdList, SearchCmdModel());
        language.setSearchEngine(Baidu);
    }

    // A row as the pages add it: local targets get their bookmark.
    void addCommand(const QString &keyword, const QString &type, const QString &content, bool bookmark = true)
    {
        // Fields not set here stay without a value. Keys count up from "1", which keeps rows
        // distinct and leaves insertion order as the order in which the tests expect matches.
        SearchCmdModel model;
        model.keyId = QString::number(++m_lastKey);
        model.keyword = keyword;
        model.keywordType = type;
        model.content = content;
        // The empty callback drops the insert's result, so a failed insert would only show later
        // as a missing match.
        database.insertDataBaseWithtableName(OrvSqliteTables::CustomizeCmdList, model, {});
        if (bookmark && type != QStringLiteral("2")) {
            ASSERT_TRUE(VoiceCommandBookmarks(defaults).writeBookmark(content));
        }
    }

    // Everything opened since the last call: "url <encoded>", "file <path>" or "app <path>".
    QStringList takeOpened()
    {
        // The result is grouped by kind, not by time: addresses first, then files, then
        // applications. A case that expects several opens must list them in that order.
        QStringList opened;
        // The const view keeps the range loop from detaching the shared Qt list. The encoded form
        // is compared because it shows exactly which characters were escaped.
        for (const QUrl &url : std::as_const(rig.workspace.openedUrls))
            opened << QStringLiteral("url ") + QString::fromLatin1(url.toEncoded());
        for (const QString &path : std::as_const(rig.workspace.openedFiles))
            opened << QStringLiteral("file ") + path;
        for (const QString &path : std::as_const(rig.workspace.launchedApplications))
            opened << QStringLiteral("app ") + path;
        // Without clearing, the next case in a loop would also see what this one opened.
        rig.workspace.openedUrls.clear();
        rig.workspace.openedFiles.clear();
        rig.workspace.launchedApplications.clear();
        return opened;
    }

    // The references bind to members of the DevicePreferences base, which is constructed before
    // this member and destroyed after it.
    testsupport::VoiceCommandsRig rig { { .defaults = defaults,
        .config = config,
        .language = language,
        .stringTables = stringTables,
        .database = database } };

private:
    int m_lastKey = 0;
};

// Matching works in both directions: the text may contain the keyword, or the keyword may contain
// the text. Rows are tried in insertion order, case matters, and the search engine answers only
// when no row matches.
TEST_F(VoiceCommands, RecognisedTextOpensTheFirstMatchingCommandElseSearches)
{
    const QString notes = folder + QStringLiteral("/notes.txt");
    const QString projects = folder + QStringLiteral("/项目 files");
    const QString calculator = folder + QStringLiteral("/calc.desktop");
    const QString gone = folder + QStringLiteral("/gone.txt");
    makeFile(notes);
    makeFile(calculator);
    makeFile(gone);
    ASSERT_TRUE(QDir().mkpath(projects));
    addCommand(QStringLiteral("天气"), QStringLiteral("2"), QStringLiteral("www.weather.com.cn"));
    addCommand(QStringLiteral("open notes"), QStringLiteral("1"), QStringLiteral("file://") + notes);
    addCommand(QStringLiteral("项目文件夹"), QStringLiteral("1"), QStringLiteral("file://") + projects);
    addCommand(QStringLiteral("计算器"), QStringLiteral("3"), QStringLiteral("file://") + calculator);
    // The fragment has to survive, so the address can't be escaped as if it were plain text.
    addCommand(QStringLiteral("mail"), QStringLiteral("2"), QStringLiteral("https://mail.example.com/#inbox"));
    // Already escaped: "%20" must come out unchanged and not as "%2520".
    addCommand(QStringLiteral("github"), QStringLiteral("2"), QStringLiteral("http://github.com/a%20b?q=1&r=2"));
    // Has neither a bookmark nor a file behind it, so the row matches but can't be opened.
    addCommand(QStringLiteral("丢失"), QStringLiteral("1"), folder + QStringLiteral("/lost.txt"), false);
    addCommand(QStringLiteral("deleted"), QStringLiteral("1"), QStringLiteral("file://") + gone);
    // Every text contains the empty string, so without special treatment this row would match
    // whatever was said.
    addCommand(QString(), QStringLiteral("2"), QStringLiteral("http://never.example"));
    // Removed only after its bookmark was written, which gives a row with a valid bookmark and a
    // missing target.
    ASSERT_TRUE(QFile::remove(gone));

    // "天气预报 mail" contains two keywords and opens only the earlier row. "open" is merely part of
    // "open notes" and still matches, whereas "Open notes." differs in case and is searched for
    // without its full stop. The rows "丢失" and "deleted" match but can't open, and no search
    // replaces them. Text that is empty or only punctuation opens nothing.
    const QList<std::pair<QString, QStringList>> cases = {
        { QStringLiteral("天气"), { QStringLiteral("url http://www.weather.com.cn") } },
        { QStringLiteral("今天天气怎么样？"), { QStringLiteral("url http://www.weather.com.cn") } },
        { QStringLiteral("天气预报 mail"), { QStringLiteral("url http://www.weather.com.cn") } },
        { QStringLiteral("open"), { QStringLiteral("file ") + notes } },
        { QStringLiteral("please open notes now."), { QStringLiteral("file ") + notes } },
        { QStringLiteral("Open notes."), { QStringLiteral("url ") + Baidu + QStringLiteral("Open%20notes") } },
        { QStringLiteral("打开项目文件夹。"), { QStringLiteral("file ") + projects } },
        { QStringLiteral("计算器"), { QStringLiteral("app ") + calculator } },
        { QStringLiteral("mail?"), { QStringLiteral("url https://mail.example.com/#inbox") } },
        { QStringLiteral("github"), { QStringLiteral("url http://github.com/a%20b?q=1&r=2") } },
        { QStringLiteral("丢失"), {} },
        { QStringLiteral("deleted"), {} },
        { QStringLiteral("。？"), {} },
        { QString(), {} },
        { QStringLiteral("明天 rain & wind"),
            { QStringLiteral("url ") + Baidu + QStringLiteral("%E6%98%8E%E5%A4%A9%20rain%20%26%20wind") } },
    };
    // The record is read right after the request without running the event loop, so matching and
    // opening must finish inside the call.
    for (const auto &[text, opened] : cases) {
        SCOPED_TRACE(qPrintable(text));
        rig.commands.requestMatchingCmd(text);
        EXPECT_EQ(takeOpened(), opened);
    }
}

// The return value needs both a usable target and a desktop that accepts it; each case takes away
// at most one of the two.
TEST_F(VoiceCommands, OpeningReportsSuccessOnlyWhenTheDesktopOpenedSomething)
{
    const QString notes = folder + QStringLiteral("/notes.txt");
    const QString gone = folder + QStringLiteral("/gone.txt");
    makeFile(notes);
    VoiceCommandBookmarks bookmarks(defaults);
    ASSERT_TRUE(bookmarks.writeBookmark(QStringLiteral("file://") + notes));
    // This file is never created, yet its bookmark can be written. Opening must therefore check
    // the target itself and not just the bookmark.
    ASSERT_TRUE(bookmarks.writeBookmark(QStringLiteral("file://") + gone));

    // The optional separates a command that has no target from one whose target is some text.
    struct Case {
        std::optional<QString> target;
        QString type;
        bool desktopOpens;
        bool opened;
    };
    // With the desktop willing, four targets still fail: an address that doesn't parse because of
    // its space and its port, a bookmarked file that is missing, a path without a bookmark, and no
    // target. The two pairs that differ only in desktopOpens show that a refusal by the desktop is
    // passed on.
    const QList<Case> cases = {
        { QStringLiteral("example.com"), QStringLiteral("2"), true, true },
        { QStringLiteral("example.com"), QStringLiteral("2"), false, false },
        { QStringLiteral("http://exa mple.com:port"), QStringLiteral("2"), true, false },
        { QStringLiteral("file://") + notes, QStringLiteral("1"), true, true },
        { QStringLiteral("file://") + notes, QStringLiteral("1"), false, false },
        { QStringLiteral("file://") + gone, QStringLiteral("1"), true, false },
        { QStringLiteral("file:///no/bookmark"), QStringLiteral("1"), true, false },
        { std::nullopt, QStringLiteral("2"), true, false },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(qPrintable(test.target.value_or(QStringLiteral("none")) + QLatin1Char(' ') + test.type));
        rig.workspace.opens = test.desktopOpens;
        EXPECT_EQ(rig.commands.openFileWithCmdPath(test.target, test.type), test.opened);
    }
}

// Installed applications are a second source of matches beside the stored rows. They take part
// once a scan has filled the list, and an application can open together with a matching row.
TEST_F(VoiceCommands, ApplicationsMatchOnlyAfterAScanAndCanOpenBesideACommand)
{
    const QString editor = folder + QStringLiteral("/editor.desktop");
    const QString calculator = folder + QStringLiteral("/calculator.desktop");
    makeFile(editor);
    makeFile(calculator);
    // Each entry is the path of the desktop file followed by the display name. The order matters
    // for the case "打开", which both applications match.
    rig.applications.applications = { { editor, QStringLiteral("编辑器") }, { calculator, QStringLiteral("计算器") } };
    addCommand(QStringLiteral("计算器"), QStringLiteral("2"), QStringLiteral("calc.example.com"));

    // Same text as the first case below, so the scan is the only difference between a search and
    // an opened application.
    rig.commands.requestMatchingCmd(QStringLiteral("打开编辑器"));
    EXPECT_EQ(takeOpened(),
        QStringList {
            QStringLiteral("url ") + Baidu + QStringLiteral("%E6%89%93%E5%BC%80%E7%BC%96%E8%BE%91%E5%99%A8") })
        << "no scan yet: only commands and the search answer";

    // Called here for its effect on the match list; the returned array is ignored.
    rig.commands.getinstalledAppList();
    // An application is matched by "打开" plus its name. "打开" alone is part of both phrases and
    // opens just the first, the editor. "打开计算器" contains the stored keyword "计算器" and equals the
    // calculator's phrase, so the address and the application both open.
    const QList<std::pair<QString, QStringList>> cases = {
        { QStringLiteral("打开编辑器"), { QStringLiteral("app ") + editor } },
        { QStringLiteral("打开"), { QStringLiteral("app ") + editor } },
        { QStringLiteral("打开计算器"),
            { QStringLiteral("url http://calc.example.com"), QStringLiteral("app ") + calculator } },
    };
    for (const auto &[text, opened] : cases) {
        SCOPED_TRACE(qPrintable(text));
        rig.commands.requestMatchingCmd(text);
        EXPECT_EQ(takeOpened(), opened);
    }
}

// The spoken text is one query value, so characters with a meaning in an address must be escaped:
// "&" becomes "%26", "=" becomes "%3D", "#" becomes "%23" and "%" becomes "%25". Otherwise "a&b"
// would end the query at "a".
TEST_F(VoiceCommands, SearchesWithEachEngineEscapingTheWholeSpokenText)
{
    // The "?" in the middle has to stay and be escaped, while the "。" appended below is trailing
    // punctuation and is dropped.
    const QString spoken = QStringLiteral("a&b=c #1 100% 天气?x");
    const QString escaped = QStringLiteral("a%26b%3Dc%20%231%20100%25%20%E5%A4%A9%E6%B0%94%3Fx");
    for (const QString &engine : { Baidu, QStringLiteral("https://www.google.com/search?q="),
             QStringLiteral("https://search.yahoo.com/search?p="),
             QStringLiteral("https://yandex.com/search/?text=") }) {
        SCOPED_TRACE(qPrintable(engine));
        language.setSearchEngine(engine);
        rig.commands.requestMatchingCmd(spoken + QStringLiteral("。"));
        EXPECT_EQ(takeOpened(), QStringList { QStringLiteral("url ") + engine + escaped });
    }

    // The engine's prefix is treated differently from the text: its Chinese characters and its
    // space are encoded, but "?", "=" and "&" keep their role as delimiters.
    language.setSearchEngine(QStringLiteral("https://example.com/搜索?q=a b&t="));
    rig.commands.requestMatchingCmd(QStringLiteral("x"));
    EXPECT_EQ(takeOpened(), QStringList { QStringLiteral("url https://example.com/%E6%90%9C%E7%B4%A2?q=a%20b&t=x") })
        << "the engine's own escapes and delimiters stay";

    // Has no scheme, so the joined text "no address x" is only a relative URL.
    language.setSearchEngine(QStringLiteral("no address "));
    rig.commands.requestMatchingCmd(QStringLiteral("x"));
    EXPECT_TRUE(takeOpened().isEmpty()) << "a relative text is no address to open";
}

// With a callback the list arrives later through the event loop; without one it is the return
// value. The scan also fills myApplist(), which holds the records used for matching.
TEST_F(VoiceCommands, ScanListsTheApplicationsWritesTheirBookmarksAndAnswersOnce)
{
    const QString editor = folder + QStringLiteral("/editor.desktop");
    rig.applications.applications = { { editor, QStringLiteral("Editor") } };

    int answers = 0;
    SearchCmdManager::PageList pageList;
    rig.commands.getinstalledAppList([&](const SearchCmdManager::PageList &list) {
        ++answers;
        pageList = list;
    });
    // Waits for the first answer, then runs the loop for another 50 ms so that a second answer
    // would be counted.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return answers > 0; }));
    testsupport::processEventsFor(50);

    EXPECT_EQ(answers, 1);
    const QJsonObject expected {
        { QStringLiteral("iconPath"), editor },
        { QStringLiteral("name"), QStringLiteral("Editor") },
        { QStringLiteral("checked"), 1 },
    };
    EXPECT_EQ(pageList, QJsonArray { expected });
    // The record carries the phrase to match in customCmd and the target in customName; the key
    // and content fields remain unset.
    SearchCmdModel record;
    record.cmdType = QStringLiteral("file");
    record.customCmd = QStringLiteral("打开Editor");
    record.customName = QStringLiteral("file://") + editor;
    EXPECT_EQ(rig.commands.myApplist(), QList<SearchCmdModel> { record });
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("file://") + editor), editor);

    // The returned array has one more entry per application than the callback's list: an icon,
    // empty for this file.
    QJsonObject withIcon = expected;
    withIcon.insert(QStringLiteral("icon"), QString());
    EXPECT_EQ(rig.commands.getinstalledAppList(), QJsonArray { withIcon });
}

TEST_F(VoiceCommands, ChooserAsksForOneFileOrFolderOnTheMainWindow)
{
    QWidget window;
    rig.mainWindow.window = &window;
    QList<QString> chosen;
    const auto record = [&](bool ok, const QString &target) {
        EXPECT_TRUE(ok);
        chosen << target;
    };

    language.setUiLanguageCode(QStringLiteral("en"));
    rig.commands.openFileCallback(record);
    ASSERT_EQ(rig.fileDialogs.pending.size(), 1);
    // Refers into the pending list, so these checks have to come before answerNext() takes the
    // entry out.
    const platform::FakeFileDialogs::Pending &dialog = rig.fileDialogs.pending.first();
    EXPECT_FALSE(dialog.save);
    EXPECT_EQ(dialog.request.prompt, QStringLiteral("Open"));
    EXPECT_TRUE(dialog.request.chooseFiles);
    EXPECT_TRUE(dialog.request.chooseFolders);
    EXPECT_EQ(dialog.request.parent, &window);
    // Space and "#" come back as they are: the target is the prefix joined to the raw path, not an
    // encoded URL.
    rig.fileDialogs.answerNext(QStringLiteral("/home/u/My Doc#1.txt"));
    EXPECT_EQ(chosen, QList<QString> { QStringLiteral("file:///home/u/My Doc#1.txt") });

    language.setUiLanguageCode(QStringLiteral("zh"));
    rig.commands.openFileCallback(record);
    EXPECT_EQ(rig.fileDialogs.pending.first().request.prompt, QStringLiteral("打开"));
    rig.fileDialogs.answerNext(std::nullopt);
    EXPECT_EQ(chosen.size(), 1) << "a cancelled chooser calls nothing";
}

TEST_F(VoiceCommands, OpenFileOpensTheMKeysFileOrFolder)
{
    const QString chosenFolder = folder + QStringLiteral("/a folder");
    ASSERT_TRUE(QDir().mkpath(chosenFolder));
    const QString file = chosenFolder + QStringLiteral("/notes #1.txt");
    makeFile(file);

    const QList<std::pair<QString, QStringList>> cases = {
        { file, { QStringLiteral("file ") + file } },
        { chosenFolder, { QStringLiteral("file ") + chosenFolder } },
        { QUrl::fromLocalFile(chosenFolder).toString(), { QStringLiteral("file ") + chosenFolder } },
        { QStringLiteral("file://") + file, { QStringLiteral("file ") + file } },
        { QString(), {} },
        { chosenFolder + QStringLiteral("/gone.txt"), {} },
        { QStringLiteral("file:relative"), {} },
    };
    for (const auto &[fileUrl, opened] : cases) {
        SCOPED_TRACE(qPrintable(fileUrl));
        rig.keys.setFileUrl(fileUrl);
        rig.commands.openFile();
        EXPECT_EQ(takeOpened(), opened);
    }
}

} // namespace
