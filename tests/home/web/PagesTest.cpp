/*
 * Opens the shipped page packages in the application's web view and checks what they draw and
 * which requests they post. The fixture injects the bridge stub, open() waits until a route is
 * drawn, and expectRequest() runs a piece of JavaScript and waits for the request to appear in
 * window.__requests. The helpers click(), choose() and type() just build such JavaScript; nothing
 * happens until it is run. Recorded requests and answers belong to the document: a change of route
 * keeps them, a new document starts afresh, and patchAnswer() acts on documents opened after it.
 */
#include "device/config/MKeyManager.h"
#include "home/web/HomeBasePage.h"
#include "home/web/PageScripts.h"
#include "tests/home/web/PageBridgeStub.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <gtest/gtest.h>

namespace
{

using PageScripts::quoted;

// A page of the shipped packages, opened in the application's web view over the
// recording stub of the bridge.
class ShippedPages : public ::testing::Test
{
protected:
    // The script has to be in the page's collection before the first load, because a script added
    // later does not run in a document that is already there.
    ShippedPages()
    {
        QWebEngineScript stub;
        stub.setName(QStringLiteral("bridge-stub"));
        stub.setInjectionPoint(QWebEngineScript::DocumentCreation);
        // In another world the script would have a window object of its own, and the page would
        // not see the handlers.
        stub.setWorldId(QWebEngineScript::MainWorld);
        stub.setSourceCode(testsupport::pageBridgeStubScript());
        web.view().homePage().scripts().insert(stub);
    }

    static QUrl pageUrl(const QString &package, const QString &route = {})
    {
        QUrl url = QUrl::fromLocalFile(AppPaths::resourcePath(QStringLiteral("pages/%1/index.html").arg(package)));
        // The route becomes the fragment. An empty text that is not null would still add a bare
        // "#", so an empty route sets none at all.
        if (!route.isEmpty())
            url.setFragment(route);
        return url;
    }

    // Opens the page and waits until its route is drawn with everything loaded.
    void open(const QString &package, const QString &route, const QString &marker)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on. The marker must be an
        // element that the wanted route alone draws, or the wait could end on the page shown
        // before.
        ASSERT_TRUE(web.load(pageUrl(package, route)));
        ASSERT_TRUE(web.waitFor(
            QStringLiteral("document.querySelector(%1) && !document.querySelector('.spinner')").arg(quoted(marker))))
            << package.toStdString() << " " << route.toStdString();
    }

    // Opens the page as a new document, so that it asks its first requests again.
    void reopen(const QString &package, const QString &route, const QString &marker)
    {
        // An address that differs from the open one only in its fragment is followed within the
        // same document, without new scripts or first requests. The empty page in between forces a
        // new one.
        ASSERT_TRUE(web.load(QUrl(QStringLiteral("data:text/html,"))));
        open(package, route, marker);
    }

    // In the pages opened from now on, the entries of the JSON object patch replace those of
    // the stub's answer for path.
    void patchAnswer(const QString &path, const QString &patch)
    {
        // The script is named after the path, so a second patch of a path replaces the first,
        // while patches of different paths stay side by side until the test ends.
        const QString name = QStringLiteral("answer ") + path;
        QWebEngineScriptCollection &scripts = web.view().homePage().scripts();
        for (const QWebEngineScript &earlier : scripts.find(name))
            scripts.remove(earlier);
        QWebEngineScript script;
        script.setName(name);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        // Needs window.__answers, so the stub must have run before. The merge is shallow:
        // {"isHiddenUpdate": false} keeps the other settings, but a list or object given in the
        // patch replaces the old one whole. The patch is pasted in as code and must be a valid
        // object literal.
        script.setSourceCode(QStringLiteral("window.__answers[%1] = Object.assign({}, window.__answers[%1], %2);")
                                 .arg(quoted(path), patch));
        scripts.insert(script);
    }

    // A snapshot of the current document's list in the order of posting, so positions in it can be
    // compared.
    QStringList requests() { return web.run(QStringLiteral("window.__requests")).toStringList(); }

    // Whether the status line of that id shows the text of key.
    static QString shownStatus(const QString &id, const QString &key)
    {
        // Compares the translation key in data-t instead of the visible text, so the check holds
        // in each language. A status line that is not there gives false, not a script error.
        return QStringLiteral("(function(){var s=document.querySelector('#' + %1 + ' [data-t]');"
                              "return !!s && s.dataset.t === %2;})()")
            .arg(quoted(id), quoted(key));
    }

    // Runs the action and waits for the request it should post.
    void expectRequest(const QString &action, const QString &expected)
    {
        SCOPED_TRACE(action.toStdString());
        web.run(action);
        // The whole text must match, query included. An equal request posted earlier in the same
        // document satisfies the wait too, so the expected text should be one that only this
        // action produces.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return requests().contains(expected); }, 5000))
            << "expected " << expected.toStdString()
            << "\nposted: " << requests().join(QLatin1Char('\n')).toStdString();
    }

    // Whether the voice command list has been asked for since the request and drawn again.
    static QString commandsReloadedSince(const QString &request)
    {
        // The last listing must come after the request: with a listing at position 4, the deletion
        // at 30 and a new listing at 31, 31 > 30 holds. A request not yet posted has position -1,
        // which the first listing already beats, so callers wait for the request beforehand.
        return QStringLiteral("window.__requests.lastIndexOf('voiceSearch/getKeyWords') > window.__requests.indexOf(%1)"
                              " && !!document.querySelector('#group-commands .list-item')"
                              " && !document.querySelector('#command-list .spinner')")
            .arg(quoted(request));
    }

    static QString choose(const QString &selector, const QString &value)
    {
        // Setting value from a script fires no event, so the change event is sent by hand. A value
        // that the list does not offer selects nothing, and the expected request then stays away.
        return QStringLiteral("(function(){var s=document.querySelector(%1);s.value=%2;"
                              "s.dispatchEvent(new Event('change'));})()")
            .arg(quoted(selector), quoted(value));
    }
    static QString click(const QString &selector)
    {
        // If no element matches, the script fails without a result, and the test notices it at its
        // next check.
        return QStringLiteral("document.querySelector(%1).click()").arg(quoted(selector));
    }
    static QString type(const QString &selector, const QString &text)
    {
        // Sets the whole text at once and sends a single change event; there are no key presses
        // and no input events.
        return QStringLiteral("(function(){var s=document.querySelector(%1);s.value=%2;"
                              "s.dispatchEvent(new Event('change'));})()")
            .arg(quoted(selector), quoted(text));
    }

    // Keeps a picture of the view as a test artefact.
    void screenshot(const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts/pages");
        QDir().mkpath(folder);
        // Gives the view a moment to paint the latest script changes, which the picture would
        // otherwise miss.
        testsupport::processEventsFor(250);
        EXPECT_TRUE(web.view().grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // The page as it is, in English and light, then in Simplified Chinese and dark.
    void screenshotLightAndDark(const QString &name)
    {
        // Leaves the page light but in Simplified Chinese, so steps after it must not count on
        // English text.
        web.run(QStringLiteral("setLang('en-US')"));
        screenshot(name + QStringLiteral("-en-US"));
        web.run(QStringLiteral("setLang('zh'); document.documentElement.classList.add('dark')"));
        screenshot(name + QStringLiteral("-zh-dark"));
        web.run(QStringLiteral("document.documentElement.classList.remove('dark')"));
    }

    // The scene comes first because the harness is built on it and must be destroyed before it.
    testsupport::WebScene scene;
    testsupport::WebViewHarness web { scene };
};

// A patch for device/serialNum that overwrites all three canned fields, so the page sees no
// connected mouse. The patch {} in its place leaves the canned mouse of model 22.
const QString NoMouse = QStringLiteral(R"({"model": 0, "serialNum": "", "firmwareVer": ""})");

// An empty route opens the package without a fragment, and an empty firstRequest means that no
// request is checked for that page.
struct RouteCase {
    const char *package;
    const char *route;
    const char *marker;
    const char *firstRequest;
    const char *name; // of the screenshot
};

const RouteCase Routes[] = {
    { "common", "/settings", "#group-diagnosis", "app/appSetting", "settings" },
    { "common", "/service", "#qr-code", "app/qrCode", "service" },
    { "common", "/feedback", "#send-feedback", "", "feedback" },
    { "common", "/navTab", "#tab-list", "operation/aiPageList", "navTab" },
    { "common", "/permission", "#perm-isOpenBle", "app/systemAuthority", "permission" },
    { "common", "/noDevice", "#no-device", "", "noDevice" },
    { "common", "", "a[href='#/settings']", "", "common" },
    { "deskloom_new", "", "#group-commands .list-item", "device/productInfo", "deskloom_new" },
    { "deskloom_old", "", "#group-commands .list-item", "device/productInfo", "deskloom_old" },
    { "deskloom_test", "", "#send-request", "", "deskloom_test" },
};

TEST_F(ShippedPages, EveryRouteDrawsItselfInEveryLanguageWithoutStrayKeys)
{
    for (const RouteCase &page : Routes) {
        SCOPED_TRACE(std::string(page.package) + page.route);
        open(QString::fromUtf8(page.package), QString::fromUtf8(page.route), QString::fromUtf8(page.marker));
        // These functions must be defined on each page, whatever its route.
        for (const char *function : { "setLang", "updateBattery", "onDeviceCallback", "sendStatEvent" }) {
            EXPECT_TRUE(
                web.run(QStringLiteral("typeof window.%1 === 'function'").arg(QLatin1String(function))).toBool())
                << function;
        }
        // Rows of one package may share a document, whose list then still holds the requests of
        // earlier routes, so this looks for the request anywhere in it.
        if (*page.firstRequest) {
            EXPECT_TRUE(requests().contains(QString::fromUtf8(page.firstRequest)))
                << requests().join(' ').toStdString();
        }
        for (const char *language : { "en-US", "zh", "cht", "ja", "es", "vi" }) {
            SCOPED_TRACE(language);
            // Relabels the open document, so all six languages are checked on one load.
            web.run(QStringLiteral("setLang('%1')").arg(QLatin1String(language)));
            // A key shown as its own text has no translation.
            EXPECT_EQ(web.run(QStringLiteral("Array.from(document.querySelectorAll('[data-t]'))"
                                             ".filter(function(n){return n.textContent===n.dataset.t;})"
                                             ".map(function(n){return n.dataset.t;}).join(',')"))
                          .toString(),
                QString());
            // Pictures are taken in three of the six languages to save time. The dark class is
            // removed again because the remaining languages use the same document.
            if (QLatin1String(language) == QLatin1String("ja")) {
                web.run(QStringLiteral("document.documentElement.classList.add('dark')"));
                screenshot(QStringLiteral("%1-ja-dark").arg(QString::fromUtf8(page.name)));
                web.run(QStringLiteral("document.documentElement.classList.remove('dark')"));
            }
            if (QLatin1String(language) == QLatin1String("en-US") || QLatin1String(language) == QLatin1String("cht")) {
                screenshot(QStringLiteral("%1-%2").arg(QString::fromUtf8(page.name), QLatin1String(language)));
            }
        }
    }
}

TEST_F(ShippedPages, SetLangRelabelsTheOpenPage)
{
    open(QStringLiteral("common"), QStringLiteral("/settings"), QStringLiteral("#group-diagnosis"));
    web.run(QStringLiteral("setLang('en-US')"));
    EXPECT_EQ(web.run(QStringLiteral("document.getElementById('page-title').textContent")).toString(),
        QStringLiteral("Settings"));
    web.run(QStringLiteral("setLang('cht')"));
    EXPECT_EQ(web.run(QStringLiteral("document.getElementById('page-title').textContent")).toString(),
        QStringLiteral("軟體設定"));
    // The page also translates its own language code into the standard tag: cht becomes zh-Hant.
    EXPECT_EQ(web.run(QStringLiteral("document.documentElement.lang")).toString(), QStringLiteral("zh-Hant"));
}

TEST_F(ShippedPages, TheSettingsPageLinksToSupportAndFeedback)
{
    open(QStringLiteral("common"), QStringLiteral("/settings"), QStringLiteral("#group-diagnosis"));
    web.run(click(QStringLiteral("#link-service")));
    EXPECT_TRUE(web.waitFor(QStringLiteral("document.querySelector('#qr-code')")));
    // The links change the route inside one document, so going back returns to the settings. The
    // next click must wait until #link-feedback is drawn again.
    web.run(QStringLiteral("history.back()"));
    EXPECT_TRUE(web.waitFor(QStringLiteral("document.querySelector('#link-feedback')")));
    web.run(click(QStringLiteral("#link-feedback")));
    EXPECT_TRUE(web.waitFor(QStringLiteral("document.querySelector('#send-feedback')")));
}

// Every page the settings page links to leads back to it.
TEST_F(ShippedPages, EveryPageTheSettingsLinkToLeadsBack)
{
    const struct {
        const char *link;
        const char *marker;
    } pages[] = { { "#link-service", "#qr-code" }, { "#link-feedback", "#send-feedback" },
        { "#link-permission", "#perm-isOpenBle" } };
    open(QStringLiteral("common"), QStringLiteral("/settings"), QStringLiteral("#group-diagnosis"));
    for (const auto &[link, marker] : pages) {
        SCOPED_TRACE(link);
        web.run(click(QString::fromUtf8(link)));
        // Waits for the spinner to go as well, since the linked pages may still be loading their
        // data when the marker appears.
        ASSERT_TRUE(web.waitFor(QStringLiteral("document.querySelector(%1) && !document.querySelector('.spinner')")
                                    .arg(quoted(QString::fromUtf8(marker)))));
        EXPECT_TRUE(web.run(QStringLiteral("!!document.querySelector('#back')")).toBool());
        web.run(click("#back"));
        EXPECT_TRUE(web.waitFor(
            QStringLiteral("location.hash === '#/settings' && !!document.querySelector('#group-diagnosis')")));
    }
}

TEST_F(ShippedPages, CheckForUpdatesIsOfferedOnlyWhenTheApplicationDoesNotHideIt)
{
    // The value is text because it is pasted into the JSON patch, where true and false must stand
    // without quotes.
    const struct {
        const char *isHiddenUpdate;
        bool offered;
    } cases[] = { { "true", false }, { "false", true } };
    for (const auto &[isHiddenUpdate, offered] : cases) {
        SCOPED_TRACE(isHiddenUpdate);
        patchAnswer(QStringLiteral("app/appSetting"),
            QStringLiteral(R"({"isHiddenUpdate": %1})").arg(QLatin1String(isHiddenUpdate)));
        reopen(QStringLiteral("common"), QStringLiteral("/settings"), QStringLiteral("#group-diagnosis"));
        // The version is shown in both cases, which proves that the settings have been drawn
        // before a missing button is taken as hidden.
        EXPECT_TRUE(
            web.run(QStringLiteral("document.getElementById('group-data').textContent.indexOf('1.4.0 (140)') >= 0"))
                .toBool());
        EXPECT_EQ(web.run(QStringLiteral("!!document.getElementById('check-update')")).toBool(), offered);
        if (offered)
            expectRequest(click("#check-update"), "operation/checkUpdate");
    }
}

// The tabs are edited for the connected mouse, where its model allows it; the tabs page
// leads back to the settings.
TEST_F(ShippedPages, TheSettingsPageLeadsToTheTabsWhereTheModelAllowsEditingThem)
{
    // Both conditions are needed: the first row has a mouse but fixed tabs, the second allows
    // editing but has no mouse, and only the third has both.
    const struct {
        const char *what;
        const char *product;
        QString serial;
        bool offered;
    } cases[] = {
        { "a model with fixed tabs", R"({"showHiddenTab": false})", QStringLiteral("{}"), false },
        { "no mouse", R"({"showHiddenTab": true})", NoMouse, false },
        { "a model with editable tabs", R"({"showHiddenTab": true})", QStringLiteral("{}"), true },
    };
    for (const auto &[what, product, serial, offered] : cases) {
        SCOPED_TRACE(what);
        patchAnswer(QStringLiteral("device/productInfo"), QString::fromUtf8(product));
        patchAnswer(QStringLiteral("device/serialNum"), serial);
        reopen(QStringLiteral("common"), QStringLiteral("/settings"), QStringLiteral("#group-diagnosis"));
        EXPECT_EQ(web.run(QStringLiteral("!!document.getElementById('link-navtab')")).toBool(), offered);
        if (!offered)
            continue;
        screenshotLightAndDark(QStringLiteral("settings-with-tabs"));
        web.run(click("#link-navtab"));
        ASSERT_TRUE(web.waitFor(QStringLiteral("document.querySelector('#tab-list .list-item')")));
        // The tabs page opens within the same document, so the list still covers what has been
        // asked since the settings page was opened.
        EXPECT_TRUE(requests().contains(QStringLiteral("operation/aiPageList")));
        screenshotLightAndDark(QStringLiteral("navTab-from-settings"));
        web.run(click("#back"));
        EXPECT_TRUE(web.waitFor(QStringLiteral("document.querySelector('#group-diagnosis')")));
    }
}

// The search only re-reads the mouse the application knows, so the page says what it
// found rather than that it is searching.
TEST_F(ShippedPages, SearchAgainEndsInWhatTheApplicationFound)
{
    const struct {
        const char *what;
        QString serial;
        const char *result;
    } cases[] = {
        { "a mouse", QStringLiteral("{}"), "mouse_found" },
        { "no mouse", NoMouse, "mouse_not_found" },
    };
    for (const auto &[what, serial, result] : cases) {
        SCOPED_TRACE(what);
        patchAnswer(QStringLiteral("device/serialNum"), serial);
        reopen(QStringLiteral("common"), QStringLiteral("/noDevice"), QStringLiteral("#no-device"));
        expectRequest(click("#search-device"), "operation/btnSearchDevice");
        EXPECT_TRUE(web.waitFor(shownStatus(QStringLiteral("search-status"), QString::fromUtf8(result))))
            << web.run(QStringLiteral("document.getElementById('search-status').textContent")).toString().toStdString();
        // The serial number must be read after the search was posted, not just when the page
        // opened. If it was not asked for at all, its position is -1 and the check fails.
        EXPECT_GT(requests().lastIndexOf(QStringLiteral("device/serialNum")),
            requests().indexOf(QStringLiteral("operation/btnSearchDevice")));
        screenshotLightAndDark(QStringLiteral("noDevice-%1").arg(QString::fromUtf8(result)));
    }
}

struct ActionCase {
    const char *what;
    QString action;
    QString request;
};

TEST_F(ShippedPages, SettingsControlsPostTheirRequests)
{
    // All rows act on this one document, so the changes and the recorded requests of earlier rows
    // remain. A switch posts the opposite of its canned state: isAutoStart is false, so the click
    // sends autoStart=true.
    open(QStringLiteral("common"), QStringLiteral("/settings"), QStringLiteral("#group-diagnosis"));
    const ActionCase cases[] = {
        { "language", choose("#language", "ja"), "app/setAppSetting?lang=ja" },
        { "region", choose("#region", "2"), "app/setAppSetting?areaFlag=2" },
        { "start at login", click("#auto-start"), "app/setAppSetting?autoStart=true" },
        { "cache", click("#clear-cache"), "app/setAppSetting?cleanCache=1" },
        { "log", click("#export-logs"), "app/exportLogs" },
        { "documents", click("#open-path"), "operation/openPath" },
        { "diagnosis", click("#run-diagnosis"), "operation/oneKeyDetect" },
        { "status list", click("#show-status-list"), "operation/checkStatusList" },
    };
    for (const auto &[what, action, request] : cases) {
        SCOPED_TRACE(what);
        expectRequest(action, request);
    }
    // The stub's own answer to the diagnosis comes a moment later: it must be shown before
    // the pushed warning, or it would replace it.
    EXPECT_TRUE(web.waitFor(shownStatus(QStringLiteral("diagnosis-status"), QStringLiteral("diag_no_mic"))));
    // Plays an answer pushed from outside, with its data as JSON text. The canned error 6 shows
    // diag_no_mic and the pushed error 3 shows diag_clock, so the change proves that the push was
    // drawn. The next line reads at once, so the callback must update the page before it returns.
    web.run(QStringLiteral("onDeviceCallback({message:'获取成功',code:0,request:'operation/oneKeyDetect',"
                           "data:JSON.stringify({desc:'',deviceCode:0,deviceError:3})})"));
    EXPECT_EQ(web.run(QStringLiteral("document.querySelector('#diagnosis-status [data-t]').dataset.t")).toString(),
        QStringLiteral("diag_clock"));
}

TEST_F(ShippedPages, FeedbackPermissionsAndNoDevicePostTheirRequests)
{
    open(QStringLiteral("common"), QStringLiteral("/feedback"), QStringLiteral("#send-feedback"));
    web.run(type("#contact", "Ann"));
    web.run(type("#phone", "+49 123"));
    web.run(type("#content", "It works & more=yes?"));
    web.run(click("#with-log"));
    // Each value is percent-encoded so that it cannot break up the query: in the content, "&"
    // becomes %26 and "=" becomes %3D, and the "+" of the number becomes %2B. The box for the log
    // starts checked, so one click gives withLog=false.
    expectRequest(click("#send-feedback"),
        "app/sendEmail?contact=Ann&content=It%20works%20%26%20more%3Dyes%3F&phoneNum=%2B49%20123&withLog=false");
    // The request's answer tells nothing of the mail: the page says it is on its way and
    // leaves the outcome to the application's notice.
    EXPECT_TRUE(web.waitFor(shownStatus(QStringLiteral("feedback-status"), QStringLiteral("feedback_sending"))));
    // The ok class would present the mail as sent, and a disabled button would block another try,
    // so neither may be there while the outcome is open.
    EXPECT_FALSE(
        web.run(QStringLiteral("document.getElementById('feedback-status').classList.contains('ok')")).toBool());
    EXPECT_FALSE(web.run(QStringLiteral("document.getElementById('send-feedback').disabled")).toBool());
    screenshotLightAndDark(QStringLiteral("feedback-sending"));

    open(QStringLiteral("common"), QStringLiteral("/permission"), QStringLiteral("#perm-isOpenBle"));
    expectRequest(click("#open-isOpenBle"), "app/setSystemAuthority?isOpenBle=1");
    expectRequest(click("#open-isOpenSen"), "app/setSystemAuthority?isOpenSen=1");
    expectRequest(click("#open-mouse-settings"), "app/openMouseSettings");

    open(QStringLiteral("common"), QStringLiteral("/noDevice"), QStringLiteral("#no-device"));
    expectRequest(click("#search-device"), "operation/btnSearchDevice");
}

TEST_F(ShippedPages, WebTabsStayTextAndAreSavedAsOneBase64List)
{
    open(QStringLiteral("common"), QStringLiteral("/navTab"), QStringLiteral("#tab-list .list-item"));
    // The canned name of the second tab is HTML markup. It must appear letter for letter as text,
    // create no img element and leave window.__pwned unset, which its error handler would set.
    EXPECT_EQ(web.run(QStringLiteral("document.querySelectorAll('#tab-list img').length")).toInt(), 0);
    EXPECT_TRUE(web.run(QStringLiteral("document.getElementById('tab-list').textContent.indexOf("
                                       "'<img src=x onerror=\"window.__pwned=1\">') >= 0"))
                    .toBool());
    EXPECT_TRUE(web.run(QStringLiteral("window.__pwned === undefined")).toBool());

    web.run(click("#add-tab"));
    web.run(type("#tab-name", "Notes"));
    web.run(type("#tab-url", "https://notes.invalid/"));
    web.run(click("#dialog-confirm"));
    web.run(click("#save-tabs"));
    // Waits for exactly one save request, since the whole list is sent in one piece and first() is
    // read below.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return requests().filter(QStringLiteral("operation/setAiPageList?list=")).size() == 1; }));
    const QString request = requests().filter(QStringLiteral("operation/setAiPageList?list=")).first();
    // With this option a character outside the Base64 alphabet gives an empty result instead of
    // being skipped, so a badly encoded list fails the size check below.
    const QByteArray list
        = QByteArray::fromBase64(request.mid(QStringLiteral("operation/setAiPageList?list=").size()).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
    const QJsonArray tabs = QJsonDocument::fromJson(list).array();
    // The two canned tabs and the added one. The checks after it show that the markup name comes
    // back unchanged and that the new tab is put last.
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_EQ(
        tabs[1][QStringLiteral("tabName")].toString(), QStringLiteral("<img src=x onerror=\"window.__pwned=1\">"));
    EXPECT_EQ(tabs[2][QStringLiteral("url")].toString(), QStringLiteral("https://notes.invalid/"));
}

TEST_F(ShippedPages, DeviceHomeControlsPostTheirRequests)
{
    open(QStringLiteral("deskloom_new"), QString(), QStringLiteral("#group-commands .list-item"));
    // Nine lists on this page against seven on the older one, which lacks the two of the AI key.
    EXPECT_EQ(web.run(QStringLiteral("document.querySelectorAll('#group-keys select').length")).toInt(), 9);
    // The search addresses are posted as Base64, which keeps their own "?" and "=" out of the
    // request's query; the M key address is posted as plain text.
    const QString googleBase64 = QString::fromLatin1(QByteArray("https://www.google.com/search?q=").toBase64());
    // The rows run on one document, and each picks a value other than the canned one, such as 8
    // for a voice key hold of 7, or flips a switch, such as asr_enablePtt from true to false. The
    // translate key's hold is read as trKeyLong_funtion but posted as trKeyLong_function, and both
    // spellings matter.
    const ActionCase cases[] = {
        { "voice key hold", choose("#voiceKeyLong", "8"), "device/setDeviceSetting?voiceKeyLong_function=8" },
        { "translate key hold", choose("#trKeyLong", "16"), "device/setDeviceSetting?trKeyLong_function=16" },
        { "AI key click", choose("#aiKeyShort", "24"), "device/setDeviceSetting?aiKeyShort_function=24" },
        { "punctuation", click("#asr_enablePtt"), "device/setDeviceSetting?asr_enablePtt=false" },
        { "enter", click("#typing_enableEnter"), "device/setDeviceSetting?typing_enableEnter=true" },
        { "selection", click("#getword_enable"), "device/setDeviceSetting?getword_enable=true" },
        { "two-way", click("#translation_dialogMode"), "device/setDeviceSetting?translation_dialogMode=true" },
        { "recognition", choose("#asr-language", "en_us"), "device/setDeviceSetting?asr_languageAndAccent=en_us" },
        { "output mode", choose("#output-mode", "1"), "device/setDeviceSetting?asr_typingOutputMode=1" },
        { "translation target", choose("#translation-target", "zh"),
            "device/setDeviceSetting?translation_toLanguage=zh" },
        { "selection target", choose("#selection-target", "zh"), "device/setDeviceSetting?getword_tranToLanguage=zh" },
        { "ocr language", choose("#ocr-language", "ENG"), "device/setDeviceSetting?snapshot_ocrLanguage=ENG" },
        { "ocr target", choose("#ocr-target", "en"), "device/setDeviceSetting?snapshot_tranToLanguage=en" },
        { "search engine", choose("#search-engine", "https://www.google.com/search?q="),
            "device/setDeviceSetting?search_engine=" + googleBase64 },
        { "M key engine", choose("#mkey-engine", "www.bing.com"),
            "device/setDeviceSetting?mKey_searchEngine=" + QString::fromLatin1(QByteArray("www.bing.com").toBase64()) },
        { "M key address", type("#mkey-url", "https://example.invalid/page"),
            "device/setDeviceSetting?mKey_url=https://example.invalid/page" },
        { "DPI", choose("#dpi", "1600"), "device/mouse/setHardwareSetting?dpi=1600" },
        { "download address", click("#enable-open-url"), "device/mouse/setHardwareSetting?enableOpenUrl=true" },
        { "file", click("#choose-file"), "operation/openDialog" },
        { "delete command", click("#delete-1700000000"), "voiceSearch/deleteKeyWord?id=1700000000" },
    };
    for (const auto &[what, action, request] : cases) {
        SCOPED_TRACE(what);
        expectRequest(action, request);
    }
    // This answer arrives as JSON text, so the page has to parse it before it can show the path.
    EXPECT_TRUE(web.waitFor(QStringLiteral("document.getElementById('file-location').textContent === "
                                           "'/home/user/Chosen File.pdf'")));
    // The list reloads after the deletion.
    EXPECT_TRUE(web.waitFor(commandsReloadedSince(QStringLiteral("voiceSearch/deleteKeyWord?id=1700000000"))));

    web.run(click("#add-command"));
    web.run(type("#cmd-keyword", "weather"));
    web.run(choose("#cmd-type", "2"));
    web.run(type("#cmd-content", "https://weather.invalid/?city=a&days=3"));
    // The content goes out unescaped, with its own "?" and "&", so it must be the last parameter:
    // all that follows "content=" belongs to it.
    const QString addition = QStringLiteral("voiceSearch/addKeyWord?keyword=weather&keywordType=2&keywordTypeDesc=网址&"
                                            "content=https://weather.invalid/?city=a&days=3");
    expectRequest(click("#dialog-confirm"), addition);

    // The list reloads after the addition; its rows are drawn anew once the answer is in.
    ASSERT_TRUE(web.waitFor(commandsReloadedSince(addition)
        + QStringLiteral(
            " && document.querySelector('#edit-1700000000') && !document.querySelector('.dialog-backdrop')")));
    // The stub does not act on changes and returns the same list, so the entry deleted above is
    // there again to be edited.
    web.run(click("#edit-1700000000"));
    // Only the keyword is typed anew; the type and content in the expected request must come from
    // the row being edited.
    web.run(type("#cmd-keyword", "diary"));
    expectRequest(click("#dialog-confirm"),
        "voiceSearch/editKeyWord?id=1700000000&keyword=diary&keywordType=0&keywordTypeDesc=文件&content="
        "/home/user/notes.txt");
}

// The page's control of each key press, by the settings key it reads.
const std::pair<const char *, const char *> KeyPressControls[] = { { "voiceKeyShort", "voiceKeyShort_function" },
    { "voiceKeyLong", "voiceKeyLong_function" }, { "trKeyShort", "trKeyShort_function" },
    { "trKeyLong", "trKeyLong_funtion" }, { "mKeyShort", "mKeyShort_function" }, { "mKeyLong", "mKeyLong_function" },
    { "aiKeyShort", "aiKeyShort_function" }, { "aiKeyLong", "aiKeyLong_function" } };

// The functions the application holds for each key press of a shipped model the user has
// not changed, by the press's control.
QMap<QString, QList<int>> functionsOfTheShippedModels()
{
    const QString shipped = AppPaths::resourcePath(QStringLiteral("DeviceConfigs"));
    QMap<QString, QList<int>> functions;
    // Each folder stands for one model, whose number is the part of the folder name before the
    // first dot.
    for (const QFileInfo &model : QDir(shipped).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        RVUserInfoData session;
        testsupport::connectMouse(session, model.fileName().section(QLatin1Char('.'), 0, 0).toLongLong());
        // A new folder for each model gives the defaults and the database no earlier content, so
        // no choice made for one model reaches the next.
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("key-functions"));
        UserDefaults defaults(folder + QStringLiteral("/defaults.json"));
        OrvSqliteOperation database(folder + QStringLiteral("/database.sqlite"));
        NoInterfaceTexts texts;
        DeviceConfigManger config(session, defaults, database, texts);
        // Must come before the keys are read, because their values depend on the configurations
        // found here.
        config.listFilesAndDirectoriesAt(shipped);
        MKeyManager keys(defaults, config);
        // The values are matched to KeyPressControls by position alone, so this order must stay
        // the same as that of the table.
        const int held[] = { keys.voiceKeyShort(), keys.voiceKeyLong(), keys.trKeyShort(), keys.trKeyLong(),
            keys.mKeyShort(), keys.mKeyLong(), keys.aiKeyShort(), keys.aiKeyLong() };
        for (std::size_t press = 0; press < std::size(KeyPressControls); ++press) {
            // The first access creates an empty list for the press. Each function is then added
            // once, in the order in which the models bring it.
            QList<int> &values = functions[QString::fromUtf8(KeyPressControls[press].first)];
            if (!values.contains(held[press]))
                values << held[press];
        }
    }
    return functions;
}

// Whatever function the application holds for a key press, the press's list shows it by its
// name, never as a number. -1, the press without a default, opens the capture as 9 does.
TEST_F(ShippedPages, EveryFunctionAKeyCanHoldIsNamedInItsList)
{
    const QMap<QString, QList<int>> held = functionsOfTheShippedModels();
    // Makes sure that the special value occurs in the data at all; otherwise the mapping of -1 to
    // 9 below would go untested.
    ASSERT_TRUE(held.value(QStringLiteral("trKeyShort")).contains(-1));
    qsizetype rounds = 0;
    // The press with the most functions sets the number of rounds, so the pages are opened as
    // often as the longest list needs and not once for each combination.
    for (const QList<int> &values : held)
        rounds = std::max(rounds, values.size());
    for (qsizetype round = 0; round < rounds; ++round) {
        QJsonObject settings;
        for (const auto &[control, key] : KeyPressControls) {
            const QList<int> &values = held[QString::fromUtf8(control)];
            // Shorter lists start over: with two functions and five rounds a press shows the
            // first, second, first, second, first. No list is empty, since each model adds a value
            // to each press it is the first to fill.
            settings.insert(QString::fromUtf8(key), values[round % values.size()]);
        }
        patchAnswer(QStringLiteral("device/deviceSetting"),
            QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)));
        for (const char *package : { "deskloom_new", "deskloom_old" }) {
            reopen(QString::fromUtf8(package), QString(), QStringLiteral("#group-commands .list-item"));
            for (const auto &[control, key] : KeyPressControls) {
                // The older page has no AI key.
                if (QLatin1String(package) == QLatin1String("deskloom_old")
                    && QLatin1String(control).startsWith(QLatin1String("aiKey")))
                    continue;
                const int value = settings.value(QString::fromUtf8(key)).toInt();
                // The key of a function's name is fn_ and its number, so 7 expects fn_7 while -1
                // expects fn_9.
                const QString name = QStringLiteral("fn_%1").arg(value == -1 ? 9 : value);
                // Returns the selected entry as key and text, in the form "fn_7|text". A missing
                // control gives "absent" and a list with nothing selected gives an empty string,
                // so both fail with a telling message.
                const QString shown
                    = web.run(QStringLiteral("(function(){var s=document.getElementById(%1);"
                                             "if (!s) return 'absent';"
                                             "var o=s.options[s.selectedIndex];"
                                             "return o ? (o.dataset.t || '') + '|' + o.textContent : '';})()")
                                  .arg(quoted(QString::fromUtf8(control))))
                          .toString();
                EXPECT_EQ(shown.section(QLatin1Char('|'), 0, 0).toStdString(), name.toStdString())
                    << package << " " << control << " " << value;
                // A text equal to its key would mean that the name has no translation.
                EXPECT_NE(shown.section(QLatin1Char('|'), 1), name) << "a name, not its key";
            }
            // Pictures are taken in the first round only. They change the language, which does no
            // harm because the next page is opened as a new document.
            if (round == 0) {
                web.run(QStringLiteral("document.getElementById('group-keys').scrollIntoView()"));
                screenshotLightAndDark(QStringLiteral("keys-%1").arg(QString::fromUtf8(package)));
            }
        }
    }
}

// Requests that nothing in the application acts on.
const char *const UnheededRequests[] = { "operation/upgradeFirmware" };

// No control sends what the application ignores, and nothing waits for an answer the
// application never gives (it always answers the first-open status with 0).
TEST_F(ShippedPages, TheDevicePagesPromiseNothingTheApplicationNeverDoes)
{
    // The patch gives the page the value on which a welcome would be due, so its absence is not
    // owed to the canned 0.
    patchAnswer(QStringLiteral("device/getIsFirstOpenedStatus"), QStringLiteral(R"({"isFirstOpened": 1})"));
    for (const char *package : { "deskloom_new", "deskloom_old" }) {
        SCOPED_TRACE(package);
        reopen(QString::fromUtf8(package), QString(), QStringLiteral("#group-commands .list-item"));
        EXPECT_FALSE(web.run(QStringLiteral("!!document.getElementById('welcome')")).toBool());
        web.run(QStringLiteral("window.scrollTo(0, document.body.scrollHeight)"));
        screenshotLightAndDark(QString::fromUtf8(package) + QStringLiteral("-end"));
        // The list of buttons is taken once before the clicks, so buttons of a dialog opened on
        // the way are not clicked themselves.
        web.run(QStringLiteral("document.querySelectorAll('button').forEach(function (b) { b.click(); })"));
        for (const char *request : UnheededRequests)
            EXPECT_FALSE(requests().contains(QString::fromUtf8(request))) << request;
    }
}

TEST_F(ShippedPages, TheDevicePageShowsTheBatteryItIsGiven)
{
    open(QStringLiteral("deskloom_old"), QString(), QStringLiteral("#group-commands .list-item"));
    EXPECT_EQ(web.run(QStringLiteral("document.querySelectorAll('#group-keys select').length")).toInt(), 7);
    // The older page posts the file choice as a setting, with the literal word undefined as its
    // value, where the newer one asks for operation/openDialog.
    expectRequest(click("#choose-file"), "device/setDeviceSetting?fileLocation=undefined");
    // The level comes as text with six decimals, and the page must show it as a whole number:
    // 42.000000 as 42%.
    web.run(QStringLiteral("updateBattery('42.000000')"));
    EXPECT_TRUE(web.run(QStringLiteral("document.getElementById('battery').textContent"))
                    .toString()
                    .endsWith(QStringLiteral(" 42%")));
}

TEST_F(ShippedPages, TheRequestConsoleShowsAnswersAsText)
{
    open(QStringLiteral("deskloom_test"), QString(), QStringLiteral("#send-request"));
    web.run(type("#request", "operation/aiPageList"));
    expectRequest(click("#send-request"), "operation/aiPageList");
    // The word onerror occurs in the canned markup name of a tab. Finding it in the text while the
    // output holds no elements shows that the answer was not parsed as HTML.
    EXPECT_TRUE(web.waitFor(QStringLiteral("document.getElementById('output').textContent.indexOf('onerror') > 0")));
    EXPECT_EQ(web.run(QStringLiteral("document.querySelectorAll('#output *').length")).toInt(), 0);
}

TEST_F(ShippedPages, AnUnansweredRequestEndsInARetryNotAnEndlessWait)
{
    // Replaces the stub's handler with one that records requests but gives no answer. It assigns
    // to an object made by the stub, so it has to run after it.
    QWebEngineScript silence;
    silence.setInjectionPoint(QWebEngineScript::DocumentCreation);
    silence.setWorldId(QWebEngineScript::MainWorld);
    silence.setSourceCode(QStringLiteral("window.webkit.messageHandlers.CefViewQuery.postMessage = "
                                         "function (body) { window.__requests.push(body.request); };"));
    web.view().homePage().scripts().insert(silence);
    // Loads directly instead of through open(), which would wait for the spinner to go and for a
    // marker that needs the answer.
    ASSERT_TRUE(web.load(pageUrl(QStringLiteral("common"), QStringLiteral("/permission"))));
    // The wait is longer here because the page's own time limit for an answer has to run out
    // before it offers the retry.
    ASSERT_TRUE(web.waitFor(QStringLiteral("document.getElementById('retry')"), 20000));
    EXPECT_FALSE(web.run(QStringLiteral("!!document.querySelector('.spinner')")).toBool());
    web.run(click("#retry"));
    // The first request and the one from the retry make two, so the button asks again within the
    // same document.
    EXPECT_TRUE(
        testsupport::processEventsUntil([&] { return requests().count(QStringLiteral("app/systemAuthority")) == 2; }));
}

} // namespace
