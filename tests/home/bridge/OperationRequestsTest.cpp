/*
 * Sends operation requests through the same manager and router that serve the pages, and checks
 * the JSON answers together with their side effects: posted notifications, log lines, stored tabs
 * and opened folders. The base fixture registers the handlers on the router; the parameterised
 * fixtures derive from it and feed in tables of diagnosis, clock and status cases. The clock check
 * and the store lookup work over HTTP, so those tests point them at a local server before asking
 * and then run the event loop until the outcome arrives. The diagnosis and the status list share
 * the result of the last clock check, so the order of requests matters there.
 */
#include "device/config/MKeyManager.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/OneKeyDetect.h"
#include "home/bridge/ServerClockCheck.h"
#include "home/ports/PageFileChooser.h"
#include "tests/home/bridge/OperationScene.h"
#include "tests/home/web/WebScene.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using platform::Permission;

// Drops the callback, so nothing is ever chosen. The manager needs a chooser to be built, but no
// request in these tests opens one.
class NoChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &)>) override { }
};

// The C locale keeps day and month names English on any machine. The zone is quoted text that the
// formatter copies without converting, so the time has to be turned into UTC first: 10:00 at
// +08:00 must come out as 02:00:00 GMT.
QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}

// Gives the standard alphabet with padding; the tests append the result, unescaped, as the value
// of the list parameter.
QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The operation requests on the application's dispatcher, over a model that lets the user
// edit its web tabs.
class OperationRequests : public ::testing::Test
{
protected:
    // The constructor body runs after all members are built, so the router exists here although it
    // is declared after operations.
    OperationRequests() { operations.registerOn(router); }

    // Uses the form of the call that returns the answer directly and unpacks the data member of
    // its envelope. An answer that is no JSON object, or has no data, yields an undefined value,
    // which toArray() turns into an empty array; the size checks in the tests catch that.
    QJsonValue data(const QString &request) const
    {
        return QJsonDocument::fromJson(manager.getCustomPortContentWith(request).toUtf8())
            .object()
            .value(QLatin1String("data"));
    }

    // Members are built in this order and the later ones take references to the earlier ones: the
    // scene and notifications come before operations and keys, and the manager comes last. Keep
    // the order when adding members.
    testsupport::WebScene scene { R"({"device": "Thirty", "showHiddenTab": true, "devTab": [
        {"tabName": "chat", "tabCode": "chat", "url": "https://chat.test.invalid/", "hidden": 0}]})" };
    NotificationCenter notifications;
    testsupport::OperationScene operations { scene, notifications };
    BridgeRouter router;
    MKeyManager keys { scene.defaults, scene.config };
    NoChooser chooser;
    ApplicationManager manager {
        { .router = router, .language = scene.language, .keys = keys, .fileChooser = chooser }
    };
};

// One diagnosis: the state of each source and the code expected for it. The name becomes part of
// the test's name, so it must be unique in the suite and a plain identifier.
struct DiagnosisCase {
    const char *name;
    qint64 netStatus;
    bool audioInput;
    bool accessibility;
    // The expected code, 0 when no check fails: here 1 for the network, 6 for a missing audio
    // input and 9 for accessibility.
    int deviceError;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const DiagnosisCase &value, std::ostream *out)
{
    *out << value.name;
}

class Diagnosis : public OperationRequests, public ::testing::WithParamInterface<DiagnosisCase>
{
};

TEST_P(Diagnosis, TheLastFailingCheckGivesTheCode)
{
    const DiagnosisCase &diagnosis = GetParam();
    scene.session.setNetStatus(diagnosis.netStatus);
    // A refused microphone in the fake counts as a missing input and gives 6. The separate code
    // for an input that exists but may not be used, 7, is reached in the next test by calling the
    // diagnosis directly.
    operations.permissions.answers[Permission::Microphone] = diagnosis.audioInput;
    operations.permissions.answers[Permission::Accessibility] = diagnosis.accessibility;
    // Whole objects are compared, so an extra or missing member fails as well as a wrong code.
    EXPECT_EQ(data(QStringLiteral("operation/oneKeyDetect")),
        (QJsonObject { { "desc", "" }, { "deviceCode", 0 }, { "deviceError", diagnosis.deviceError } }));
}

// Later checks overwrite earlier ones. In OfflineWithoutInput the network check sets 1, the
// missing input replaces it with 6 and accessibility passes, so 6 stays; in AllFail the last check
// leaves 9. Statuses 1 and 2 both count as online, 0 and -1 both as failures.
INSTANTIATE_TEST_SUITE_P(OperationRequests, Diagnosis,
    ::testing::Values(DiagnosisCase { "AllWell", 2, true, true, 0 },
        DiagnosisCase { "CellularIsOnline", 1, true, true, 0 }, DiagnosisCase { "Offline", 0, true, true, 1 },
        DiagnosisCase { "NetworkUndetermined", -1, true, true, 1 }, DiagnosisCase { "NoAudioInput", 2, false, true, 6 },
        DiagnosisCase { "NoAccessibility", 2, true, false, 9 },
        DiagnosisCase { "OfflineWithoutInput", 0, false, true, 6 }, DiagnosisCase { "AllFail", -1, false, false, 9 }),
    [](const auto &info) { return std::string(info.param.name); });

// The answer carries just the last code, so the log is the place where the earlier failures can
// still be seen.
TEST_F(OperationRequests, AFailedDiagnosisLogsEachFailureInCheckOrder)
{
    scene.session.setNetStatus(-1);
    operations.permissions.answers[Permission::Microphone] = false;
    operations.permissions.answers[Permission::Accessibility] = false;
    testsupport::StdoutCapture log;
    data(QStringLiteral("operation/oneKeyDetect"));
    const QString text = log.text();
    const qsizetype network = text.indexOf(QStringLiteral("无网络"));
    const qsizetype input = text.indexOf(QStringLiteral("无麦克风设备"));
    const qsizetype accessibility = text.indexOf(QStringLiteral("辅助功能权限未开启"));
    // A missing text has index -1. Requiring network to be at least 0 and each index to exceed the
    // one before therefore proves that all three lines are present, as well as their order.
    EXPECT_TRUE(network >= 0 && network < input && input < accessibility) << qPrintable(text);
    // The desktop lets any application use an input that exists.
    EXPECT_FALSE(text.contains(QStringLiteral("无麦克风访问权限")));

    // Where a desktop refuses the microphone, that check logs between the two.
    testsupport::StdoutCapture refusedLog;
    // Passes its own sources for the four checks. Accessibility has to succeed here, because it is
    // checked later and its 9 would replace the 7.
    const QJsonObject answer = OneKeyDetect::getOneKeyDetect({ .netStatus = [] { return qint64(2); },
        .hasAudioInput = [] { return true; },
        .microphoneAuthorised = [] { return false; },
        .accessibilityTrusted = [] { return true; } });
    EXPECT_EQ(answer.value(QLatin1String("deviceError")).toInt(), 7);
    EXPECT_TRUE(refusedLog.text().contains(QStringLiteral("无麦克风访问权限")));
}

struct ClockCase {
    const char *name;
    int status;
    // A function rather than a value, because the table is built before the tests run. A header
    // fixed then at 115 seconds behind would be 121 behind if the test started six seconds later,
    // and would wrongly cross the limit.
    std::function<QByteArray()> date; // the server's "Date" header
    bool posts;
    // The date cannot be parsed, so the check ends without a check-in time.
    bool unreadable;
};

void PrintTo(const ClockCase &value, std::ostream *out)
{
    *out << value.name;
}

class ClockCheck : public OperationRequests, public ::testing::WithParamInterface<ClockCase>
{
protected:
    // An EXPECT, since the ASSERT macros return from the function and do not compile in a
    // constructor.
    ClockCheck() { EXPECT_TRUE(server.listen()); }

    testsupport::HttpTestServer server;
};

TEST_P(ClockCheck, PostsOnceWhenTheServerIsMoreThan120SecondsAway)
{
    const ClockCase &clock = GetParam();
    const QString path = QStringLiteral("/api/api-product/ipBlack/getClientIpAddress");
    server.setReply("GET", path,
        { .status = clock.status,
            .contentType = "text/html",
            .body = "<p>x</p>",
            .headers = { { "Date", clock.date() } } });
    // The base ends in /api and the check adds the rest of the path, which together give the path
    // set up above.
    operations.requests.setBaseUrl(server.url(QStringLiteral("/api")).toString());
    // A check of the test's own, apart from the one behind the requests, so that its check-in time
    // can be read. It posts to the same notification centre, which is how operations.posted sees
    // it.
    ServerClockCheck check({ operations.requests, scene.settings, operations.notifications, Scheduler::shared() });
    testsupport::StdoutCapture log;

    check.checkTimeInterval();
    // A check ends in one of two visible ways, with a check-in time or with the parse failure in
    // the log. Waiting for the first alone would time out in the Unreadable case.
    const auto ended = [&] {
        return check.lastCheckInTime().has_value()
            || log.text().contains(QStringLiteral("Failed to parse server time string."));
    };
    ASSERT_TRUE(testsupport::processEventsUntil(ended));

    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().path, path);
    EXPECT_EQ(operations.posted.count(QStringLiteral("CheckServerTimeInterval")), clock.posts ? 1 : 0);
    EXPECT_EQ(
        log.text().contains(QStringLiteral("Time interval is greater than 120 seconds. Performing some actions...")),
        clock.posts);
    // A readable date leaves a check-in time even when it is too far away: Ahead125 both posts and
    // has one.
    EXPECT_EQ(!check.lastCheckInTime().has_value(), clock.unreadable);
}

QByteArray offsetBy(int seconds)
{
    return httpDate(QDateTime::currentDateTimeUtc().addSecs(seconds));
}

// The offsets stay five seconds clear of the 120 second limit on both sides, because the header
// holds whole seconds and the request itself takes time. NotFoundStillServes shows that the Date
// header counts whatever the reply's status is.
INSTANTIATE_TEST_SUITE_P(OperationRequests, ClockCheck,
    ::testing::Values(ClockCase { "Ahead125", 200, [] { return offsetBy(125); }, true, false },
        ClockCase { "Behind125", 200, [] { return offsetBy(-125); }, true, false },
        ClockCase { "Ahead115", 200, [] { return offsetBy(115); }, false, false },
        ClockCase { "Behind115", 200, [] { return offsetBy(-115); }, false, false },
        ClockCase { "NotFoundStillServes", 404, [] { return offsetBy(125); }, true, false },
        ClockCase { "NumericZone", 200,
            [] {
                // Adds 28925 seconds to the UTC reading and labels the result +0800. Taking the
                // eight hours off again leaves a moment 125 seconds ahead.
                const QDateTime east = QDateTime::currentDateTimeUtc().addSecs(8 * 3600 + 125);
                return (QLocale::c().toString(east, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + " +0800").toLatin1();
            },
            true, false },
        ClockCase { "Unreadable", 200, [] { return QByteArray("yesterday at noon"); }, false, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OperationRequests, TheDiagnosisStartsTheClockCheckAndAnswersAtOnce)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.listen());
    // The delayed reply guarantees that the clock result cannot be there yet when the diagnosis
    // returns. A server 300 seconds behind is well past the limit, so a notification must follow.
    server.setReply("GET", QStringLiteral("/api/api-product/ipBlack/getClientIpAddress"),
        { .delayMs = 200, .headers = { { "Date", offsetBy(-300) } } });
    operations.requests.setBaseUrl(server.url(QStringLiteral("/api")).toString());
    data(QStringLiteral("operation/oneKeyDetect"));
    EXPECT_TRUE(operations.posted.isEmpty());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !operations.posted.isEmpty(); }));
    EXPECT_EQ(operations.posted, QStringList { "CheckServerTimeInterval" });
}

TEST_F(OperationRequests, WithoutAnApiBaseTheClockCheckReportsNothing)
{
    testsupport::StdoutCapture log;
    ServerClockCheck check({ operations.requests, scene.settings, operations.notifications, Scheduler::shared() });
    check.checkTimeInterval();
    // Nothing is expected to happen, so there is no condition to wait for; the loop runs for a
    // while to let a wrong report show itself.
    testsupport::processEventsFor(200);
    EXPECT_TRUE(operations.posted.isEmpty());
    EXPECT_FALSE(check.lastCheckInTime().has_value());
    EXPECT_FALSE(log.text().contains(QStringLiteral("Failed to parse server time string.")));
}

// The two lists run in row order and belong together index by index. The statuses mix numbers and
// booleans, and the comparison tells 1 from true.
struct StatusCase {
    const char *name;
    bool mouse;
    qint64 netStatus;
    bool accessibility;
    QStringList items;
    QJsonArray statuses;
};

void PrintTo(const StatusCase &value, std::ostream *out)
{
    *out << value.name;
}

class StatusList : public OperationRequests, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(StatusList, TwelveRowsReadFromTheirSources)
{
    const StatusCase &status = GetParam();
    if (!status.mouse)
        scene.session.setMouseInfoItem(std::make_shared<RVMouseInfoItem>());
    // Set after the possible swap of the mouse item, since a value set before it would stay on the
    // replaced item. Both cases therefore read a battery of 85.
    scene.session.mouseInfoItem()->power = 85;
    scene.session.setNetStatus(status.netStatus);
    operations.permissions.answers[Permission::Accessibility] = status.accessibility;
    // Refused in both cases, while the microphone keeps its granted default, so a row that read
    // the wrong permission would show.
    operations.permissions.answers[Permission::ScreenRecording] = false;
    testsupport::StdoutCapture log;

    const QJsonArray rows = data(QStringLiteral("operation/checkStatusList")).toArray();

    EXPECT_TRUE(log.text().contains(QStringLiteral("App Path: /opt/deskloom/bin")));
    ASSERT_EQ(rows.size(), 12);
    QStringList items;
    QJsonArray statuses;
    // Checks the form of the timestamp alone, as the moment itself changes from run to run.
    const QRegularExpression localTime(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)"));
    for (const QJsonValue &row : rows) {
        items << row[QLatin1String("item")].toString();
        statuses << row[QLatin1String("status")];
        EXPECT_TRUE(localTime.match(row[QLatin1String("timestamp")].toString()).hasMatch());
    }
    EXPECT_EQ(items, status.items);
    EXPECT_EQ(statuses, status.statuses);
}

// Counting from 0, row 5 goes from 1 to 0 when the network is undetermined but keeps its text,
// whereas row 7 changes both text and status with the accessibility permission. Without a mouse
// row 2 shows model 0 instead of 30.
INSTANTIATE_TEST_SUITE_P(OperationRequests, StatusList,
    ::testing::Values(StatusCase { "ConnectedAndOnline", true, 2, true,
                          { "程序路径: /opt/deskloom/bin", "程序: 开机不启动", "设备匹配上产品 : Thirty, model : 30",
                              "DPI: 600", "电量: 85.000000", "接入网络", "服务器时间验证成功", "辅助功能权限已开启",
                              "麦克风权限已开启", "屏幕录制权限未开启", "语音识别权限已开启", "连接成功" },
                          { 1, false, 1, 1, 1, 1, 1, true, true, false, true, 1 } },
        StatusCase { "NoMouseOffline", false, -1, false,
            { "程序路径: /opt/deskloom/bin", "程序: 开机不启动", "设备匹配上产品 : Thirty, model : 0", "DPI: 600",
                "电量: 85.000000", "接入网络", "服务器时间验证成功", "辅助功能权限未开启", "麦克风权限已开启",
                "屏幕录制权限未开启", "语音识别权限已开启", "连接成功" },
            { 1, false, 1, 1, 1, 0, 1, false, true, false, true, 0 } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OperationRequests, TheClockRowTellsTheLastClockCheck)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.setReply("GET", QStringLiteral("/api/api-product/ipBlack/getClientIpAddress"),
        { .headers = { { "Date", offsetBy(400) } } });
    operations.requests.setBaseUrl(server.url(QStringLiteral("/api")).toString());
    // Asks for the whole list again on each call and picks row 6, the clock row, so the two calls
    // below see the state before and after the check.
    const auto clockRow
        = [this] { return data(QStringLiteral("operation/checkStatusList"))[6][QLatin1String("status")]; };
    // Before any check has ended the row reads as good. The diagnosis then starts a check against
    // a server 400 seconds ahead, and the row turns to 0 once its notification has been posted.
    EXPECT_EQ(clockRow(), QJsonValue(1));
    data(QStringLiteral("operation/oneKeyDetect"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !operations.posted.isEmpty(); }));
    EXPECT_EQ(clockRow(), QJsonValue(0));
}

TEST_F(OperationRequests, TheTabListShowsDisplayNamesAndLeavesOutEmptyFields)
{
    const QJsonArray tabs = data(QStringLiteral("operation/aiPageList")).toArray();
    ASSERT_EQ(tabs.size(), 1);
    const QJsonObject tab = tabs.first().toObject();
    // The expected name comes from the configuration's own lookup, not from the raw tabName of the
    // model.
    EXPECT_EQ(tab.value(QLatin1String("tabName")).toString(), scene.config.getTabName(QStringLiteral("chat")));
    EXPECT_EQ(tab.value(QLatin1String("url")).toString(), QStringLiteral("https://chat.test.invalid/"));
    for (const char *absent : { "remark", "encryptParam" })
        EXPECT_FALSE(tab.contains(QLatin1String(absent))) << absent;
}

TEST_F(OperationRequests, AChangedTabListIsStoredAndClosesThePageWindows)
{
    const QByteArray list = R"([{"tabName":"mine","url":"https://mine.test.invalid/","hidden":0,"edited":1}])";
    EXPECT_EQ(data(QStringLiteral("operation/setAiPageList?list=") + base64(list)), QJsonValue(QString()));
    // The order counts: the new list is announced before the page windows are told to close.
    EXPECT_EQ(operations.posted, (QStringList { "AddAiTabNotification", "SendEmailCloseNotification" }));
    const QList<DeviceConfigModel> stored = scene.config.getFmdbCurrentDeviceTabList();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().url, QStringLiteral("https://mine.test.invalid/"));
    EXPECT_EQ(stored.first().tabName, QStringLiteral("mine"));
}

TEST_F(OperationRequests, AnInvalidTabListChangesNothingButStillClosesThePageWindows)
{
    // The inputs fail at different stages: no parameter, an empty one, text that is not base64,
    // base64 of JSON that breaks off, and base64 of valid JSON that is an object rather than an
    // array.
    for (const QString &request :
        { QStringLiteral("operation/setAiPageList"), QStringLiteral("operation/setAiPageList?list="),
            QStringLiteral("operation/setAiPageList?list=%%not*base64"),
            QStringLiteral("operation/setAiPageList?list=") + base64("[{\"tabName\":"),
            QStringLiteral("operation/setAiPageList?list=") + base64(R"({"tabName":"object"})") }) {
        SCOPED_TRACE(qPrintable(request));
        // All requests run on one fixture, so the record is emptied to keep the notifications of
        // the previous round out of this one.
        operations.posted.clear();
        testsupport::StdoutCapture log;
        data(request);
        EXPECT_TRUE(log.text().contains(QStringLiteral("Error parsing JSON: ")));
        EXPECT_EQ(operations.posted, QStringList { "SendEmailCloseNotification" });
        EXPECT_TRUE(scene.config.getFmdbCurrentDeviceTabList().isEmpty());
    }
}

TEST_F(OperationRequests, OpenPathShowsTheDocumentsFolder)
{
    data(QStringLiteral("operation/openPath"));
    // The folder is the one OperationScene hands to the handlers at registration.
    EXPECT_EQ(scene.workspace.openedFiles, QStringList { "/documents/of/the/test" });
}

// The store lookup answers after a second; meanwhile the event loop keeps running and both
// pages' requests are answered once it has ended.
TEST_F(OperationRequests, TheUpdateCheckAnswersWhenTheLookupEndsWithoutBlocking)
{
    testsupport::HttpTestServer store;
    ASSERT_TRUE(store.listen());
    // The store offers 1.0.0, the same version the scene gives as the application's own.
    store.setReply(
        "GET", QStringLiteral("/lookup"), { .body = R"({"results":[{"version":"1.0.0"}]})", .delayMs = 1000 });
    testsupport::ScopedSettings settings({ { QStringLiteral("update/lookupBase"), store.url(QString()).toString() },
        { QStringLiteral("update/storeId"), QStringLiteral("1") } });
    testsupport::StdoutCapture log;
    QStringList answers;
    const auto ask = [&](const QString &request) {
        // Inside a lambda a failed ASSERT leaves the lambda alone; the test goes on and then fails
        // at the wait for two answers.
        ASSERT_TRUE(ApplicationManager::isAsynchronous(request));
        manager.getCustomPortContentWith(request, [&answers, &log](bool, const QString &envelope) {
            // The store version is logged when the lookup has a result, so its presence shows that
            // the answer did not come early.
            EXPECT_TRUE(log.text().contains(QStringLiteral("商店版本号:1.0.0"))) << "answered before the lookup ended";
            answers << envelope;
        });
    };
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);

    ask(QStringLiteral("operation/checkUpdate"));
    ask(QStringLiteral("operation/checkUpdate?again=1"));
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return answers.size() == 2; }, 10000));
    // A 50 ms timer can fire about 20 times during the one second delay. Ten leaves room for a
    // slow machine, while a blocked event loop would hardly let it fire.
    EXPECT_GE(ticks, 10);
    // Each request makes a lookup of its own; the second does not join the first.
    EXPECT_EQ(store.requests().size(), 2u);
    // The envelopes are compared as text, so the order of their members counts, and the request is
    // echoed with its query.
    EXPECT_EQ(answers,
        (QStringList { R"({"code":0,"data":"","message":"获取成功","request":"operation/checkUpdate"})",
            R"({"code":0,"data":"","message":"获取成功","request":"operation/checkUpdate?again=1"})" }));
}

} // namespace
