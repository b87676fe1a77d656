#include "tests/home/window/MainWindowWebScene.h"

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

} // namespace
