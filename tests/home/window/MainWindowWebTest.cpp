#include "tests/home/window/MainWindowWebScene.h"

#include "home/web/HomeBasePage.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace
{

class MainWindowWeb : public ::testing::Test, public testsupport::MainWindowWebScene
{
protected:
    void SetUp() override { ASSERT_TRUE(start()); }
};

// The highlighted first tab's page is the one painted, not the last one built; after the
// mouse goes the no-device page is painted again. A picture is left as an artefact.
TEST_F(MainWindowWeb, PaintsTheHighlightedTabsPageThenTheNoDevicePage)
{
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return pageColour().isValid(); }));
    const QColor noDevice = pageColour();

    setMouse(QStringLiteral("SN-7"));
    ASSERT_TRUE(paints(QColor("#1e90ff"))) << qPrintable(pageColour().name());
    EXPECT_EQ(session.userToken(), QStringLiteral("tok-1"));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts/main-window");
    QDir().mkpath(folder);
    EXPECT_TRUE(controller->window()->grab().save(folder + QStringLiteral("/device-tabs.png")));

    controller->homeVc().topTabAction(241);
    EXPECT_TRUE(paints(QColor("#ff8c00")));

    setMouse(QString());
    EXPECT_TRUE(paints(noDevice));
    EXPECT_TRUE(controller->window()->grab().save(folder + QStringLiteral("/no-device.png")));
}

// Our settings page has no way back to the device page, so the device tab's settings link
// opens the settings window, as the top bar's settings button does, and the tab keeps its page.
TEST_F(MainWindowWeb, TheDevicePagesSettingsLinkOpensTheSettingsWindow)
{
    setMouse(QStringLiteral("SN-7"));
    ASSERT_TRUE(paints(QColor("#1e90ff")));
    HomeViewController &view = controller->homeVc();
    // Tabs A, B and the hidden C, then the device tab.
    ASSERT_EQ(view.webViewList().size(), 4);
    view.topTabAction(HomePageMenuView::FirstTag + 3);
    auto *device = dynamic_cast<WebPageContainer *>(view.webViewList().last());
    ASSERT_NE(device, nullptr);
    HomeBasePage &page = device->contentView().webView().homePage();
    const auto pageSays = [&](const char *script) {
        return testsupport::processEventsUntil(
            [&] { return testsupport::runScript(page, QString::fromUtf8(script)).toBool(); }, 20000);
    };
    ASSERT_TRUE(pageSays("!!document.getElementById('link-settings') && !document.querySelector('.spinner')"));

    testsupport::runScript(page, QStringLiteral("document.getElementById('link-settings').click()"));
    const QStringList &windows = home.secondaryWindows.events;
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return windows.contains(QStringLiteral("show 1")); }))
        << windows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(windows.last(), QStringLiteral("url 1 ") + home.pages.deviceUrl(1).toString());
    EXPECT_EQ(home.secondaryWindows.made, 1);
    EXPECT_TRUE(pageSays("location.hash === '' && !!document.getElementById('device-page')"))
        << testsupport::runScript(page, QStringLiteral("location.href")).toString().toStdString();
    EXPECT_EQ(view.shownContainer(), device);
}

} // namespace
