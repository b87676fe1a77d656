/*
 * Shows the speech panel's real window on the X server and checks its layouts, texts, relay
 * requests, pasting and keyboard focus. The usual path is showWindow with a model, setRpdText with
 * the source text and beginTranslators, after which the relay's canned answer appears in
 * transTextView. The fixture points the relay setting at a local server and collects in pasted
 * whatever the panel hands to its paste block. The panel is one shared object, so each test first
 * brings it into the layout it needs.
 */
#include "app/bindings/SpeechPanelBinding.h"
#include "app/shell/ApplicationRoot.h"
#include "platform/PlatformServices.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Windows.h"
#include "voice/panels/SpeechParsingManager.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace
{

const QString RelayPath = QStringLiteral("/translate/gTranslateV2");

// Builds the relay's success answer around the text. The text is inserted as it stands, without
// JSON escaping, so it must not contain quotes or backslashes.
QByteArray translated(const char *text)
{
    return QByteArray(R"({"resp_code":"0","datas":{"data":{"translations":[{"translatedText":")") + text + R"("}]}}})";
}

// The panel as the application wires it, on the test's X server, translating through a
// relay on 127.0.0.1.
class SpeechPanelOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(relay.listen());
        // Must follow listen(), since the address includes the port the server was given.
        settings.emplace(QMap<QString, QString> { { "relay/base", QStringLiteral("http://") + relay.hostAndPort() } });
        // Keeps every text handed out for pasting, in order, so a test can compare the exact list
        // and also notice a text pasted twice.
        panel.setBlock([this](const QString &text) { pasted << text; });
    }

    static ApplicationRoot::Paths paths()
    {
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        return { folder + QStringLiteral("/UserDefaults.json"), folder + QStringLiteral("/database.sqlite"),
            ApplicationRoot::standardPaths().resources, folder + QStringLiteral("/Documents") };
    }

    QString translation() { return panel.views().transTextView->toPlainText(); }
    // Waits for the exact text, so a first part that is already showing does not end the wait.
    // Gives false when the text has not come in time.
    bool waitForTranslation(const QString &text)
    {
        return testsupport::processEventsUntil([&] { return translation() == text; });
    }
    // Lets every answer the relay still owes arrive.
    void settle(int ms) { QTest::qWait(ms); }

    // Writes the panel as it looks as a test artefact; true when it shows more than a
    // plain area.
    bool screenshotShowsSomething(const QString &name)
    {
        // Draws the window's widgets into an image, so other windows lying over the panel do not
        // get into the picture.
        const QImage image = panel.window()->grab().toImage();
        const QString folder = QStringLiteral(DESKLOOM_TEST_ARTEFACTS);
        QDir().mkpath(folder);
        // A file that cannot be written is reported as a failure of its own; the colours are still
        // counted.
        EXPECT_TRUE(image.save(folder + QStringLiteral("/speech-panel-%1.png").arg(name)));
        QSet<QRgb> colours;
        // Looks at every second pixel in both directions, a quarter of the image. A plain ground
        // has one or a few colours, while smoothed letters add many shades, so nine different ones
        // are enough.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        return colours.size() > 8;
    }

    // Light text on the panel's dark grounds: enough nearly white pixels for a line of it.
    static bool showsLightText(const QImage &image)
    {
        // Counts opaque pixels with a grey value above 200: 201 counts and 200 does not. At least
        // 101 of them are needed, so a few bright specks do not pass for text.
        int light = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                light += qGray(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) == 255;
        return light > 100;
    }

    platform::Services platform = platform::makeFakeServices();
    // Built from platform, which is therefore declared before it and outlives it.
    ApplicationRoot root { platform, paths() };
    testsupport::HttpTestServer relay;
    std::optional<testsupport::ScopedSettings> settings;
    SpeechParsingManager &panel = SpeechParsingManager::sharedSpeechParsingManager();
    QStringList pasted;
};

TEST_F(SpeechPanelOnScreen, EachLayoutShowsItsTextsAsTheyStand)
{
    // Holds tags and an entity on purpose. A view that took it for rich text would give back
    // "Guten Tag & mehr", and the comparison with the original would fail.
    const QString markup = QStringLiteral("<b>Guten</b> Tag &amp; <i>mehr</i>");
    relay.setReply("POST", RelayPath, { 200, "application/json", translated("<b>Good</b> day") });

    panel.showWindow(SpeechWindow::VoiceInput, false);
    panel.setRplText(QStringLiteral("Voice typing shows the partial text "));
    panel.setRpdText(markup);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return panel.window()->windowHandle()->isExposed(); }));
    // The result is the text of setRplText followed directly by that of setRpdText; the space
    // between them is the one at the end of the first text.
    EXPECT_EQ(panel.getOrResultStr(), QStringLiteral("Voice typing shows the partial text ") + markup);
    EXPECT_TRUE(screenshotShowsSomething(QStringLiteral("plain")));

    for (const auto &[model, name] : { std::pair { SpeechWindow::ScreenText, QStringLiteral("screen-text") },
             std::pair { SpeechWindow::SelectedText, QStringLiteral("selected-text") } }) {
        SCOPED_TRACE(qPrintable(name));
        panel.showWindow(model, false);
        panel.setRpdText(markup);
        panel.beginTranslators();
        ASSERT_TRUE(waitForTranslation(QStringLiteral("<b>Good</b> day")));
        EXPECT_EQ(panel.views().recoTextView->toPlainText(), markup);
        // The text must also leave the panel unchanged: the relay is asked for the markup as
        // written, neither stripped nor escaped as HTML.
        EXPECT_EQ(QJsonDocument::fromJson(relay.requests().back().body).object().value("q").toString(), markup);
        EXPECT_EQ(panel.window()->size(), QSize(500, 700));
        EXPECT_TRUE(screenshotShowsSomething(name));
    }
    EXPECT_TRUE(pasted.isEmpty()) << "texts shown for translation are never pasted";
}

// A switch of the interface language reaches the panel at its next showing; both layouts
// are left as screenshots in each language.
TEST_F(SpeechPanelOnScreen, TheLayoutsFollowTheInterfaceLanguage)
{
    relay.setReply("POST", RelayPath, { 200, "application/json", translated("Guten Tag, wie geht es dir?") });
    // An interface language with the captions that the copy and translate buttons must have in it.
    struct Case {
        const char *code;
        const char *copy;
        const char *translate;
    };
    for (const Case &c :
        { Case { "zh", "复制", "翻译" }, Case { "en", "Copy", "Translate" }, Case { "vie", "Sao chép", "Dịch" } }) {
        SCOPED_TRACE(c.code);
        LanguageManger::sharedLanguageManger().setUiLanguageCode(QString::fromLatin1(c.code));
        panel.showWindow(SpeechWindow::VoiceInput, false);
        // Mixes Chinese and Latin letters, so the screenshot shows both scripts in one line.
        panel.setRpdText(QStringLiteral("你好，今天的会议改到下午三点 Hello"));
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return panel.window()->windowHandle()->isExposed(); }));
        EXPECT_TRUE(screenshotShowsSomething(QStringLiteral("plain-%1").arg(c.code)));
        EXPECT_TRUE(showsLightText(panel.window()->grab().toImage()))
            << "the strip's text is readable on its dark ground";

        panel.showWindow(SpeechWindow::SelectedText, false);
        panel.setRpdText(QStringLiteral("你好，今天过得怎么样？"));
        panel.beginTranslators();
        ASSERT_TRUE(waitForTranslation(QStringLiteral("Guten Tag, wie geht es dir?")));
        // The captions are UTF-8 in the source and need fromUtf8; read as Latin-1, "Sao chép"
        // would not match.
        EXPECT_EQ(panel.views().recoCopyBtn->text(), QString::fromUtf8(c.copy));
        EXPECT_EQ(panel.views().transBtn->text(), QString::fromUtf8(c.translate));
        EXPECT_TRUE(screenshotShowsSomething(QStringLiteral("translate-%1").arg(c.code)));
    }
}

TEST_F(SpeechPanelOnScreen, AVoiceTranslationPastesEachPartOnceAndNoError)
{
    LanguageManger::sharedLanguageManger().setDialogMode(false);
    panel.showWindow(SpeechWindow::VoiceTranslation, false);
    panel.setRpdText(QStringLiteral("erste"));
    relay.setReply("POST", RelayPath, { 200, "application/json", translated("first"), 600 });
    panel.beginTranslators();
    // The first request has reached the relay before the second part is added, so it can only have
    // asked for "erste".
    ASSERT_TRUE(relay.waitForRequests(1));
    panel.setRpdText(QStringLiteral(" zweite"));
    panel.beginTranslators();
    relay.setReply("POST", RelayPath, { 200, "application/json", translated(" second") });
    // The view collects the parts, "first" and " second" giving "first second", while the paste
    // block gets each part by itself.
    ASSERT_TRUE(waitForTranslation(QStringLiteral("first second")));
    ASSERT_EQ(relay.requests().size(), 2u);
    EXPECT_FALSE(relay.requests()[1].body.contains("erste")) << "the second request asks for the new part only";
    EXPECT_EQ(pasted, QStringList({ "first", " second" }));

    struct Case {
        const char *name;
        testsupport::CannedReply reply;
    };
    // The three ways an answer can fail: a successful HTTP status with a resp_code other than "0",
    // an HTTP error status, and a connection that breaks off without an answer.
    const QList<Case> failures = {
        { "relay message", { 200, "application/json", R"({"resp_code":"1","resp_msg":"quota exceeded"})" } },
        { "server error", { 500, "text/plain", "down" } },
        { "dropped connection", { 200, "application/json", "", 0, true } },
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.name);
        // Emptied first, as the wait below ends with any text and would otherwise be met by the
        // one already showing.
        panel.views().transTextView->clear();
        relay.setReply("POST", RelayPath, c.reply);
        panel.transAction();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !translation().isEmpty(); }));
        EXPECT_NE(translation(), "first second") << "the error is shown";
        // The list covers the whole test, so it must still hold exactly the two parts after each
        // failure.
        EXPECT_EQ(pasted, QStringList({ "first", " second" })) << "and never pasted";
    }
}

// The translation features show their text through their port.
TEST_F(SpeechPanelOnScreen, TheTranslationFeaturesShowAndTranslateTheirText)
{
    relay.setReply("POST", RelayPath, { 200, "application/json", translated("Hello") });
    // Works on the same shared panel, so what the port does can be read from the panel directly.
    SpeechPanelBinding port(panel);
    for (const auto &[source, model] : { std::pair { SpeechPanel::TextSource::ScreenRegion, SpeechWindow::ScreenText },
             std::pair { SpeechPanel::TextSource::Selection, SpeechWindow::SelectedText } }) {
        SCOPED_TRACE(model);
        // Both passes expect the same "Hello". Without clearing, the second would find the first
        // one's answer and pass without a translation.
        panel.views().transTextView->clear();
        port.showTextForTranslation(source, QStringLiteral("你好"));
        EXPECT_EQ(panel.windowModel(), model);
        EXPECT_TRUE(panel.window()->isVisible());
        EXPECT_EQ(panel.views().recoTextView->toPlainText(), "你好");
        EXPECT_TRUE(waitForTranslation(QStringLiteral("Hello")));
        port.dismiss();
        EXPECT_FALSE(panel.window()->isVisible());
    }
    EXPECT_TRUE(pasted.isEmpty());
}

TEST_F(SpeechPanelOnScreen, AnEmptySourceTextAsksTheRelayNothing)
{
    panel.showWindow(SpeechWindow::SelectedText, false);
    // No text has been set since the panel was shown, so there is nothing to translate.
    panel.beginTranslators();
    // A request sent by mistake needs time to reach the relay; checking at once would miss it.
    settle(200);
    EXPECT_TRUE(relay.requests().empty());
    EXPECT_EQ(translation(), QString());
}

TEST_F(SpeechPanelOnScreen, ShowingKeepsTheKeyboardWhereTheUserTypes)
{
    // Stands for the program the user is typing into; it lets the test see whether the panel takes
    // the keyboard away.
    QWidget target;
    target.setWindowTitle(QStringLiteral("the application the user types into"));
    target.resize(300, 200);
    target.show();
    target.activateWindow();
    // The window must really have the focus first, or the later checks that it keeps it would say
    // nothing.
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return QGuiApplication::focusWindow() == target.windowHandle(); }));

    for (const SpeechWindowModel model : { SpeechWindow::VoiceInput, SpeechWindow::SelectedText }) {
        panel.showWindow(model, false);
        panel.setRpdText(QStringLiteral("text"));
        // Focus changes come from the X server as events, so they get time to arrive before the
        // check.
        settle(300);
        EXPECT_TRUE(panel.window()->isVisible());
        EXPECT_EQ(QGuiApplication::focusWindow(), target.windowHandle()) << "model " << model;
    }
    const testsupport::X11Windows x11;
    ASSERT_TRUE(x11.isOpen());
    // By window manager convention a user time of 0 asks that the window not be activated when it
    // appears. A missing property becomes -1 and fails, so it is not mistaken for 0.
    EXPECT_EQ(x11.focusHints(panel.window()->winId()).userTime.value_or(-1), 0L)
        << "a window manager does not activate it";

    // The click goes to the viewport because a text edit receives its mouse events there and not
    // on the outer widget.
    QTest::mouseClick(panel.views().recoTextView->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(testsupport::processEventsUntil([&] {
        return QGuiApplication::focusWindow() == panel.window()->windowHandle();
    })) << "a click into the source text takes the keyboard";
    EXPECT_TRUE(panel.views().recoTextView->hasFocus());
}

} // namespace
