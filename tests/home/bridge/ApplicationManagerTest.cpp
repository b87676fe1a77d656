#include "home/bridge/ApplicationManager.h"
#include "base/util/NotificationCenter.h"
#include "device/config/MKeyManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/CoreRequests.h"
#include "home/ports/PageFileChooser.h"
#include "tests/home/web/WebScene.h"
#include "tests/support/StdoutCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>

namespace
{

// Opens no dialog: it keeps each callback, so a test decides when the user has chosen, or drops
// the callback to act out a cancel.
class RecordingChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &target)> chosen) override
    {
        // Nothing is called here, so the request stays unanswered after getCustomPortContentWith
        // returns.
        pending.push_back(std::move(chosen));
    }
    // One entry per chooseItem call, oldest first. Tests clear it themselves; otherwise a second
    // request in the same test would find two entries.
    std::vector<std::function<void(const QString &)>> pending;
};

// Turns JSON text into a value of whatever type, for the expected data of an envelope.
QJsonValue json(const char *text)
{
    // fromJson takes only an object or an array at the top level, so the text is wrapped in
    // brackets and unwrapped again: "" is parsed as [""] and element 0 is the empty string. Text
    // that doesn't parse yields an undefined value.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// The dispatcher over a router that holds the bridge's own requests and recording stand-ins
// for the handlers that other features register.
class ApplicationManagerTest : public ::testing::Test
{
protected:
    ApplicationManagerTest()
    {
        registerCoreRequests(router, scene.session, notifications);
        // The device/getBatteryValue case depends on this number: 85 comes back as the text
        // "85.00".
        scene.session.mouseInfoItem()->power = 85;
        for (const char *name :
            { "device/deviceSetting", "voiceSearch/getKeyWords", "app/langList", "device/getImage" })
            router.registerHandler(QString::fromLatin1(name), [this, name](const QJsonObject &body, auto answer) {
                // Keeps the full request beside the handler's name, because the two can differ:
                // device/setDeviceSetting?asr_enablePtt=1 runs the device/deviceSetting handler
                // with the original text.
                ran << QStringLiteral("%1 %2").arg(
                    QLatin1String(name), body.value(QLatin1String("request")).toString());
                // The data names its handler, so an envelope shows whose answer it carries when
                // several ran.
                answer(QJsonObject { { QStringLiteral("from"), QLatin1String(name) } });
            });
        for (const char *name : { "voiceSearch/addKeyWord", "operation/openPath", "app/sendEmail" })
            router.registerHandler(QString::fromLatin1(name),
                [this, name](const QJsonObject &, auto) { ran << QString::fromLatin1(name); });
    }

    // For requests answered before the call returns. Text that isn't a JSON object becomes an
    // empty object, so the comparisons fail instead of crashing.
    QJsonObject answer(const QString &request) const
    {
        return QJsonDocument::fromJson(manager.getCustomPortContentWith(request).toUtf8()).object();
    }

    testsupport::WebScene scene;
    NotificationCenter notifications;
    BridgeRouter router;
    MKeyManager keys { scene.defaults, scene.config };
    RecordingChooser chooser;
    // Declared after the router, keys and chooser it is given, since members are constructed in
    // declaration order.
    ApplicationManager manager {
        { .router = router, .language = scene.language, .keys = keys, .fileChooser = chooser }
    };
    QStringList ran;
};

struct EnvelopeCase {
    const char *request;
    const char *data; // JSON of the envelope's data
    QStringList handlersRun;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EnvelopeCase; without it a failing case is printed as raw bytes.
void PrintTo(const EnvelopeCase &value, std::ostream *out)
{
    *out << value.request;
}

class SynchronousEnvelopes : public ApplicationManagerTest, public ::testing::WithParamInterface<EnvelopeCase>
{
};

TEST_P(SynchronousEnvelopes, AnswerTheDataOfTheLastMatchingHandlerWithAResult)
{
    const EnvelopeCase &envelopeCase = GetParam();
    const QString request = QString::fromUtf8(envelopeCase.request);
    // Must exist before the request is made, or the log line is missed.
    testsupport::StdoutCapture log;
    const QJsonObject envelope = answer(request);
    // Compares the whole object, so an additional key fails too. A request that matches nothing
    // still gets code 0 and the same message, with an empty string as data.
    EXPECT_EQ(envelope,
        (QJsonObject { { QStringLiteral("message"), QStringLiteral("获取成功") }, { QStringLiteral("code"), 0 },
            { QStringLiteral("data"), json(envelopeCase.data) }, { QStringLiteral("request"), request } }))
        << envelopeCase.request;
    EXPECT_EQ(ran, envelopeCase.handlersRun);
    EXPECT_TRUE(log.text().contains(QStringLiteral("requestUrl == %1").arg(request)));
}

// Matching differs by row of the table. device/deviceSetting must be the entire request: with ?x=1
// nothing runs and data is "". device/getImage accepts a query but must start the text, so
// x/device/getImage?names=a.png runs nothing. app/langList is also found inside a longer path.
INSTANTIATE_TEST_SUITE_P(Requests, SynchronousEnvelopes,
    ::testing::Values(EnvelopeCase { "no/such/request", R"("")", {} }, EnvelopeCase { "app/appInfo", R"("")", {} },
        EnvelopeCase { "app/proxyList", R"("")", {} }, EnvelopeCase { "voiceSearch/installedAppList", R"("")", {} },
        EnvelopeCase { "device/deviceSetting?x=1", R"("")", {} },
        EnvelopeCase { "device/deviceSetting", R"({"from":"device/deviceSetting"})",
            { "device/deviceSetting device/deviceSetting" } },
        EnvelopeCase { "device/setDeviceSetting?asr_enablePtt=1", R"({"from":"device/deviceSetting"})",
            { "device/deviceSetting device/setDeviceSetting?asr_enablePtt=1" } },
        EnvelopeCase { "app/userArea", R"(["111","222"])", {} }, EnvelopeCase { "device/checkDeStatus", R"({})", {} },
        EnvelopeCase { "device/getIsFirstOpenedStatus", R"({"isFirstOpened":0})", {} },
        EnvelopeCase { "device/getBatteryValue", R"({"batteryValue":"85.00"})", {} },
        EnvelopeCase { "device/deviceToken", R"({"deviceToken":""})", {} },
        // Two literals in one path: both run in table order, the later one gives the data.
        EnvelopeCase { "app/langList/voiceSearch/getKeyWords?type=asr", R"({"from":"app/langList"})",
            { "voiceSearch/getKeyWords app/langList/voiceSearch/getKeyWords?type=asr",
                "app/langList app/langList/voiceSearch/getKeyWords?type=asr" } },
        // A handler without a result leaves the data of an earlier one.
        EnvelopeCase { "voiceSearch/getKeyWords/voiceSearch/addKeyWord", R"({"from":"voiceSearch/getKeyWords"})",
            { "voiceSearch/getKeyWords voiceSearch/getKeyWords/voiceSearch/addKeyWord", "voiceSearch/addKeyWord" } },
        // Query values select nothing.
        EnvelopeCase { "voiceSearch/addKeyWord?keyword=k&content=https://x.invalid/operation/openPath/app/sendEmail",
            R"("")", { "voiceSearch/addKeyWord" } },
        EnvelopeCase { "app/userArea?x=operation/openPath", R"("")", {} },
        EnvelopeCase { "device/getImage?names=a.png", R"({"from":"device/getImage"})",
            { "device/getImage device/getImage?names=a.png" } },
        EnvelopeCase { "x/device/getImage?names=a.png", R"("")", {} }));

struct LongRequestCase {
    const char *what;
    QString request;
};

// However long the page's request, its line holds a prefix of it and its length, under 1 kB;
// so does the router's line for a request it has no handler for.
TEST_F(ApplicationManagerTest, ARequestIsLoggedAsAPrefixAndItsLength)
{
    // The second case has 20018 characters, 18 of prefix and 20000 that take three bytes each in
    // UTF-8, so a limit has to hold for text whose byte count is about three times its length.
    const LongRequestCase cases[] = {
        { "an accepted request with 60 KB of text", QStringLiteral("app/langList?type=") + QString(60000, 'x') },
        { "one of three-byte characters", QStringLiteral("app/langList?type=") + QString(20000, QChar(0x4e2d)) },
        { "a request no row matches", QStringLiteral("no/such/") + QString(60000, 'y') },
    };
    for (const LongRequestCase &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StdoutCapture log;
        // Only the log is shortened; the envelope repeats the request in full.
        EXPECT_EQ(answer(c.request).value(QLatin1String("request")).toString(), c.request);
        // Asked directly, the router finds a handler for app/langList, the text before the
        // question mark, but none for the third case, which makes it write its own line.
        router.route(QJsonObject { { QStringLiteral("request"), c.request } }, [](const BridgeReply &) {});
        const QString text = log.text();
        EXPECT_TRUE(text.contains(QStringLiteral("requestUrl == ") + c.request.left(50)));
        EXPECT_EQ(text.count(QStringLiteral("(%1 characters)").arg(c.request.size())), 1);
        EXPECT_LT(log.longestLine().size(), 1024) << log.longestLine().left(200).toStdString();
    }
}

TEST_F(ApplicationManagerTest, TheTokenIsTheSessionsAndTheTwoNotificationsArePosted)
{
    scene.session.setUserToken(QStringLiteral("token-1"));
    EXPECT_EQ(answer(QStringLiteral("device/deviceToken")).value(QLatin1String("data")),
        json(R"({"deviceToken":"token-1"})"));

    QStringList posted;
    // Declared after posted, so it is destroyed before the list that the observers write to by
    // reference.
    QObject context;
    for (const char *name : { "RefreshViewNotification", "UpgradeFirmwareNotification" })
        notifications.addObserver(QString::fromLatin1(name), &context,
            [&posted, name](const QVariant &) { posted << QString::fromLatin1(name); });
    answer(QStringLiteral("operation/btnSearchDevice"));
    answer(QStringLiteral("operation/upgradeFirmware"));
    // With a query the text is no longer the exact name, so this posts nothing and the list below
    // stays at two entries.
    answer(QStringLiteral("operation/btnSearchDevice?x=1"));
    EXPECT_EQ(posted, (QStringList { "RefreshViewNotification", "UpgradeFirmwareNotification" }));
}

TEST_F(ApplicationManagerTest, TheChooserStoresTheItemAndAnswersItsPathAsJsonText)
{
    // Both requests lead to the same chooser and must give the same kind of answer.
    for (const char *request : { "operation/openDialog", "device/setDeviceSetting?fileLocation=undefined" }) {
        SCOPED_TRACE(request);
        ASSERT_TRUE(ApplicationManager::isAsynchronous(QString::fromLatin1(request)));
        QStringList answers;
        manager.getCustomPortContentWith(QString::fromLatin1(request), [&answers](bool answered, const QString &text) {
            EXPECT_TRUE(answered);
            answers << text;
        });
        // Guards the front() call below, which is undefined on an empty vector.
        ASSERT_EQ(chooser.pending.size(), 1u);
        // The quotes in the name test the escaping: the path is encoded once as JSON text and
        // again when that text becomes a string in the envelope.
        chooser.pending.front()(QStringLiteral("file:///tmp/a \"b\".txt"));
        // Lets the second request start from an empty list, so the size check holds for it as
        // well.
        chooser.pending.clear();
        ASSERT_EQ(answers.size(), 1);
        const QJsonObject envelope = QJsonDocument::fromJson(answers.front().toUtf8()).object();
        EXPECT_EQ(envelope.value(QLatin1String("request")).toString(), QString::fromLatin1(request));
        const QJsonValue data = envelope.value(QLatin1String("data"));
        // The data is a string holding JSON, not an object, so it has to be parsed a second time
        // to reach the path.
        ASSERT_TRUE(data.isString());
        EXPECT_EQ(QJsonDocument::fromJson(data.toString().toUtf8()).object(),
            (QJsonObject { { QStringLiteral("path"), QStringLiteral("file:///tmp/a \"b\".txt") } }));
        EXPECT_EQ(keys.fileUrl(), QStringLiteral("file:///tmp/a \"b\".txt"));
    }
}

TEST_F(ApplicationManagerTest, ACancelledChooserStoresAndAnswersNothing)
{
    // A value set beforehand makes an overwrite visible, even one with an empty text.
    keys.setFileUrl(QStringLiteral("file:///kept"));
    bool called = false;
    manager.getCustomPortContentWith(
        QStringLiteral("operation/openDialog"), [&called](bool, const QString &) { called = true; });
    ASSERT_EQ(chooser.pending.size(), 1u);
    chooser.pending.clear(); // the user cancelled: the chooser never answers
    EXPECT_FALSE(called);
    EXPECT_EQ(keys.fileUrl(), QStringLiteral("file:///kept"));
}

// The path decides, not the query, with one exception: device/setDeviceSetting is asynchronous for
// fileLocation=undefined and synchronous when a path is given.
TEST_F(ApplicationManagerTest, OnlyTheAsynchronousPathsGoToTheAsynchronousDispatcher)
{
    for (const char *request : { "operation/openDialog", "operation/openDialog?x=1", "voiceSearch/deleteKeyWord?id=1",
             "device/setDeviceSetting?fileLocation=undefined" })
        EXPECT_TRUE(ApplicationManager::isAsynchronous(QString::fromLatin1(request))) << request;
    // The first text names operation/openDialog only inside a query value, and the last has its
    // path behind a prefix; neither counts.
    for (const char *request : { "voiceSearch/addKeyWord?keyword=k&content=https://x.invalid/operation/openDialog",
             "voiceSearch/installedAppList", "device/setDeviceSetting?fileLocation=/home/u/a",
             "x/device/setDeviceSetting?fileLocation=undefined" })
        EXPECT_FALSE(ApplicationManager::isAsynchronous(QString::fromLatin1(request))) << request;
}

TEST_F(ApplicationManagerTest, TheDeletionAnswersWhenItsHandlerDoes)
{
    std::function<void(const QJsonValue &)> finishDeletion;
    // Registered after the manager was built, so the manager has to look the handler up in the
    // router when the request arrives.
    router.registerHandler(QStringLiteral("voiceSearch/deleteKeyWord"),
        [&finishDeletion](const QJsonObject &, auto answer) { finishDeletion = answer; });
    QStringList answers;
    manager.getCustomPortContentWith(
        QStringLiteral("voiceSearch/deleteKeyWord?id=7"), [&answers](bool, const QString &text) { answers << text; });
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(finishDeletion);
    // A null QString becomes an empty JSON string, not a JSON null, hence "data":"" below.
    finishDeletion(QString());
    ASSERT_EQ(answers.size(), 1);
    // Compares the exact text: QJsonObject keeps its keys sorted, so code comes first and request
    // last, and the output is compact, without spaces.
    EXPECT_EQ(answers.front(),
        QStringLiteral(R"({"code":0,"data":"","message":"获取成功","request":"voiceSearch/deleteKeyWord?id=7"})"));
}

} // namespace
