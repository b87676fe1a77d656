/*
 * Follows a held voice key from the mouse's report to the typed words, through the application's
 * own objects. Audio comes from Bluetooth reports or from the computer's fake input and goes to a
 * local dictation peer or to the offline recogniser; the text then reaches a text field by
 * Control+V, typed by the application or asked of the mouse. The tests set the language, network
 * status and output mode in shared objects before the key press. Nearly every step finishes
 * asynchronously, so they run the event loop until a condition holds before going on.
 */
#include "app/shell/ApplicationRoot.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeAudioInput.h"
#include "platform/fake/FakeHidBackend.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/PocketSphinxDecoder.h"
#include "platform/linux/PocketSphinxRecognizer.h"
#include "platform/linux/X11KeySynth.h"
#include "tests/device/protocol/SbcSineFixtures.h"
#include "tests/device/usb/UsbLinkHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/engines/IflyDictationPeer.h"
#include "tests/voice/engines/SpokenFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using testsupport::processEventsUntil;
using testsupport::reportFixture;

// A USB mouse's interfaces; each output report written to one is kept with what the
// clipboard held at that moment.
class ClipboardWatchingHid : public platform::FakeHidBackend
{
public:
    // The clipboard is read before the report is passed on, so the entry shows what a mouse would
    // paste at that moment.
    bool writeOutputReport(const QString &path, const QByteArray &report) override
    {
        clipboardAtWrites << QGuiApplication::clipboard()->text();
        return FakeHidBackend::writeOutputReport(path, report);
    }

    QStringList clipboardAtWrites;
};

// The application's objects with the real clipboard, keystrokes and offline recogniser on
// the test's X server; the rest of the desktop is fake. A Bluetooth LE mouse holds its voice
// key, speaks and lets go: the words land in the focused text field of a test window.
class VoiceTypingEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The keystrokes are synthesised through X11, so the test cannot work on another Qt
        // platform such as offscreen.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The peer has to listen before the settings are made, since they carry its host and send
        // the dictation there over plain "ws".
        ASSERT_TRUE(peer.listen());
        settings.emplace(QMap<QString, QString> {
            { "iflytek/scheme", "ws" },
            { "iflytek/host", peer.host() },
            { "iflytek/appId", peer.account.appId },
            { "iflytek/apiKey", peer.account.apiKey },
            { "iflytek/apiSecret", peer.account.apiSecret },
        });
        // The real services replace the fakes before root is built, because the application's
        // objects are constructed over this set.
        platform.keySynth = std::make_unique<platform::X11KeySynth>(QGuiApplication::platformName());
        platform.pasteboard = std::make_unique<platform::ClipboardPasteboard>();
        platform.speechRecognizer
            = std::make_unique<platform::PocketSphinxRecognizer>(platform::PocketSphinxDecoder::standardModelFolder());
        platform.hid = std::make_unique<ClipboardWatchingHid>();
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        // Preferences, database and documents go into a temporary folder, which keeps the user's
        // own files out of the test. Only the resources come from the standard place.
        root.emplace(platform,
            ApplicationRoot::Paths { folder + QStringLiteral("/UserDefaults.json"),
                folder + QStringLiteral("/database.sqlite"), ApplicationRoot::standardPaths().resources,
                folder + QStringLiteral("/Documents") });

        // Connection mode 2 stands for the Bluetooth LE mouse; the USB test expects it to turn
        // into 1 once its mouse has reported.
        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->sn = QStringLiteral("tovu0a00b1c2d3");
        mouse->deviceNum = 7;
        mouse->deviceConnectionMode = 2;
        RVUserInfoData::sharedRVUserInfoData().setMouseInfoItem(mouse);

        // The existing text shows that the words are added and do not replace the content: setText
        // leaves the cursor at the end.
        field.setText(QStringLiteral("Notes: "));
        QObject::connect(&field, &QLineEdit::returnPressed, [this] { ++returns; });
        field.show();
        field.activateWindow();
        field.setFocus();
        // Synthesised keys go to whichever window has the focus, so no test may begin before the
        // field has it.
        ASSERT_TRUE(processEventsUntil([this] { return field.isActiveWindow() && field.hasFocus(); }));
    }

    void TearDown() override
    {
        field.hide();
        root.reset();
    }

    static ConnectionDataManager &parser() { return ConnectionDataManager::sharedConnectionDataManager(); }
    ClipboardWatchingHid &hid() { return static_cast<ClipboardWatchingHid &>(*platform.hid); }
    platform::FakeAudioInput &audioInput() { return static_cast<platform::FakeAudioInput &>(*platform.audioInput); }

    // The mouse's audio over Bluetooth LE: three SBC frames and four more bytes a report.
    static void sendMouseAudio(const QByteArray &pcm)
    {
        const QList<QByteArray> frames = testsupport::encodeFrames(testsupport::SbcFixtureCodec::SbcLoudness, pcm);
        // Sends only full groups of three frames and drops a remainder: 8 frames give two reports,
        // starting at frames 0 and 3, and the last two frames are left out.
        for (qsizetype frame = 0; frame + 3 <= frames.size(); frame += 3)
            parser().beginProcessingTheConnectionData(frames.mid(frame, 3).join() + QByteArray(4, '\x55'), true);
    }

    // The press and release reports go straight into the shared parser, so the Bluetooth tests
    // need no device link.
    static void press()
    {
        parser().beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_press")), true);
    }
    static void release()
    {
        parser().beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_release")), true);
    }

    voicetest::IflyDictationPeer peer { [] { return QDateTime::currentDateTimeUtc(); } };
    std::optional<testsupport::ScopedSettings> settings;
    // Declared before root, so it is destroyed after it: the services outlive the application's
    // objects built on them.
    platform::Services platform = platform::makeFakeServices();
    std::optional<ApplicationRoot> root;
    QLineEdit field;
    int returns = 0;
};

TEST_F(VoiceTypingEndToEnd, DictationServiceTextIsTypedWithReturnWhenAsked)
{
    // The application types Control+V itself.
    LanguageManger::sharedLanguageManger().setOutMode(1);
    // Mandarin with a network leads to the dictation service. Status 2 is the one that the
    // reachability log calls WIFI.
    LanguageManger::sharedLanguageManger().setAudioLanguage(QStringLiteral("mandarin"));
    RVUserInfoData::sharedRVUserInfoData().setNetStatus(2);
    for (const bool withReturn : { false, true }) {
        SCOPED_TRACE(withReturn);
        LanguageManger::sharedLanguageManger().setTypingeEnter(withReturn);
        // Connections pile up over the two rounds. The count before the press tells when this
        // round's connection has arrived, and back() is then that one.
        const size_t connections = peer.connections.size();
        const QString before = field.text();
        press();
        // The sound itself does not matter, because the peer answers with a fixed text.
        sendMouseAudio(QByteArray(16000, '\x10'));
        ASSERT_TRUE(processEventsUntil([&] { return peer.connections.size() > connections; }));
        voicetest::PeerConnection &connection = *peer.connections.back();
        release();
        // The answer waits for status 2, the mark of the last frame, so that the result arrives
        // after the whole recording has been sent.
        ASSERT_TRUE(processEventsUntil([&] { return connection.statuses().contains(2); }))
            << "the release sends the last frame";
        peer.answer(connection, voicetest::iflyResult({ "hello", " world" }, "apd", true));

        EXPECT_TRUE(processEventsUntil([&] { return field.text() == before + QStringLiteral("hello world"); }))
            << qPrintable(field.text());
        // The counter is not reset between rounds; this works because the round without Return
        // comes first, giving 0 and then 1.
        const int expectedReturns = withReturn ? 1 : 0;
        EXPECT_TRUE(processEventsUntil([&] { return returns == expectedReturns; }, 2000)) << returns;
        // The start debounce of the key dispatcher.
        testsupport::processEventsFor(1100);
    }
    // In the first round the wait for 0 returns are met at once and would miss a late one. This
    // total, taken after the final pause, catches it.
    EXPECT_EQ(returns, 1);
}

// English needs no network and no credentials: the offline recogniser takes the session
// while the network is down.
TEST_F(VoiceTypingEndToEnd, SpokenEnglishIsTypedOfflineWithoutANetwork)
{
    QString error;
    const QByteArray pcm
        = voicetest::spokenPcm(voicetest::kSpokenWords, testsupport::makeTemporaryFolder("spoken"), error);
    ASSERT_FALSE(pcm.isEmpty()) << qPrintable(error);
    LanguageManger::sharedLanguageManger().setAudioLanguage(QStringLiteral("en_us"));
    LanguageManger::sharedLanguageManger().setOutMode(1);
    RVUserInfoData::sharedRVUserInfoData().setNetStatus(0);

    // The whole recording is handed over without running the event loop, so the release is already
    // in when the test starts waiting for the text.
    press();
    sendMouseAudio(pcm);
    release();

    // Only the opening words are compared, and decoding gets up to 60 seconds.
    EXPECT_TRUE(
        processEventsUntil([&] { return field.text().startsWith(QStringLiteral("Notes: i would like ")); }, 60000))
        << qPrintable(field.text());
    // Leaves time for an unwanted Return to arrive before the count is checked.
    testsupport::processEventsFor(600);
    EXPECT_EQ(returns, 0);
    // No connection to the peer shows that the words came from the offline recogniser alone.
    EXPECT_EQ(peer.connections.size(), 0u);
}

// A mouse on USB, the computer's audio input. The recognised text goes on the clipboard,
// then the output mode decides who types Control+V: by default the mouse, asked with its
// keyboard-key frame (left Control, V) on the link; in mode 1 the application.
TEST_F(VoiceTypingEndToEnd, TheMouseTypesControlVUnlessTheApplicationIsToPaste)
{
    const QString mouse = QStringLiteral("/dev/hidraw5");
    // Unlike the Bluetooth tests, this one sends its reports through the USB link, so the links
    // have to be started first.
    root->startupServices().startDeviceLinks();
    hid().attach(testsupport::hidInterface(mouse, 0xFF01, 0xABC8, 0xCA10));
    // The information report replaces the Bluetooth mouse from SetUp as far as the connection mode
    // is concerned: it changes from 2 to 1.
    ASSERT_TRUE(hid().sendInputReport(mouse, reportFixture(QStringLiteral("info_model_265"))));
    ASSERT_EQ(RVUserInfoData::sharedRVUserInfoData().mouseInfoItem()->deviceConnectionMode, 1);
    // The link asks a new mouse for its information and code a moment after it arrives.
    ASSERT_TRUE(processEventsUntil([&] { return hid().writes.size() == 2; }, 3000));
    LanguageManger::sharedLanguageManger().setAudioLanguage(QStringLiteral("mandarin"));
    RVUserInfoData::sharedRVUserInfoData().setNetStatus(2);
    const QByteArray pasteReport = QByteArray::fromHex("0a04a10119000000");

    // The default first: the later rows change it.
    const struct {
        std::optional<qint32> outMode;
        bool mouseTypes;
    } cases[] = { { std::nullopt, true }, { 2, true }, { 1, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.outMode ? std::to_string(*c.outMode) : std::string("default"));
        if (c.outMode)
            LanguageManger::sharedLanguageManger().setOutMode(*c.outMode);
        const size_t connections = peer.connections.size();
        const QString before = field.text();
        // Drops the two requests sent on arrival and the paste frame of the row before; either
        // would upset the count of exactly one write below.
        hid().writes.clear();
        hid().clipboardAtWrites.clear();
        // Every row dictates the same words, so text left from the row before would look like a
        // correct result.
        QGuiApplication::clipboard()->clear();

        ASSERT_TRUE(hid().sendInputReport(mouse, reportFixture(QStringLiteral("key_voice_press"))));
        // The delivery is tried again on each pass until the fake input accepts it, since the
        // recording need not have started right after the press.
        ASSERT_TRUE(processEventsUntil([&] { return audioInput().deliver(QByteArray(16000, '\x10')); }));
        ASSERT_TRUE(processEventsUntil([&] { return peer.connections.size() > connections; }));
        voicetest::PeerConnection &connection = *peer.connections.back();
        ASSERT_TRUE(hid().sendInputReport(mouse, reportFixture(QStringLiteral("key_voice_release"))));
        ASSERT_TRUE(processEventsUntil([&] { return connection.statuses().contains(2); }));
        peer.answer(connection, voicetest::iflyResult({ "hello", " world" }, "apd", true));

        if (c.mouseTypes) {
            ASSERT_TRUE(processEventsUntil([&] { return !hid().writes.isEmpty(); }));
            ASSERT_EQ(hid().writes.size(), 1);
            EXPECT_EQ(hid().writes[0].path, mouse);
            EXPECT_EQ(hid().writes[0].report.toHex(' ').toStdString(), pasteReport.toHex(' ').toStdString());
            // Joining the entries with a bar would also reveal a second write, as "hello
            // world|hello world".
            EXPECT_EQ(hid().clipboardAtWrites.join(QLatin1Char('|')).toStdString(), "hello world")
                << "the text is on the clipboard before the mouse pastes";
            // Gives a paste by the application time to reach the field; without the pause the
            // unchanged text would prove nothing.
            testsupport::processEventsFor(300);
            EXPECT_EQ(field.text(), before) << "the application typed nothing itself";
        } else {
            EXPECT_TRUE(processEventsUntil([&] { return field.text() == before + QStringLiteral("hello world"); }))
                << qPrintable(field.text());
            EXPECT_TRUE(hid().writes.isEmpty());
        }
        // The start debounce of the key dispatcher.
        testsupport::processEventsFor(1100);
    }
}

} // namespace
