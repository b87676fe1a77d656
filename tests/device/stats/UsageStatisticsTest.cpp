/*
 * Follows usage events from the statistics object to the page that receives them. An event is
 * merged with common fields from the session and device settings, turned into a sendStatEvent
 * script and handed to the configuration's web view. Here that view is a script engine, so the
 * tests compare the values a page would really get and not just the script text. They also cover
 * the log line, texts full of special characters, a page that is absent or gone, and an unknown
 * state.
 */
#include "base/prefs/InterfaceTextTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "device/stats/StatisticManager.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/device/stats/PageScriptEngine.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The time expected in every event. No test sets the clock, so this has to equal the time at which
// the manual clock starts.
const QString Now = QStringLiteral("2024-03-05 09:07:41");

// Fields as sorted JSON text, so that a failure shows which field differs.
std::string described(const QVariantMap &fields)
{
    return QJsonDocument(QJsonObject::fromVariantMap(fields)).toJson().toStdString();
}

// Sample caller fields for a function event. The start and end are 11 seconds apart, while the
// duration is 11.5: a fraction shows whether the number survives the trip through the script.
QVariantMap functionFields(const QString &name = QStringLiteral("voice"))
{
    return {
        { QStringLiteral("pavex_stat_function"), name },
        { QStringLiteral("pavex_data_start"), QStringLiteral("2024-03-05 09:07:30") },
        { QStringLiteral("pavex_data_end"), Now },
        { QStringLiteral("pavex_data_duration"), 11.5 },
    };
}

// A device page in a script engine, the session and the device settings of model 7.
class UsageStatistics : public testing::Test
{
protected:
    UsageStatistics()
    {
        // The folder number 07 belongs to model 7, and the English display name is the product
        // name the login test expects.
        m_tree.addModel(QStringLiteral("07.Seven"), R"({"displayName": {"cn": "七", "en": "Seven"}})");
        // Login events are expected to carry this value as their location.
        session.setIpAddress(QStringLiteral("203.0.113.9"));
    }

    // Puts a mouse with this model and serial into the session, then points the configuration at
    // the temporary tree. Tests that skip this call run without a mouse.
    void connect(qint64 model, const QString &serial)
    {
        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->deviceNum = model;
        mouse->sn = serial;
        session.setMouseInfoItem(mouse);
        config.listFilesAndDirectoriesAt(m_tree.path());
    }

    // Installs a new page and returns it for inspection. The fixture keeps ownership, so the
    // pointer is valid until the next call or until m_page is reset.
    testsupport::PageScriptEngine *showPage()
    {
        auto *page = new testsupport::PageScriptEngine;
        m_page.reset(page);
        config.setWebView(page);
        return page;
    }

    // The order of these members matters. The clock precedes the override that refers to it, and
    // the session, stores and texts precede the configuration and statistics built from them.
    // Destruction runs backwards, so the page goes first, while the configuration that was given
    // it still exists.
    testsupport::ManualScheduler clock;
    testsupport::ScopedScheduler scheduler { clock };
    testsupport::BuiltinConfigTree m_tree;
    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("defaults"))
        + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    StatisticManager statistics { session, config, QStringLiteral("2.4.1") };
    std::unique_ptr<testsupport::PageScriptEngine> m_page;
};

TEST_F(UsageStatistics, FunctionEventWithoutMouseReachesThePageWithTheCommonFields)
{
    auto *page = showPage();
    statistics.deviceStatisticWtihState(StatisticManager::Function, functionFields());

    // One event makes one script.
    ASSERT_EQ(page->scripts.size(), 1);
    EXPECT_TRUE(page->scripts[0].startsWith(QStringLiteral("sendStatEvent('pavex_event_function',{")))
        << qPrintable(page->scripts[0]);
    EXPECT_TRUE(page->scripts[0].endsWith(QStringLiteral("});"))) << qPrintable(page->scripts[0]);
    EXPECT_TRUE(page->errors.isEmpty()) << qPrintable(page->errors.join(u'\n'));

    // The page must get the caller's fields and the common ones together. With no mouse connected,
    // the model is the text 0 and the serial is empty, but both fields are still present.
    QVariantMap expected = functionFields();
    expected.insert({
        { QStringLiteral("pavex_stat_model"), QStringLiteral("0") },
        { QStringLiteral("pavex_stat_devicetype"), QStringLiteral("mouse") },
        { QStringLiteral("pavex_stat_apptype"), QStringLiteral("deskloom") },
        { QStringLiteral("pavex_data_devicesn"), QStringLiteral("") },
        { QStringLiteral("pavex_data_time"), Now },
        { QStringLiteral("pavex_data_userid"), QStringLiteral("") },
    });
    const auto calls = page->calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].name, QStringLiteral("pavex_event_function"));
    EXPECT_EQ(described(calls[0].fields), described(expected));
    // The duration has to arrive as a number; sent as text, it would come back as a string.
    EXPECT_EQ(calls[0].fields.value(QStringLiteral("pavex_data_duration")).typeId(), QMetaType::Double);
}

TEST_F(UsageStatistics, CallersFieldNamedLikeACommonOneIsReplaced)
{
    auto *page = showPage();
    connect(7, QStringLiteral("SN-7"));
    QVariantMap fields = functionFields();
    // Both names are also common fields, with values that cannot be mistaken for the real ones.
    fields.insert(QStringLiteral("pavex_data_time"), QStringLiteral("1999-01-01 00:00:00"));
    fields.insert(QStringLiteral("pavex_stat_model"), QStringLiteral("99"));

    statistics.deviceStatisticWtihState(StatisticManager::Function, fields);

    const auto calls = page->calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].fields.value(QStringLiteral("pavex_data_time")), Now);
    // The connected mouse's model wins over the caller's 99, just as the clock's time wins over
    // 1999.
    EXPECT_EQ(calls[0].fields.value(QStringLiteral("pavex_stat_model")), QStringLiteral("7"));
    EXPECT_EQ(calls[0].fields.value(QStringLiteral("pavex_data_devicesn")), QStringLiteral("SN-7"));
    // The user id stays empty even with a mouse connected.
    EXPECT_EQ(calls[0].fields.value(QStringLiteral("pavex_data_userid")), QStringLiteral(""));
}

TEST_F(UsageStatistics, LogLineShowsTheFieldsBeforeTheCommonOnes)
{
    showPage();
    testsupport::StdoutCapture log;
    statistics.deviceStatisticWtihState(StatisticManager::Function, functionFields());

    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("事件统计：pavex_event_function - {"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\"pavex_stat_function\":\"voice\""))) << qPrintable(text);
    // The device type is a common field. Its absence shows that the line was written from the
    // caller's fields and not from the merged set.
    EXPECT_FALSE(text.contains(QStringLiteral("pavex_stat_devicetype"))) << qPrintable(text);
}

// The four states differ only in the event name passed as the first argument. Their fields are the
// same, down to pavex_event_name, which says login even for the register, usage and error events.
TEST_F(UsageStatistics, LoginFieldEventsCarryFifteenFieldsWithAnEmptyUserId)
{
    const struct {
        quint64 state;
        const char *name;
    } rows[] = {
        { StatisticManager::Login, "pavex_event_login" },
        { StatisticManager::Register, "pavex_event_register" },
        { StatisticManager::Usage, "pavex_event_usage" },
        { StatisticManager::Error, "pavex_event_error" },
    };
    auto *page = showPage();
    connect(7, QStringLiteral("SN-7"));
    const QVariantMap expected = {
        { QStringLiteral("pavex_stat_logintype"), QStringLiteral("device") },
        { QStringLiteral("pavex_stat_model"), QStringLiteral("7") },
        { QStringLiteral("pavex_stat_devicetype"), QStringLiteral("mouse") },
        { QStringLiteral("pavex_stat_apptype"), QStringLiteral("deskloom") },
        { QStringLiteral("pavex_data_devicesn"), QStringLiteral("SN-7") },
        { QStringLiteral("pavex_data_time"), Now },
        { QStringLiteral("pavex_data_userid"), QStringLiteral("") },
        { QStringLiteral("pavex_stat_os"), QStringLiteral("Linux") },
        { QStringLiteral("pavex_stat_version"), QStringLiteral("2.4.1") },
        { QStringLiteral("pavex_stat_os_datawith"), QStringLiteral("64") },
        { QStringLiteral("pavex_stat_cpuarch"), QStringLiteral("64") },
        { QStringLiteral("pavex_data_location"), QStringLiteral("203.0.113.9") },
        { QStringLiteral("pavex_stat_productcode"), QStringLiteral("v8") },
        { QStringLiteral("pavex_stat_productname"), QStringLiteral("Seven") },
        { QStringLiteral("pavex_event_name"), QStringLiteral("pavex_event_login") },
    };
    // A map merges equal keys, so this confirms that the list above holds 15 different names.
    ASSERT_EQ(expected.size(), 15);
    // The caller's fields count only for the function event.
    for (const auto &row : rows)
        statistics.deviceStatisticWtihState(row.state, functionFields());

    const auto calls = page->calls();
    // Stops here on a mismatch, because the loop uses one index for both calls and rows.
    ASSERT_EQ(calls.size(), std::size(rows));
    for (qsizetype index = 0; index < calls.size(); ++index) {
        SCOPED_TRACE(rows[index].name);
        EXPECT_EQ(calls[index].name, QLatin1String(rows[index].name));
        EXPECT_EQ(described(calls[index].fields), described(expected));
    }
    // The login data read directly holds the serial as user id, whereas the events above carry an
    // empty one.
    EXPECT_EQ(statistics.loginDatas().value(QStringLiteral("pavex_data_userid")), QStringLiteral("SN-7"));
}

TEST_F(UsageStatistics, OutsideTextsReachThePageUnchanged)
{
    // Collects characters that are special inside a script string: both quotes, a backslash, a
    // line feed and the separators U+2028 and U+2029, which JSON allows raw but older JavaScript
    // treats as line ends. The tail would close a single-quoted string and call, then set the
    // global that injected() looks for.
    const QString hostile = QStringLiteral("a'b\"c\\d") + QChar(0x2028) + QStringLiteral("e") + QChar(0x2029)
        + QStringLiteral("');pwned=1;//</script>\n");
    auto *page = showPage();
    connect(7, hostile);
    // With the serial above and the function name below, the text enters by three routes: the
    // mouse, the session and the caller.
    session.setIpAddress(hostile);

    statistics.deviceStatisticWtihState(StatisticManager::Function, functionFields(hostile));
    statistics.deviceStatisticWtihState(StatisticManager::Login, {});

    // An empty error list shows that both scripts parsed and ran; the next check shows that no
    // part of the text was executed as code.
    EXPECT_TRUE(page->errors.isEmpty()) << qPrintable(page->errors.join(u'\n'));
    EXPECT_FALSE(page->injected());
    const auto calls = page->calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].name, QStringLiteral("pavex_event_function"));
    // Equality with the whole text means that escaping neither dropped nor doubled a character.
    EXPECT_EQ(calls[0].fields.value(QStringLiteral("pavex_stat_function")), hostile);
    EXPECT_EQ(calls[0].fields.value(QStringLiteral("pavex_data_devicesn")), hostile);
    EXPECT_EQ(calls[1].name, QStringLiteral("pavex_event_login"));
    EXPECT_EQ(calls[1].fields.value(QStringLiteral("pavex_data_devicesn")), hostile);
    EXPECT_EQ(calls[1].fields.value(QStringLiteral("pavex_data_location")), hostile);
}

TEST_F(UsageStatistics, WithoutAPageTheEventIsDroppedQuietly)
{
    testsupport::StdoutCapture log;
    // No view has been set so far, so the event has nowhere to go.
    statistics.deviceStatisticWtihState(StatisticManager::Function, functionFields());

    // A page that went away with its view.
    showPage();
    // Destroying the page must also clear the configuration's pointer to it, or the next event
    // would call a deleted object.
    m_page.reset();
    EXPECT_EQ(config.webView(), nullptr);
    statistics.deviceStatisticWtihState(StatisticManager::Login, {});

    // Both events are still logged, so the log line does not depend on a page being there.
    EXPECT_TRUE(log.text().contains(QStringLiteral("事件统计：pavex_event_function"))) << qPrintable(log.text());
    EXPECT_TRUE(log.text().contains(QStringLiteral("事件统计：pavex_event_login"))) << qPrintable(log.text());
}

TEST_F(UsageStatistics, UnknownStateIsDroppedWithALogLine)
{
    // A page is present, so the empty script list below shows that the state was refused, not that
    // there was no receiver.
    auto *page = showPage();
    testsupport::StdoutCapture log;
    statistics.deviceStatisticWtihState(5, functionFields());

    EXPECT_TRUE(page->scripts.isEmpty()) << qPrintable(page->scripts.join(u'\n'));
    EXPECT_TRUE(log.text().contains(QStringLiteral("unknown event state 5"))) << qPrintable(log.text());
}

} // namespace
