/*
 * Tests the overlay's state, geometry and timing on a clock that stands still until a test
 * advances it, so the delayed hide can be checked to the millisecond. A test shows the overlay in
 * some mode, changes its prompt, level or visibility, and reads the result back from the widgets.
 * Calls from other threads take effect once the main thread processes events, so those tests join
 * the thread and then run the event loop.
 */
#include "voice/panels/RVSpeechViewShow.h"
#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/prefs/NepLocalizedString.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TestEnvironment.h"
#include "voice/panels/OverlayPromptLabel.h"
#include "voice/panels/VolumeImages.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

namespace
{

// An overlay in Chinese over its own preferences, on a clock the test moves.
class VoiceOverlay : public ::testing::Test
{
protected:
    // The expected prompts in the tests are Chinese texts, so the interface language is fixed here
    // instead of being left to the locale.
    void SetUp() override { language.setUiLanguageCode(QStringLiteral("zh")); }

    bool shows() const { return overlay.isShowing(); }
    QString prompt() { return overlay.tipTextView()->text(); }

    testsupport::ManualScheduler scheduler;
    // Declared above the overlay, so the manual clock is in place before the overlay is built and
    // stays until after it has been destroyed.
    testsupport::ScopedScheduler scoped { scheduler };
    platform::FakeSystemLocale locale;
    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("overlay"))
        + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    RVSpeechViewShow overlay { language, config };
};

TEST_F(VoiceOverlay, IsAFramelessStripThatTakesNoFocus)
{
    const QWidget *window = overlay.speechWindow();
    EXPECT_FALSE(window->isVisible()) << "made hidden";
    EXPECT_EQ(window->size(), QSize(278, 54));
    for (const Qt::WindowType flag :
        { Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus })
        EXPECT_TRUE(window->windowFlags().testFlag(flag)) << flag;
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(overlay.tipImageView()->geometry(), QRect(0, 0, 54, 54));
    // The label lies over the icon's area as well, so a short prompt is centred on all 278 pixels
    // and not on the part to the right of the icon.
    EXPECT_EQ(overlay.tipTextView()->geometry(), QRect(0, 0, 278, 54)) << "the prompt centred on the whole strip";
    EXPECT_EQ(overlay.tipTextView()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(overlay.tipTextView()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(overlay.tipTextView()->font().pixelSize(), 17);
    EXPECT_EQ(overlay.tipTextView(), overlay.tipTextView()) << "made once";
}

TEST_F(VoiceOverlay, ShowsTheModesIconAndPromptNearTheLowerRightCornerOfTheScreen)
{
    language.setAudioLanguage(QStringLiteral("main"));
    const QString recognitionLanguage = language.getLanguageName(LanguageManger::AsrLanguages, QStringLiteral("main"));
    // Voice typing shows the name of the recognition language. Were that name empty, the
    // comparison below would also accept a prompt that had not been set.
    ASSERT_FALSE(recognitionLanguage.isEmpty());
    // Mode 3 has no text or icon of its own, yet the strip still appears. It comes last, so the
    // empty prompt and missing icon also show that nothing is left over from the translation mode.
    const QList<std::tuple<SpeechOverlayMode, QString, bool>> modes = {
        { SpeechOverlay::VoiceTyping, recognitionLanguage, true },
        { SpeechOverlay::VoiceSearch, QStringLiteral("语音搜索"), true },
        { SpeechOverlay::VoiceTranslation, QStringLiteral("语音翻译"), true },
        { 3, QString(), false },
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const auto &[mode, text, hasIcon] : modes) {
        SCOPED_TRACE(mode);
        overlay.showSpeechView(mode);
        EXPECT_TRUE(shows());
        EXPECT_EQ(prompt(), text);
        EXPECT_EQ(!overlay.tipImageView()->pixmap().isNull(), hasIcon);
        // 10 from the right edge, 80 above the bottom edge.
        EXPECT_EQ(overlay.speechWindow()->geometry(),
            QRect(screen.right() + 1 - 278 - 10, screen.bottom() + 1 - 80 - 54, 278, 54));
    }
}

// Every prompt is drawn whole and clear of the icon and the volume bars, in every interface
// language: a short one in the middle of the strip, a longer one between them at a size that
// fits.
TEST_F(VoiceOverlay, EveryPromptFitsTheStripInEveryInterfaceLanguage)
{
    LocalizedStringTables tables(AppPaths::resourceDirectory());
    const QSize strip(RVSpeechViewShow::Width, RVSpeechViewShow::Height);
    const QFont font = overlay.tipTextView()->font();
    // The bars' offset is relative to the volume view, which starts where the 54 pixel icon ends,
    // so the sum is a strip coordinate like those of the measured text.
    const int barsLeft = 54 + VolumeImages::BarsLeft;
    const QJsonArray interfaceLanguages
        = language.getLocalLanguageData().value(QStringLiteral("uiLanguages")).toArray();
    ASSERT_EQ(interfaceLanguages.size(), 6);
    bool someWrapped = false;
    for (const QJsonValue &interfaceLanguage : interfaceLanguages) {
        const QString code = interfaceLanguage.toObject().value(QStringLiteral("value")).toString();
        language.setUiLanguageCode(code);
        const auto localized = [&](const char *text) {
            return NepLocalizedString::nepAppLocalizedString(QString::fromUtf8(text), language, tables);
        };
        // The list is rebuilt after each change of interface language, since the names and notices
        // are translated and their widths change with it.
        QStringList prompts = language.getLanguageNameList(LanguageManger::AsrLanguages);
        prompts << localized("该语言的语音识别服务未设置，英语可离线使用") << localized("处理中...");
        for (const char *text : { "网络异常", "无麦克风设备", "该语言暂无离线识别", "语音搜索", "语音翻译" })
            prompts << language.codeName(QString::fromUtf8(text));
        for (const QString &prompt : prompts) {
            SCOPED_TRACE(qPrintable(code + QStringLiteral(": ") + prompt));
            // The layout is calculated without painting and then measured with its own size,
            // rectangle and wrapping. The wrap flag must follow layout.wrapped, because a wrapped
            // prompt measured as a single line would come out wider and lower than it is drawn.
            const OverlayPromptLayout layout = overlayPromptLayout(prompt, font, strip, 54, barsLeft);
            QFont sized = font;
            sized.setPixelSize(layout.pixelSize);
            const int flags = Qt::AlignCenter | (layout.wrapped ? Qt::TextWordWrap : 0);
            const QRect drawn = QFontMetrics(sized).boundingRect(layout.rect, flags, prompt);
            EXPECT_TRUE(QRect(QPoint(0, 0), strip).contains(drawn)) << "not clipped";
            EXPECT_GE(drawn.left(), 54) << "clear of the icon";
            // QRect::right() is the last column the text covers, so a text ending at barsLeft - 1
            // still passes and one ending at barsLeft does not.
            EXPECT_LT(drawn.right(), barsLeft) << "clear of the bars";
            EXPECT_GE(layout.pixelSize, OverlayPromptLabel::MinimumPixelSize);
            someWrapped |= layout.wrapped;
        }
    }
    // Proves that the checks above met at least one prompt long enough to be wrapped.
    EXPECT_TRUE(someWrapped);

    language.setUiLanguageCode(QStringLiteral("zh"));
    const QString notice = QStringLiteral("该语言的语音识别服务未设置，英语可离线使用");
    overlay.changePromptString(notice);
    EXPECT_EQ(prompt(), notice);
    EXPECT_EQ(overlay.tipTextView()->font().pixelSize(), 17) << "the label keeps its font; only the drawing fits";
}

TEST_F(VoiceOverlay, AFinishTextShowsForHalfASecond)
{
    overlay.showSpeechView(SpeechOverlay::VoiceTyping);
    overlay.dismissWithFinishString(QStringLiteral("处理中..."));
    EXPECT_EQ(prompt(), QStringLiteral("处理中..."));
    // At 499 ms the strip is still up, and the next millisecond completes the 500 ms delay and
    // hides it. No scheduled call may remain after that.
    scheduler.advance(499);
    EXPECT_TRUE(shows());
    scheduler.advance(1);
    EXPECT_FALSE(shows());
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(VoiceOverlay, AnEmptyFinishTextOrDismissHidesAtOnce)
{
    overlay.showSpeechView(SpeechOverlay::VoiceSearch);
    // Without a text there is nothing to read, so the strip hides without waiting and the clock is
    // not moved here.
    overlay.dismissWithFinishString(QString());
    EXPECT_FALSE(shows());

    overlay.showSpeechView(SpeechOverlay::VoiceSearch);
    overlay.dismissWithFinishString(QStringLiteral("处理中..."));
    // The finish text has already scheduled a hide. Dismissing must cancel it as well as hide the
    // strip, or it would stay pending and could close a later session.
    overlay.dismissSpeechView();
    EXPECT_FALSE(shows());
    EXPECT_EQ(scheduler.pendingCount(), 0) << "the delayed hide is stopped";

    overlay.dismissSpeechView();
    EXPECT_FALSE(shows()) << "harmless when hidden";
}

TEST_F(VoiceOverlay, ASecondFinishTextRestartsTheDelay)
{
    overlay.showSpeechView(SpeechOverlay::VoiceTyping);
    overlay.dismissWithFinishString(QStringLiteral("first"));
    scheduler.advance(300);
    // The second text comes at 300 ms and moves the end from 500 to 800 ms. The next step reaches
    // 799 ms, well past the first deadline, with the strip still showing, and one more millisecond
    // hides it.
    overlay.dismissWithFinishString(QStringLiteral("second"));
    scheduler.advance(499);
    EXPECT_TRUE(shows());
    EXPECT_EQ(prompt(), QStringLiteral("second"));
    scheduler.advance(1);
    EXPECT_FALSE(shows());
}

TEST_F(VoiceOverlay, ANewSessionIsNotHiddenByThePreviousSessionsFinish)
{
    overlay.showSpeechView(SpeechOverlay::VoiceTyping);
    overlay.dismissWithFinishString(QStringLiteral("处理中..."));
    scheduler.advance(300);
    // The first session's hide is due at 500 ms, and this session starts at 300 ms. Running the
    // clock on to 5300 ms shows that showSpeechView cancelled the old hide and did not merely
    // postpone it.
    overlay.showSpeechView(SpeechOverlay::VoiceTranslation);
    scheduler.advance(5000);
    EXPECT_TRUE(shows());
    EXPECT_EQ(prompt(), QStringLiteral("语音翻译"));
}

TEST_F(VoiceOverlay, HidesFromOtherThreadsOnTheMainThread)
{
    overlay.showSpeechView(SpeechOverlay::VoiceTyping);
    // Joining first means that the call has fully returned before the next check, so a strip that
    // is still visible cannot be explained by a thread that has not run yet.
    std::thread([this] { overlay.dismissSpeechView(); }).join();
    EXPECT_TRUE(shows()) << "nothing happens on the calling thread";
    EXPECT_TRUE(testsupport::processEventsUntil([this] { return !shows(); }));

    overlay.showSpeechView(SpeechOverlay::VoiceTyping);
    std::thread([this] { overlay.dismissWithFinishString(QStringLiteral("处理中...")); }).join();
    // The clock may be moved only once the prompt has changed, which shows that the call has run
    // on the main thread. Advanced earlier, the clock would pass the 500 ms before the hide had
    // been scheduled.
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return prompt() == QStringLiteral("处理中..."); }));
    scheduler.advance(500);
    EXPECT_FALSE(shows());
}

TEST_F(VoiceOverlay, TheVolumeImageFollowsTheLevelFromAnyThread)
{
    // The levels lie on both sides of the steps: 20 still gives image 0, while 21 goes straight to
    // image 2, and 29 and 30 fall on either side of the next change. For the listed levels above
    // 20 the number is the level divided by 10 without its remainder, so 56 gives 5 and 87 gives
    // 8.
    const QList<std::pair<int, QString>> levels = {
        { 0, QStringLiteral("vol_0") },
        { 20, QStringLiteral("vol_0") },
        { 21, QStringLiteral("vol_2") },
        { 29, QStringLiteral("vol_2") },
        { 30, QStringLiteral("vol_3") },
        { 56, QStringLiteral("vol_5") },
        { 87, QStringLiteral("vol_8") },
    };
    // The view begins at the icon's right edge and fills the rest of the strip: 54 + 224 = 278.
    EXPECT_EQ(overlay.volumeView()->geometry(), QRect(54, 0, 224, 54));
    QList<QImage> pictures;
    for (const auto &[level, image] : levels) {
        SCOPED_TRACE(level);
        EXPECT_EQ(RVSpeechViewShow::volumeImageName(level), image);
        std::thread([this, level] { overlay.changeVolumeLevel(level); }).join();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return overlay.shownVolumeImageName() == image; }));
        const QPixmap shown = overlay.volumeView()->pixmap();
        EXPECT_EQ(shown.size(), QSize(224, 54));
        // Levels 0 and 20 share a picture, and so do 21 and 29, so the seven levels leave five
        // different ones. Comparing pixels as well as names would reveal two image names that draw
        // the same bars.
        if (!pictures.contains(shown.toImage()))
            pictures << shown.toImage();
    }
    EXPECT_EQ(pictures.size(), 5) << "a picture of its own for each of the images 0, 2, 3, 5 and 8";

    overlay.changeVolumeLevel(87);
    EXPECT_EQ(overlay.shownVolumeImageName(), QStringLiteral("vol_8")) << "set at once on the main thread";
}

TEST_F(VoiceOverlay, ThePromptCanBeChangedFromAnyThread)
{
    overlay.showSpeechView(SpeechOverlay::VoiceTyping);
    // The new prompt shows up only while the main thread processes events, so the test waits for
    // it instead of reading it right after the join.
    std::thread([this] { overlay.changePromptString(QStringLiteral("无麦克风设备")); }).join();
    EXPECT_TRUE(testsupport::processEventsUntil([this] { return prompt() == QStringLiteral("无麦克风设备"); }));
}

} // namespace
