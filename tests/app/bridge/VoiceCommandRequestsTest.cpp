/*
 * Sends voice-command requests as request strings to the application's dispatcher and checks the
 * JSON envelopes that come back. The fixture joins dispatcher, request handlers, store and
 * database, so an added command passes through the whole chain and is read back by listing it.
 * Requests that can answer at once use the synchronous call; deleting and listing the installed
 * applications use the call with a callback, because their answer waits for an alert or the event
 * loop. Ids come from the manual clock, so the tests can name exact values.
 */
#include "home/bridge/VoiceCommandRequests.h"
#include "app/bindings/PageFileChooserBinding.h"
#include "app/bindings/VoiceCommandStoreBinding.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "tests/device/config/DevicePreferences.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/commands/VoiceCommandsRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// GoogleTest finds a printer by the argument's namespace, so this one for QString stands in the
// global namespace and not in the unnamed one below. It makes a failed comparison show readable
// text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << qUtf8Printable(text) << '"';
}

namespace
{

// The voice-command requests as the application wires them: the pages' dispatcher over a
// real database and preferences in a temporary folder, a scripted deletion alert and a
// clock that moves only when the test says so.
class VoiceCommandRequestsTest : public ::testing::Test, protected testsupport::DevicePreferences
{
protected:
    // The body runs after all members are built, so both requests and router exist here although
    // router is declared later.
    VoiceCommandRequestsTest() { requests.registerOn(router); }

    // Returns only the envelope's data value. An answer that is not a JSON object gives an
    // undefined value, which equals neither an empty string nor an empty array.
    QJsonValue data(const QString &request) const
    {
        return QJsonDocument::fromJson(manager.getCustomPortContentWith(request).toUtf8())
            .object()
            .value(QLatin1String("data"));
    }

    // Asks for the list anew at each call, so a test sees the table as it is at that moment.
    QJsonArray rows() const
    {
        return data(QStringLiteral("voiceSearch/getKeyWords")).toObject().value("array").toArray();
    }

    // The stored content of each row, in table order.
    QStringList contents() const
    {
        QStringList texts;
        for (const QJsonValue &row : rows())
            texts << row.toObject().value(QLatin1String("content")).toString();
        return texts;
    }

    // A delete request through the asynchronous dispatcher, the alert answered with response.
    std::optional<QString> deleteAnswered(const QString &id, int response)
    {
        // Stays empty until the callback runs, which keeps "no answer" apart from an answer whose
        // data is empty.
        std::optional<QString> envelope;
        manager.getCustomPortContentWith(QStringLiteral("voiceSearch/deleteKeyWord?id=") + id,
            [&envelope](bool, const QString &text) { envelope = text; });
        EXPECT_EQ(pendingAlerts.size(), 1u);
        // The check above does not stop the helper, so this return keeps front() from being called
        // on an empty vector.
        if (pendingAlerts.empty())
            return envelope;
        // The answer is moved out and the list cleared before it is called, so an alert raised
        // while answering would stay pending and not be wiped.
        auto answer = std::move(pendingAlerts.front());
        pendingAlerts.clear();
        answer(response);
        return envelope;
    }

    // The user picks path in the application's own chooser.
    void choose(const QString &path)
    {
        // The chooser is opened first, so that there is a dialog for answerNext to give the path
        // to.
        voiceCommands.commands.openFileCallback({});
        voiceCommands.fileDialogs.answerNext(path);
    }

    testsupport::ManualScheduler clock { QDateTime::fromSecsSinceEpoch(1700000000) };
    // Declared after the clock and before the objects that follow, so the clock is registered
    // while they are built and until they are destroyed.
    SharedInstance<Scheduler>::Registration clockRegistration { clock };
    testsupport::VoiceCommandsRig voiceCommands { { .defaults = defaults,
        .config = config,
        .language = language,
        .stringTables = stringTables,
        .database = database } };
    VoiceCommandStoreBinding store { database, voiceCommands.commands };
    // Declared before requests, whose deletion handler stores its answer callbacks here.
    std::vector<std::function<void(int)>> pendingAlerts;
    VoiceCommandRequests requests { { .store = store,
        .language = language,
        .confirmDeletion
        = [this](std::function<void(int)> answered) { pendingAlerts.push_back(std::move(answered)); } } };
    // Declared after requests and so destroyed before it: the router goes first, then the object
    // that registered on it.
    BridgeRouter router;
    PageFileChooserBinding chooser { voiceCommands.commands };
    ApplicationManager manager {
        { .router = router, .language = language, .keys = voiceCommands.keys, .fileChooser = chooser }
    };
};

// Takes one command through its whole life. The contents hold '&', '=' and '%20', which a plain
// split or decoding of the request would damage.
TEST_F(VoiceCommandRequestsTest, AddListEditAndDeleteKeepTargetsWhole)
{
    // An empty table still answers with a complete object: an empty array and the number 0.
    EXPECT_EQ(
        data(QStringLiteral("voiceSearch/getKeyWords")), QJsonObject({ { "array", QJsonArray() }, { "totalNum", 0 } }));

    // Everything after "content=" belongs to the content, so "&b=c.txt" is part of the path and
    // not another parameter. This works because content comes last in the request.
    EXPECT_EQ(data(QStringLiteral("voiceSearch/addKeyWord?keyword=notes&keywordType=0&id=7&content=/home/u/a&b=c.txt")),
        QString());
    clock.advance(5000);
    // The percent-encoded space must come back as "%20"; the content is stored as sent.
    data(QStringLiteral("voiceSearch/addKeyWord?keyword=x&keywordType=1&content=file:///home/u/a%20b.txt"));

    const QJsonArray listed = rows();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(data(QStringLiteral("voiceSearch/getKeyWords")).toObject().value("totalNum"), 2);
    const QJsonObject first = listed.at(0).toObject();
    EXPECT_EQ(first.value("id"), QStringLiteral("1700000000")) << "the page's id is replaced by the time stamp";
    EXPECT_EQ(first.value("keyword"), QStringLiteral("notes"));
    // The type was sent as 0 and is listed as the string "0", not as a number.
    EXPECT_EQ(first.value("keywordType"), QStringLiteral("0"));
    EXPECT_FALSE(first.contains("keyId"));
    EXPECT_EQ(
        contents(), QStringList({ QStringLiteral("/home/u/a&b=c.txt"), QStringLiteral("file:///home/u/a%20b.txt") }));

    // The id selects the row, and the new content again runs to the end of the request, "&lang=en"
    // included. The edited row keeps its place as the first one.
    data(QStringLiteral("voiceSearch/editKeyWord?id=1700000000&keyword=search&keywordType=2"
                        "&content=https://example.com/s?q=a&lang=en"));
    EXPECT_EQ(contents(),
        QStringList(
            { QStringLiteral("https://example.com/s?q=a&lang=en"), QStringLiteral("file:///home/u/a%20b.txt") }));
    EXPECT_EQ(rows().at(0).toObject().value("keyword"), QStringLiteral("search"));

    EXPECT_EQ(deleteAnswered(QStringLiteral("1700000000"), VoiceCommandRequests::DeleteDeclined), std::nullopt)
        << "a declined deletion leaves the page without an answer";
    EXPECT_EQ(rows().size(), 2);

    const std::optional<QString> envelope
        = deleteAnswered(QStringLiteral("1700000000"), VoiceCommandRequests::DeleteConfirmed);
    ASSERT_TRUE(envelope);
    EXPECT_EQ(QJsonDocument::fromJson(envelope->toUtf8()).object().value("data"), QString());
    EXPECT_EQ(contents(), QStringList({ QStringLiteral("file:///home/u/a%20b.txt") }));
}

// The clock stands still here, so the time stamp alone cannot tell the commands apart.
TEST_F(VoiceCommandRequestsTest, CommandsAddedInOneSecondGetTheirOwnIds)
{
    // Each command is stamped 1700000000. The first takes that id, and the next two get 1700000001
    // and 1700000002.
    for (const char *keyword : { "one", "two", "three" })
        data(QStringLiteral("voiceSearch/addKeyWord?keyword=%1&keywordType=2&content=https://a.example")
                 .arg(QLatin1String(keyword)));
    QStringList ids;
    for (const QJsonValue &row : rows())
        ids << row.toObject().value("id").toString();
    EXPECT_EQ(ids, QStringList({ "1700000000", "1700000001", "1700000002" }));

    // Deletes the middle row and then edits the first. With a shared id either request would touch
    // several rows; here "first" and the untouched "three" remain.
    deleteAnswered(QStringLiteral("1700000001"), VoiceCommandRequests::DeleteConfirmed);
    data(QStringLiteral("voiceSearch/editKeyWord?id=1700000000&keyword=first&keywordType=2&content=https://b.example"));
    QStringList keywords;
    for (const QJsonValue &row : rows())
        keywords << row.toObject().value("keyword").toString();
    EXPECT_EQ(keywords, QStringList({ "first", "three" })) << "edit and delete reach one row each";
}

// A bookmark is a preference whose key is the content and whose value is the plain path. It is
// written only for a target that was picked or found by the scan.
TEST_F(VoiceCommandRequestsTest, OnlyTargetsTheUserChoseGetABookmark)
{
    const QString chosenFile = QStringLiteral("/home/u/chosen.txt");
    const QString chosenFolder = QStringLiteral("/home/u/projects");
    const QString web = QStringLiteral("https://example.com/a?b=c");
    const QString scanned = QStringLiteral("file:///usr/share/applications/calc.desktop");
    choose(chosenFile);
    choose(chosenFolder);
    // Both preferences hold a content as their value, but only the second is stored under that
    // content's own path. So scanned gets a bookmark, while web under the key "stale" gets none.
    defaults.setString(QStringLiteral("stale"), web);
    defaults.setString(QStringLiteral("/usr/share/applications/calc.desktop"), scanned);

    struct Case {
        QString content;
        std::optional<QString> bookmark;
    };
    // A chosen folder covers the files below it. "projects-old" merely begins with the same
    // letters, and "projects/../secret.txt" leads out of the folder, so neither counts as chosen.
    const QList<Case> cases {
        { QStringLiteral("file://") + chosenFile, chosenFile },
        { QStringLiteral("file://") + chosenFolder + QStringLiteral("/plan.txt"), chosenFolder + "/plan.txt" },
        { QStringLiteral("file:///home/u/projects-old/x.txt"), std::nullopt },
        { QStringLiteral("file:///home/u/projects/../secret.txt"), std::nullopt },
        { QStringLiteral("/etc/passwd"), std::nullopt },
        { web, std::nullopt },
        { scanned, QStringLiteral("/usr/share/applications/calc.desktop") },
    };
    for (const Case &item : cases) {
        data(QStringLiteral("voiceSearch/addKeyWord?keyword=k&keywordType=0&content=") + item.content);
        // contains() is asked first, so that a missing bookmark is told apart from one with an
        // empty value.
        EXPECT_EQ(defaults.contains(item.content) ? std::optional(defaults.stringForKey(item.content)) : std::nullopt,
            item.bookmark)
            << qUtf8Printable(item.content);
    }

    // An edit follows the same rule.
    const QString id = rows().at(0).toObject().value("id").toString();
    // This file was not used in the cases above, so its bookmark can only come from the edit.
    const QString later = QStringLiteral("file://") + chosenFolder + QStringLiteral("/later.txt");
    data(QStringLiteral("voiceSearch/editKeyWord?id=%1&keyword=k&keywordType=0&content=%2").arg(id, later));
    EXPECT_EQ(defaults.stringForKey(later), chosenFolder + QStringLiteral("/later.txt"));
}

TEST_F(VoiceCommandRequestsTest, InstalledApplicationsAnswerOnlyThroughTheAsynchronousDispatcher)
{
    voiceCommands.applications.applications
        = { { QStringLiteral("/usr/share/applications/calc.desktop"), QStringLiteral("Calculator") } };
    // The synchronous call cannot wait for the list and gives an empty string.
    EXPECT_EQ(data(QStringLiteral("voiceSearch/installedAppList")), QString());

    std::optional<QString> envelope;
    manager.getCustomPortContentWith(
        QStringLiteral("voiceSearch/installedAppList"), [&envelope](bool, const QString &text) { envelope = text; });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return envelope.has_value(); }));
    const QJsonValue answered = QJsonDocument::fromJson(envelope->toUtf8()).object().value("data");
    ASSERT_TRUE(answered.isString()) << "the list travels as its JSON text";
    // This is the second parse: the first opened the envelope, and this one reads the array from
    // the string inside it.
    const QJsonArray list = QJsonDocument::fromJson(answered.toString().toUtf8()).array();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).toObject().value("name"), QStringLiteral("Calculator"));
    EXPECT_EQ(requests.getinstalledAppList().size(), 1);
}

} // namespace
