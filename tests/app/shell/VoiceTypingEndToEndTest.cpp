#include "app/shell/ApplicationRoot.h"
#include "platform/PlatformServices.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/PocketSphinxDecoder.h"
#include "platform/linux/PocketSphinxRecognizer.h"
#include "platform/linux/X11KeySynth.h"
#include "tests/device/protocol/SbcSineFixtures.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/engines/IflyDictationPeer.h"
#include "tests/voice/engines/SpokenFixture.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using testsupport::processEventsUntil;
using testsupport::reportFixture;

// The application's objects with the real clipboard, keystrokes and offline recogniser on
// the test's X server; the rest of the desktop is fake. A Bluetooth LE mouse holds its voice
// key, speaks and lets go: the words land in the focused text field of a test window.
class VoiceTypingEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(peer.listen());
        settings.emplace(QMap<QString, QString> {
            { "iflytek/scheme", "ws" },
            { "iflytek/host", peer.host() },
            { "iflytek/appId", peer.account.appId },
            { "iflytek/apiKey", peer.account.apiKey },
            { "iflytek/apiSecret", peer.account.apiSecret },
        });
        platform.keySynth = std::make_unique<platform::X11KeySynth>(QGuiApplication::platformName());
        platform.pasteboard = std::make_unique<platform::ClipboardPasteboard>();
        platform.speechRecognizer
            = std::make_unique<platform::PocketSphinxRecognizer>(platform::PocketSphinxDecoder::standardModelFolder());
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        root.emplace(platform,
            ApplicationRoot::Paths { folder + QStringLiteral("/UserDefaults.json"),
                folder + QStringLiteral("/database.sqlite"), ApplicationRoot::standardPaths().resources,
                folder + QStringLiteral("/Documents") });

        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->sn = QStringLiteral("tovu0a00b1c2d3");
        mouse->deviceNum = 7;
        mouse->deviceConnectionMode = 2;
        RVUserInfoData::sharedRVUserInfoData().setMouseInfoItem(mouse);
        // The application types Control+V itself.
        LanguageManger::sharedLanguageManger().setOutMode(1);

        field.setText(QStringLiteral("Notes: "));
        QObject::connect(&field, &QLineEdit::returnPressed, [this] { ++returns; });
        field.show();
        field.activateWindow();
        field.setFocus();
        ASSERT_TRUE(processEventsUntil([this] { return field.isActiveWindow() && field.hasFocus(); }));
    }

    void TearDown() override
    {
        field.hide();
        root.reset();
    }

    static ConnectionDataManager &parser() { return ConnectionDataManager::sharedConnectionDataManager(); }

    // The mouse's audio over Bluetooth LE: three SBC frames and four more bytes a report.
    static void sendMouseAudio(const QByteArray &pcm)
    {
        const QList<QByteArray> frames = testsupport::encodeFrames(testsupport::SbcFixtureCodec::SbcLoudness, pcm);
        for (qsizetype frame = 0; frame + 3 <= frames.size(); frame += 3)
            parser().beginProcessingTheConnectionData(frames.mid(frame, 3).join() + QByteArray(4, '\x55'), true);
    }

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
    platform::Services platform = platform::makeFakeServices();
    std::optional<ApplicationRoot> root;
    QLineEdit field;
    int returns = 0;
};

TEST_F(VoiceTypingEndToEnd, DictationServiceTextIsTypedWithReturnWhenAsked)
{
    LanguageManger::sharedLanguageManger().setAudioLanguage(QStringLiteral("mandarin"));
    RVUserInfoData::sharedRVUserInfoData().setNetStatus(2);
    for (const bool withReturn : { false, true }) {
        SCOPED_TRACE(withReturn);
        LanguageManger::sharedLanguageManger().setTypingeEnter(withReturn);
        const size_t connections = peer.connections.size();
        const QString before = field.text();
        press();
        sendMouseAudio(QByteArray(16000, '\x10'));
        ASSERT_TRUE(processEventsUntil([&] { return peer.connections.size() > connections; }));
        voicetest::PeerConnection &connection = *peer.connections.back();
        release();
        ASSERT_TRUE(processEventsUntil([&] { return connection.statuses().contains(2); }))
            << "the release sends the last frame";
        peer.answer(connection, voicetest::iflyResult({ "hello", " world" }, "apd", true));

        EXPECT_TRUE(processEventsUntil([&] { return field.text() == before + QStringLiteral("hello world"); }))
            << qPrintable(field.text());
        const int expectedReturns = withReturn ? 1 : 0;
        EXPECT_TRUE(processEventsUntil([&] { return returns == expectedReturns; }, 2000)) << returns;
        // The start debounce of the key dispatcher.
        testsupport::processEventsFor(1100);
    }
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
    RVUserInfoData::sharedRVUserInfoData().setNetStatus(0);

    press();
    sendMouseAudio(pcm);
    release();

    EXPECT_TRUE(
        processEventsUntil([&] { return field.text().startsWith(QStringLiteral("Notes: i would like ")); }, 60000))
        << qPrintable(field.text());
    testsupport::processEventsFor(600);
    EXPECT_EQ(returns, 0);
    EXPECT_EQ(peer.connections.size(), 0u);
}

} // namespace
