/*
 * Puts the overlay on an X server, where focus, placement and painted pixels can be observed. Each
 * test starts with a line edit holding the keyboard focus, and the overlay must not take it.
 * Changes are made on the main thread or on a short-lived one, and the event loop then runs until
 * the window shows them. The pixel helpers turn drawings into column numbers, so the prompt's
 * position can be compared with the icon and the volume bars.
 */
#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/prefs/NepLocalizedString.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Windows.h"
#include "voice/panels/RVSpeechViewShow.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <thread>

namespace
{

// The columns of the prompt's own drawing, without the strip behind it, that hold light
// (text) pixels; empty when it draws nothing.
QList<int> lightColumns(QLabel *prompt)
{
    // The black fill gives untouched pixels a known dark value, and leaving out the background
    // flag keeps the strip out of the picture, so a grey value above 128 comes from the text. One
    // light pixel is enough for a column, which is then listed once. The columns ascend, so
    // first() and last() are the text's left and right ends.
    QImage drawing(prompt->size(), QImage::Format_RGB32);
    drawing.fill(Qt::black);
    prompt->render(&drawing, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<int> columns;
    for (int x = 0; x < drawing.width(); ++x) {
        for (int y = 0; y < drawing.height(); ++y) {
            if (qGray(drawing.pixel(x, y)) > 128) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

// The overlay on the test's X server, while another window of the process has the keyboard.
class OverlayOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        typingTarget.show();
        typingTarget.activateWindow();
        // The focus arrives as an event from the X server, so the tests cannot rely on it straight
        // after activateWindow.
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            return QGuiApplication::focusWindow() == typingTarget.windowHandle();
        })) << "the X server gives the typing target the focus";
    }

    void TearDown() override { overlay.dismiss(); }

    QLineEdit typingTarget;
    platform::FakeSystemLocale locale;
    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("overlay"))
        + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    // Members are built in the order they are declared, so the language and config passed here
    // must stay above the overlay, and what those two need above them.
    RVSpeechViewShow overlay { language, config };
};

TEST_F(OverlayOnScreen, AppearsUnderThePointerWithoutTakingTheKeyboard)
{
    QCursor::setPos(QPoint(700, 500));
    overlay.showSpeechView(SpeechOverlay::VoiceTranslation);
    QWindow *window = overlay.speechWindow()->windowHandle();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return window->isExposed(); })) << "mapped on the screen";
    // Gives a focus change time to arrive; checked at once, the focus could still be the old one.
    testsupport::processEventsFor(200);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1. The offsets are the
    // strip's size plus a margin: 278 + 10 = 288 and 54 + 80 = 134. On a screen of 800 by 600 at
    // the origin the strip covers x 512 to 789 and y 466 to 519, an area that contains the pointer
    // at (700, 500).
    EXPECT_EQ(window->geometry(), QRect(screen.right() + 1 - 288, screen.bottom() + 1 - 134, 278, 54));
    EXPECT_EQ(QGuiApplication::focusWindow(), typingTarget.windowHandle());
    EXPECT_TRUE(typingTarget.hasFocus());

    // What a window manager reads before it would hand the overlay the keyboard.
    testsupport::X11Windows x11;
    ASSERT_TRUE(x11.isOpen());
    const auto hints = x11.focusHints(overlay.speechWindow()->winId());
    EXPECT_FALSE(hints.acceptsInput);
    EXPECT_EQ(hints.userTime, 0) << "not to be activated when shown";
}

TEST_F(OverlayOnScreen, TheVolumeImageMovesWithTheLevelFromTheAudioThread)
{
    overlay.showSpeechView(SpeechOverlay::VoiceTyping);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return overlay.speechWindow()->windowHandle()->isExposed(); }));
    QImage previous = overlay.speechWindow()->grab().toImage();
    for (const int level : { 25, 47, 87, 0 }) {
        SCOPED_TRACE(level);
        // The join proves only that the call has returned, not that the strip has been repainted,
        // so the grab is repeated while events run. Each level must give a picture unlike the one
        // before it, including the return to 0 at the end.
        std::thread([this, level] { overlay.changeVolumeLevel(level); }).join();
        QImage shown;
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            shown = overlay.speechWindow()->grab().toImage();
            return shown != previous;
        })) << "the strip on the screen changes";
        previous = shown;
    }
    EXPECT_EQ(QGuiApplication::focusWindow(), typingTarget.windowHandle());
}

// The first column of the strip where the volume bars draw anything.
int barsLeft(QLabel *volume)
{
    // Columns are searched from the left, and volume->x() turns the result into a strip
    // coordinate. If nothing is drawn the right edge of the view is returned, which the caller's
    // check against the strip's width of 278 rejects.
    const QImage bars = volume->pixmap().toImage();
    for (int x = 0; x < bars.width(); ++x) {
        for (int y = 0; y < bars.height(); ++y) {
            if (qAlpha(bars.pixel(x, y)) > 0)
                return volume->x() + x;
        }
    }
    return volume->x() + volume->width();
}

// The notice of a language without a recognition service is the longest prompt: in every
// interface language it is drawn whole, between the icon and the volume bars. Its look is left
// in the build tree.
TEST_F(OverlayOnScreen, TheNoticeOfAMissingServiceIsDrawnWholeInEveryInterfaceLanguage)
{
    LocalizedStringTables tables(AppPaths::resourceDirectory());
    const QString folder = QStringLiteral(DESKLOOM_TEST_ARTEFACTS);
    QDir().mkpath(folder);
    overlay.showSpeechView(SpeechOverlay::VoiceTyping);
    overlay.changeVolumeLevel(56);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return overlay.speechWindow()->windowHandle()->isExposed(); }));
    const int bars = barsLeft(overlay.volumeView());
    ASSERT_LT(bars, 278);
    const QJsonArray interfaceLanguages
        = language.getLocalLanguageData().value(QStringLiteral("uiLanguages")).toArray();
    for (const QJsonValue &interfaceLanguage : interfaceLanguages) {
        const QString code = interfaceLanguage.toObject().value(QStringLiteral("value")).toString();
        SCOPED_TRACE(qPrintable(code));
        language.setUiLanguageCode(code);
        overlay.changePromptString(NepLocalizedString::nepAppLocalizedString(
            QStringLiteral("该语言的语音识别服务未设置，英语可离线使用"), language, tables));
        testsupport::processEventsFor(50);

        // These columns count from the label's own left edge. They can be compared with the icon's
        // width and with bars because the label starts at the strip's left edge.
        const QList<int> columns = lightColumns(overlay.tipTextView());
        ASSERT_FALSE(columns.isEmpty());
        EXPECT_GE(columns.first(), 54 + 2) << "clear of the icon, not cut at the left";
        EXPECT_LT(columns.last(), bars - 2) << "clear of the volume bars";
        EXPECT_TRUE(overlay.speechWindow()->grab().toImage().save(
            folder + QStringLiteral("/voice-overlay-notice-%1.png").arg(code)));
    }
}

} // namespace
