/*
 * Checks how the shipped pages are addressed and how addresses are told apart. LocalHtmlManager
 * turns an index into a file address of a package and route, and PageClassifier sorts an address
 * into local page, configured tab or foreign and decides whether it receives the token. The
 * configuration handed to the scene steers both: buttons switch the device home page, and the
 * entries of devTab become the configured tabs.
 */
#include "tests/home/web/WebScene.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

// One configured button is enough to switch index 0 to the newer package; devTab stays empty, so
// tabs play no part.
const QByteArray WithButtons
    = R"({"devTab": [], "buttons": [{"name": "m_key", "short_default": 7, "long_default": 8}]})";

struct PageCase {
    uint index;
    const char *package;
    const char *fragment; // empty: the address has none
};

TEST(LocalPages, EachIndexNamesItsPackageAndRoute)
{
    // Index 0 is left out because its package depends on the configuration; the next test covers
    // it.
    const PageCase cases[] = {
        { 1, "common", "/settings" },
        { 2, "common", "/service" },
        { 3, "common", "/feedback" },
        { 4, "common", "/navTab" },
        { 5, "common", "/permission" },
        { 6, "common", "" },
        { 7, "common", "" },
    };
    testsupport::WebScene scene;
    for (const auto &[index, package, fragment] : cases) {
        SCOPED_TRACE(index);
        const QUrl url = scene.localPages.deviceUrl(index);
        EXPECT_EQ(url.scheme(), QStringLiteral("file"));
        EXPECT_EQ(url.path(),
            QDir(AppPaths::resourcePath(QStringLiteral("pages/%1").arg(QString::fromUtf8(package))))
                .absoluteFilePath(QStringLiteral("index.html")));
        // An address without "#" and one with a bare "#" both give an empty fragment(), so the
        // presence is checked separately.
        EXPECT_EQ(url.hasFragment(), *fragment != '\0');
        EXPECT_EQ(url.fragment(), QString::fromUtf8(fragment));
        EXPECT_TRUE(QFile::exists(url.toLocalFile()));
    }
    EXPECT_EQ(scene.localPages.noDevicePaths().fragment(), QStringLiteral("/noDevice"));
}

TEST(LocalPages, TheDeviceHomePageFollowsTheButtonConfigurations)
{
    // A scene built without a configuration has no buttons and therefore gets the older package.
    testsupport::WebScene old;
    EXPECT_TRUE(old.localPages.deviceUrl(0).path().endsWith(QStringLiteral("/deskloom_old/index.html")));
    EXPECT_FALSE(old.localPages.deviceUrl(0).hasFragment());

    testsupport::WebScene current(WithButtons);
    EXPECT_TRUE(current.localPages.deviceUrl(0).path().endsWith(QStringLiteral("/deskloom_new/index.html")));
    EXPECT_TRUE(current.localPages.devicePaths().startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(current.localPages.devicePaths().endsWith(QStringLiteral("/deskloom_new/index.html#/device")));
}

TEST(LocalPages, OnlyTheCommonSettingsRouteIsTheSettingsPage)
{
    testsupport::WebScene scene;
    const LocalHtmlManager &pages = scene.localPages;
    const QUrl settings = pages.deviceUrl(1);
    // The relative link must resolve from the device package's folder to the very address of index
    // 1. The longer route shows that the fragment is compared whole and not by its beginning, the
    // web row that an equal path and route do not suffice.
    const struct {
        const char *what;
        QUrl url;
        bool isSettings;
    } cases[] = {
        { "the settings page", settings, true },
        { "the device page's relative link",
            pages.deviceUrl(0).resolved(QUrl(QStringLiteral("../common/index.html#/settings"))), true },
        { "another route", pages.deviceUrl(2), false },
        { "no route", pages.deviceUrl(7), false },
        { "the device page", pages.deviceUrl(0), false },
        { "a longer route", QUrl(settings.toString() + QStringLiteral("/more")), false },
        { "the same path on the web",
            QUrl(QStringLiteral("https://pages.invalid") + settings.path() + QStringLiteral("#/settings")), false },
    };
    for (const auto &[what, url, isSettings] : cases)
        EXPECT_EQ(pages.isSettingsPage(url), isSettings) << what << " " << url.toString().toStdString();

    // Without pages on disk the address of index 1 has no path. It must not pass as the settings
    // page, even though the same manager produced it.
    LocalHtmlManager empty(scene.config, testsupport::makeTemporaryFolder(QStringLiteral("no-pages")));
    EXPECT_FALSE(empty.isSettingsPage(empty.deviceUrl(1)));
}

TEST(LocalPages, AMissingPackageGivesAnAddressWithoutAPath)
{
    testsupport::WebScene scene;
    // Uses the scene's configuration but an empty folder as its root, so the missing page is the
    // one difference.
    LocalHtmlManager empty(scene.config, testsupport::makeTemporaryFolder(QStringLiteral("no-pages")));
    const QUrl url = empty.deviceUrl(1);
    EXPECT_EQ(url.scheme(), QStringLiteral("file"));
    EXPECT_TRUE(url.path().isEmpty());
}

// The word pavex stands in the host of the first tab, in the path of the second and nowhere in the
// third, which sets apart being configured from receiving the token.
const QByteArray Tabs = R"({"devTab": [
    {"tabName": "ai_chat_H5", "url": "https://chat.pavex.invalid/app/?lang=en"},
    {"tabName": "other_H5", "url": "https://other.invalid:8443/pavex/home"},
    {"tabName": "plain_H5", "url": "https://plain.invalid/"}
]})";

struct TrustCase {
    const char *address;
    PageClassifier::Kind kind;
    bool token;
};

TEST(PageClassification, LocalPagesConfiguredTabsAndTheRest)
{
    testsupport::WebScene scene(Tabs);
    const QString pages = QUrl::fromLocalFile(AppPaths::resourcePath(QStringLiteral("pages"))).toString();
    // These strings own the text that the table below points into through c_str(), so they must
    // live as long as the table.
    const std::string oldPage = (pages + QStringLiteral("/deskloom_old/index.html")).toStdString();
    const std::string newPage = (pages + QStringLiteral("/deskloom_new/index.html#/x")).toStdString();
    // As text this still begins with the pages folder; it counts as outside only once the ".." is
    // resolved.
    const std::string outside = (pages + QStringLiteral("/../config/defaults.ini")).toStdString();
    using Kind = PageClassifier::Kind;
    // The token follows the configured address, not the one visited: other.invalid:8443/anything
    // receives it because its tab is configured with pavex, while plain.invalid/?pavex does not,
    // because its tab lacks the word. No foreign address receives it.
    const TrustCase cases[] = {
        { oldPage.c_str(), Kind::LocalPage, true },
        { newPage.c_str(), Kind::LocalPage, false },
        { outside.c_str(), Kind::Foreign, false },
        { "file:///tmp/deskloom_old/index.html", Kind::Foreign, false },
        { "https://chat.pavex.invalid/other/page", Kind::ConfiguredTab, true },
        { "http://chat.pavex.invalid/app/", Kind::Foreign, false }, // another scheme is another origin
        { "https://other.invalid:8443/anything", Kind::ConfiguredTab, true },
        { "https://other.invalid/pavex/home", Kind::Foreign, false }, // another port
        { "https://plain.invalid/?pavex", Kind::ConfiguredTab, false },
        { "http://x/?pavex", Kind::Foreign, false },
        { "https://pavex.evil.invalid/", Kind::Foreign, false },
    };
    for (const auto &[address, kind, token] : cases) {
        SCOPED_TRACE(address);
        const QUrl url(QString::fromUtf8(address));
        EXPECT_EQ(scene.classifier.classify(url), kind);
        EXPECT_EQ(scene.classifier.receivesToken(url), token);
    }
}

} // namespace
