/*
 * Checks the main window's tab strip, first button and menu by building the real widgets over a
 * small configuration tree, pressing them and reading back tags, geometry, titles and image names.
 * Presses travel outwards through the delegates, where two spies record them. Changes travel
 * inwards through the notification center: a test alters the session, language or connected model
 * first and then posts the notification that makes the widget read it again.
 */
#include "base/prefs/InterfaceTextTables.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/UserDefaults.h"
#include "base/util/NotificationCenter.h"
#include "device/config/DeviceConfigManger.h"
#include "home/window/HomeFirstBtn.h"
#include "home/window/HomeMenuView.h"
#include "home/window/HomePageMenuView.h"
#include "home/window/TagButton.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Model 31's tabs: a short one, a hidden one, a title far wider than the minimum, two
// more to make the row wider than the strip; the device home page ("Thirty-one") ends
// the list.
const QByteArray TabsJson = R"({
    "displayName": {"cn": "三十一", "en": "Thirty-one"},
    "devTab": [
        {"tabName": "Chat", "url": "https://chat.invalid/"},
        {"tabName": "Hidden", "url": "https://hidden.invalid/", "hidden": 1},
        {"tabName": "A tab title that is far wider than ninety points", "url": "https://wide.invalid/"},
        {"tabName": "Write", "url": "https://write.invalid/"},
        {"tabName": "Draw", "url": "https://draw.invalid/"}
    ]
})";

// Keeps the tags in the order they were reported, so a test can see a repeated or missing report
// as well as a wrong one.
class SpyTopBar : public HomeTopBarViewDelegate
{
public:
    void topTabAction(qint64 tag) override { tags << tag; }
    QList<qint64> tags;
};

class SpyMenu : public HomeMenuViewDelegate
{
public:
    void menuOperationWith(qint64 tag) override { tags << tag; }
    QList<qint64> tags;
};

// The main window's top controls over a real device configuration and preferences.
class TopControls : public ::testing::Test
{
protected:
    // Both models are in the tree from the start, so a test changes to model 30 simply by
    // connecting it.
    TopControls()
    {
        m_tree.addModel(QStringLiteral("31.ThirtyOne"), TabsJson);
        m_tree.addModel(QStringLiteral("30.BrevonAir"), R"({"devTab": []})");
        connect(31);
    }

    // The session has to name the model before the configuration is listed again. A test that adds
    // a model must do so before it calls this.
    void connect(qint64 model)
    {
        testsupport::connectMouse(session, model);
        config.listFilesAndDirectoriesAt(m_tree.path());
    }

    // Returns a shown strip with the current model's tabs. It works with config and topBar, which
    // belong to the fixture and so outlive the test's local pointer.
    std::unique_ptr<HomePageMenuView> strip()
    {
        auto view = std::make_unique<HomePageMenuView>(config);
        view->setDelegate(&topBar);
        view->resize(400, 100);
        view->show();
        view->createTabButtons(config.getTabList());
        return view;
    }

    // Lists the tab buttons in child order; other children of the row are passed over.
    static QList<int> tags(const HomePageMenuView &view)
    {
        QList<int> tags;
        for (const QObject *child : view.contentView()->children()) {
            if (const auto *button = dynamic_cast<const TagButton *>(child))
                tags << button->tag();
        }
        return tags;
    }

    static int scrollPosition(HomePageMenuView &view)
    {
        // The condition is never true, so events are processed for the full 400 ms and a scroll
        // under way can come to rest before its position is read.
        testsupport::processEventsUntil([] { return false; }, 400);
        return view.scrollView()->horizontalScrollBar()->value();
    }

    testsupport::BuiltinConfigTree m_tree;
    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("strip-defaults"))
        + QStringLiteral("/defaults.json") };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("strip-database"))
        + QStringLiteral("/database.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    platform::FakeSystemLocale locale;
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    NotificationCenter notifications;
    SpyTopBar topBar;
};

TEST_F(TopControls, HiddenTabsKeepTheirPositionInTheTags)
{
    const auto view = strip();

    // A tag is 240 plus the position in the configured list: Chat is 240, the wide title 242,
    // Write 243, Draw 244 and the device home page 245. The hidden tab at position 1 uses up 241
    // without getting a button.
    EXPECT_EQ(tags(*view), (QList<int> { 240, 242, 243, 244, 245 }));
    EXPECT_EQ(view->currBtn(), view->buttonWithTag(240));
    EXPECT_EQ(view->highlightedButton(), view->buttonWithTag(240));
    EXPECT_EQ(view->buttonWithTag(241), nullptr);

    view->createTabButtons(config.getTabList());
    EXPECT_EQ(tags(*view).size(), 5) << "a second build while buttons exist adds nothing";
}

TEST_F(TopControls, WidthsFollowTheMeasuredTitles)
{
    const auto view = strip();
    const QString wide = QStringLiteral("A tab title that is far wider than ninety points");
    // Widths depend on the font in use. These two conditions make sure that one title really
    // exceeds the minimum of 90 and the other stays below it.
    ASSERT_GT(HomePageMenuView::titleWidth(wide), 90);
    ASSERT_LT(HomePageMenuView::titleWidth(QStringLiteral("Chat")), 90);

    const TagButton *first = view->buttonWithTag(240);
    const TagButton *wideButton = view->buttonWithTag(242);
    const TagButton *last = view->buttonWithTag(245);
    // The first button starts at 10 and has the minimum width, so the next one starts at 10 + 90 +
    // 10 = 110.
    EXPECT_EQ(first->geometry(), QRect(10, 8, 90, 44));
    EXPECT_EQ(first->text(), QStringLiteral("Chat"));
    // Buttons after the first have an icon, and the leading space keeps the title off it.
    EXPECT_EQ(wideButton->text(), QStringLiteral(" ") + wide);
    // A title 300.4 wide, for example, gives ceil(320.4) = 321. The button is then 321 + 15 = 336
    // wide, and the next starts at 110 + 336 + 10 = 456.
    const int wideWidth = int(std::ceil(20 + HomePageMenuView::titleWidth(wide)));
    EXPECT_EQ(wideButton->geometry(), QRect(110, 8, wideWidth + 15, 44)) << "later buttons grow by 15 for their icon";
    EXPECT_FALSE(wideButton->icon().isNull());
    EXPECT_EQ(view->buttonWithTag(243)->x(), 110 + wideWidth + 15 + 10)
        << "the next button starts 10 after, not over it";
    EXPECT_EQ(view->contentView()->width(), last->x() + last->width() + 20) << "the row ends 20 beyond the last button";
}

// A title just under the minimum width, after the first tab where the icon stands before it,
// still has the room it needs.
TEST_F(TopControls, EveryTitleFitsItsButton)
{
    // Built by hand instead of read from the configuration, so the titles can be chosen by length.
    QList<DeviceConfigModel> tabs;
    bool nearTheMinimum = false;
    for (const char *title : { "Chat", "Notes", "Drawing", "Calendar", "cloud_b1", "Documents", "Presentations" }) {
        DeviceConfigModel tab;
        tab.tabName = QString::fromUtf8(title);
        tabs << tab;
        const qreal width = HomePageMenuView::titleWidth(*tab.tabName);
        // A title is measured differently on another font, so the list offers several lengths. The
        // tab has just been appended, so a size above 1 leaves out the first one.
        nearTheMinimum |= tabs.size() > 1 && width > 70 && width <= 90;
    }
    ASSERT_TRUE(nearTheMinimum) << "some title lies just under the minimum width";
    HomePageMenuView view(config);
    view.createTabButtons(tabs);
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        // No tab is hidden here, so each position has its button.
        const TagButton *button = view.buttonWithTag(HomePageMenuView::FirstTag + int(i));
        ASSERT_NE(button, nullptr);
        // The size hint is the room that icon and title ask for together; a narrower button would
        // cut the title.
        EXPECT_LE(button->sizeHint().width(), button->width()) << qPrintable(*tabs[i].tabName);
    }
}

TEST_F(TopControls, PressingScrollsByAStepWithinTheRow)
{
    const auto view = strip();
    // The row reaches 300 beyond the strip, so that steps of 120 meet both ends.
    const int clip = view->contentView()->width() - 300;
    view->resize(clip, 100);
    // The scroll range is the row's width less the viewport's, so it is 300 only once the viewport
    // has taken its new size.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view->scrollView()->viewport()->width() == clip; }));

    struct Step {
        int tag;
        int position;
    };
    // Right of the current tab: +120, never past the end; left of it: -120, never below 0.
    const Step steps[] = { { 242, 120 }, { 243, 240 }, { 245, 300 }, { 244, 180 }, { 242, 60 }, { 240, 0 } };
    QList<qint64> sent;
    // Starting from 0 at tab 240: 242 gives 120 and 243 gives 240; 245 would give 360 and stops at
    // 300; 244 gives 180 and 242 gives 60; 240 would give -60 and stops at 0.
    for (const Step &step : steps) {
        view->buttonWithTag(step.tag)->click();
        sent << step.tag;
        EXPECT_EQ(scrollPosition(*view), step.position) << "after pressing " << step.tag;
        EXPECT_EQ(view->currBtn()->tag(), step.tag);
        EXPECT_EQ(view->highlightedButton()->tag(), step.tag);
    }
    // One report for each press, in the order of the presses.
    EXPECT_EQ(topBar.tags, sent);

    view->currBtn()->click();
    EXPECT_EQ(topBar.tags, sent) << "pressing the current tab tells nobody";
}

TEST_F(TopControls, RefreshSelectButtonPressesTheFirstVisibleTabAfterTheFirst)
{
    // This strip never gets any buttons.
    HomePageMenuView empty(config);
    empty.setDelegate(&topBar);
    empty.refreshSelectButton();
    EXPECT_TRUE(topBar.tags.isEmpty()) << "no buttons: nothing happens";

    // Building the strip makes 240 current without telling the delegate, so the press on 242 is
    // the first entry in the list.
    const auto view = strip();
    view->refreshSelectButton();
    EXPECT_EQ(topBar.tags, (QList<qint64> { 242 })) << "position 1 is hidden";
    EXPECT_EQ(view->currBtn()->tag(), 242);
}

TEST_F(TopControls, AfterARebuildTheFirstTabStillAnswers)
{
    const auto view = strip();
    // Makes a tab other than the first current before the row is taken down.
    view->buttonWithTag(243)->click();
    view->removeTabButtons();
    EXPECT_TRUE(tags(*view).isEmpty());
    ASSERT_NE(view->currBtn(), nullptr) << "the current button outlives its row";

    view->createTabButtons(config.getTabList());
    EXPECT_EQ(view->highlightedButton(), view->buttonWithTag(240));
    // The rebuilt row highlights 240, but the current button is still the old 243. Had the rebuild
    // made 240 current as well, this press would count as one on the current tab and be reported
    // to nobody.
    view->buttonWithTag(240)->click();
    EXPECT_EQ(topBar.tags, (QList<qint64> { 243, 240 }));
    EXPECT_EQ(view->currBtn(), view->buttonWithTag(240));
}

TEST_F(TopControls, BatteryLevelsAndConnectionIcon)
{
    struct Case {
        double power;
        int level;
    };
    // The values sit on both sides of each limit: 100 and more gives 100, from 90 gives 90, from
    // 70 gives 70, from 20 gives 40, and anything lower gives 10. The level names an image and is
    // not the power rounded down: 20 already shows 40.
    const Case cases[] = { { 99.9, 90 }, { 90, 90 }, { 89.99, 70 }, { 70, 70 }, { 69.9, 40 }, { 20, 40 }, { 19.99, 10 },
        { 0, 10 }, { 100, 100 }, { 150, 100 } };
    for (const Case &each : cases)
        EXPECT_EQ(HomeFirstBtn::powerLevel(each.power), each.level) << each.power;

    // Set before the button is made, which takes its first images from the session.
    session.mouseInfoItem()->deviceConnectionMode = 1;
    session.mouseInfoItem()->power = 69.9;
    HomeFirstBtn button({ .config = config, .session = session, .notifications = notifications });
    button.resize(200, 44);
    button.show();
    EXPECT_EQ(button.statusImageName(), QStringLiteral("ic_usb"));
    EXPECT_EQ(button.powerImageName(), QStringLiteral("power_40"));
    EXPECT_FALSE(button.powerImageView()->pixmap().isNull());
    // QRect::right() is x + width - 1, so 1 is added to get the true edge: 190 in a button 200
    // wide.
    EXPECT_EQ(button.powerImageView()->geometry().right() + 1, 200 - 10);
    EXPECT_EQ(button.statusImageView()->geometry().right() + 1, button.powerImageView()->x() - 8);

    // Mode 1 showed the USB image and mode 2 stands for Bluetooth. The button is asked again only
    // after the notification has been posted.
    session.mouseInfoItem()->deviceConnectionMode = 2;
    session.mouseInfoItem()->power = 100;
    notifications.post(QStringLiteral("RefreshPowerNotification"));
    EXPECT_EQ(button.statusImageName(), QStringLiteral("ic_bluetooth"));
    EXPECT_EQ(button.powerImageName(), QStringLiteral("power_100"));
}

TEST_F(TopControls, LogoIsDecodedFromTheTabImage)
{
    m_tree.addModel(QStringLiteral("32.Logo"), R"({"tabImage": "tab.png"})", { QStringLiteral("tab.png") });
    // Connected after the model was added, so that the new listing finds it.
    connect(32);
    ASSERT_FALSE(config.getTabImageBase64Str().isEmpty()) << "the fixture names the tab image";

    HomeFirstBtn button({ .config = config, .session = session, .notifications = notifications });
    // The logo may appear only after the constructor has returned, so the test waits for it.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !button.logoImageView()->pixmap().isNull(); }));
}

TEST_F(TopControls, MenuEntriesTitlesAndTags)
{
    SpyMenu spy;
    // Chosen before the menu is made, so its first titles are the Chinese ones.
    language.setUiLanguageCode(QStringLiteral("zh"));
    HomeMenuView menu({ .language = language, .config = config, .notifications = notifications });
    menu.setDelegate(&spy);
    EXPECT_FALSE(menu.isVisible());
    // isHidden() asks about the button itself; isVisible() would be false for any child while the
    // menu is not shown.
    EXPECT_FALSE(menu.supportBtn()->isHidden());
    EXPECT_EQ(menu.topTraint(), 44);

    for (TagButton *entry : { menu.settingBtn(), menu.supportBtn(), menu.feedbackBtn() })
        entry->click();
    // A plain button has no tag, and pressing it is reported as 0.
    QPushButton stranger;
    menu.btnAction(&stranger);
    EXPECT_EQ(spy.tags, (QList<qint64> { 100, 101, 102, 0 }));

    // Kept to prove at the end that the title really changed, and not just that it equals the
    // lookup.
    const QString chineseTitle = menu.settingBtn()->text();
    language.setUiLanguageCode(QStringLiteral("en"));
    notifications.post(QStringLiteral("RefreshLanguageNotification"));
    // The Chinese text is the key under which the title of the current language is looked up.
    EXPECT_EQ(menu.settingBtn()->text(), language.codeName(QStringLiteral("软件设置")));
    EXPECT_EQ(menu.feedbackBtn()->text(), language.codeName(QStringLiteral("意见反馈")));
    EXPECT_NE(menu.settingBtn()->text(), chineseTitle);

    // Changing the model does not alter the menu by itself; the notification below makes it look
    // at the configuration again.
    connect(30);
    notifications.post(QStringLiteral("RefreshViewNotification"));
    EXPECT_TRUE(menu.supportBtn()->isHidden()) << "Brevon models have no support entry";
    EXPECT_EQ(menu.topTraint(), 0);
    // bottom() + 1 is the first row below the settings entry, so the feedback entry closes the gap
    // the support entry leaves.
    EXPECT_EQ(menu.feedbackBtn()->y(), menu.settingBtn()->geometry().bottom() + 1);
}

} // namespace
