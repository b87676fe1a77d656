/*
 * Drives the engine against a scripted SDK and checks where audio and events go. Mouse audio has
 * two destinations, the recorder's file and the SDK's stream, and the file must be complete even
 * when there is no stream or it has closed. Events travel the other way: they are fired on a
 * worker thread and reach the delegate as text with a type, filtered by the punctuation switch.
 * The last test holds a write open to check that closing the stream cannot overtake it.
 */
#include "voice/engines/MicrosoftAsrServices.h"
#include "platform/fake/FakeSpeechSdk.h"
#include "platform/linux/NoSpeechSdk.h"
#include "tests/support/StdoutCapture.h"
#include "tests/voice/engines/EngineFixture.h"
#include "tests/voice/engines/UnownedReceiver.h"

#include <thread>

namespace
{

using platform::SPXResultReason;
using Result = voicetest::RecordingDelegate::Result;

// The engine on a scripted SDK, with a subscription key; the mouse on Bluetooth LE.
class MicrosoftEngine : public voicetest::EngineFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the mouse and the delegate used next belong to
        // it.
        EngineFixture::SetUp();
        connectMouse(2, 0);
        engine.setDelagate(voicetest::unownedReceiver(delegate));
    }

    // Runs the work on a thread of its own, as the SDK reports its events.
    static void onWorker(const std::function<void()> &work) { std::thread(work).join(); }

    // Declaration order matters: the engine's initialiser uses sdk and settings, so both must
    // stand above it. They are also destroyed after it.
    platform::FakeSpeechSdk sdk;
    ServiceSettings settings = settingsOf({ { "microsoft/subscriptionKey", "0123456789abcdef0123456789abcdef" } });
    MicrosoftAsrServices engine { collaborators(), recorder, sdk, settings };
};

TEST_F(MicrosoftEngine, ABeginRecognisesTheSessionsAudioContinuouslyInTheRecognitionLanguage)
{
    recorder.beginRecord();
    testsupport::StdoutCapture output;
    engine.beginAsrRecognition();
    ASSERT_NE(sdk.lastRecognizer, nullptr);
    // The settings name only a key, so the region after the @ is the one the engine uses when none
    // is given.
    EXPECT_EQ(sdk.subscriptions, QStringList { "0123456789abcdef0123456789abcdef@southeastasia" });
    EXPECT_EQ(sdk.lastConfiguration->recognitionLanguage, language.audioLanguage());
    EXPECT_EQ(sdk.streamOfLastRecognizer, sdk.lastStream);
    // One handler for each kind of event the fake can fire in these tests: recognizing,
    // recognized, canceled and sessionStopped.
    EXPECT_EQ(sdk.lastRecognizer->handlerCount(), 4);
    EXPECT_TRUE(sdk.lastRecognizer->isRunning());

    const QByteArray pcm = feedBluetoothAudio(10);
    EXPECT_TRUE(output.text().contains(QStringLiteral("microsoft ble")));
    EXPECT_TRUE(sdk.lastStream->written() == pcm);

    engine.endAsrRecognition();
    recorder.endRecord();
    EXPECT_TRUE(sdk.lastStream->isClosed());
    EXPECT_FALSE(sdk.lastRecognizer->isRunning());
    // The first 44 bytes of the file come before the audio. It is read after endRecord, when the
    // recording is finished.
    EXPECT_TRUE(readFile(recorder.filePath()).mid(44) == pcm);
}

TEST_F(MicrosoftEngine, TheSdksEventsReachTheDelegateAsTheirKindSays)
{
    struct Case {
        const char *name;
        std::function<void(platform::FakeSPXSpeechRecognizer &)> fire;
        bool punctuation;
        QList<Result> delivered;
        const char *log;
    };
    const QString phrase = QStringLiteral("你好，世界。");
    // Partial text arrives as type 1, a recognised phrase as 2, and a stopped session as an empty
    // text of type 3. No match and a cancellation are only logged. With punctuation off the marks
    // go but spaces stay, so Hello, "world"! becomes Hello world, while the log keeps the text as
    // the SDK gave it.
    const QList<Case> cases = {
        { "partial text", [&](auto &sdkRecognizer) { sdkRecognizer.recognizing(phrase); }, true, { { phrase, 1 } },
            "识别中: 你好，世界。" },
        { "recognised phrase", [&](auto &r) { r.recognized(SPXResultReason::RecognizedSpeech, phrase); }, true,
            { { phrase, 2 } }, "识别结束: 你好，世界。" },
        { "nothing recognised", [&](auto &r) { r.recognized(SPXResultReason::NoMatch, phrase); }, true, {},
            "未识别到任何内容" },
        { "cancelled", [](auto &r) { r.canceled(QStringLiteral("bad key")); }, true, {}, "识别被取消: bad key" },
        { "session stopped", [](auto &r) { r.sessionStopped(); }, true, { { QString(), 3 } }, "识别会话已停止" },
        { "partial text, punctuation off", [&](auto &r) { r.recognizing(phrase); }, false,
            { { QStringLiteral("你好世界"), 1 } }, "识别中: 你好，世界。" },
        { "recognised phrase, punctuation off",
            [](auto &r) { r.recognized(SPXResultReason::RecognizedSpeech, QStringLiteral("Hello, \"world\"!")); },
            false, { { QStringLiteral("Hello world"), 2 } }, "识别结束" },
        { "empty partial text, punctuation off", [](auto &r) { r.recognizing(QString()); }, false, { { "", 1 } },
            "识别中: " },
        { "session stopped, punctuation off", [](auto &r) { r.sessionStopped(); }, false, { { QString(), 3 } },
            "识别会话已停止" },
    };
    engine.beginAsrRecognition();
    // All the cases share this one recognizer, so a stopped session must not keep later events
    // from being delivered.
    auto &recognizer = *sdk.lastRecognizer;
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Switched while recognition is running, so the engine has to read the setting for each
        // event and not once at the beginning.
        language.setEnablePtt(entry.punctuation);
        // Results add up over the cases; only those added after this count belong to the current
        // one.
        const qsizetype before = delegate.results().size();
        testsupport::StdoutCapture output;
        // The worker is joined before the comparison and no event loop runs in between, so the
        // delegate must have been called within the event itself.
        onWorker([&] { entry.fire(recognizer); });
        EXPECT_EQ(delegate.results().mid(before), entry.delivered);
        EXPECT_TRUE(output.text().contains(QString::fromUtf8(entry.log))) << qPrintable(output.text());
    }
    engine.endAsrRecognition();
}

// The events still come from a worker thread, as with a delegate. The fixture's delegate was
// detached before the beginning, so its list must stay empty.
TEST_F(MicrosoftEngine, WithoutADelegateEventsCallNothing)
{
    engine.setDelagate(nullptr);
    engine.beginAsrRecognition();
    auto &recognizer = *sdk.lastRecognizer;
    onWorker([&] {
        recognizer.recognizing(QStringLiteral("你好"));
        recognizer.recognized(SPXResultReason::RecognizedSpeech, QStringLiteral("你好"));
        recognizer.sessionStopped();
    });
    engine.endAsrRecognition();
    EXPECT_TRUE(delegate.results().isEmpty());
}

// Both a missing key and an SDK that offers nothing must leave the engine usable: begin logs the
// failure, audio is still taken from the mouse, and end works without a stream or recognizer.
TEST_F(MicrosoftEngine, WithoutAConfigurationTheSessionOnlyRecords)
{
    struct Case {
        const char *name;
        QString key;
        bool linuxSdk;
    };
    const QList<Case> cases = {
        { "no subscription key", QString(), false },
        { "no SDK on Linux", QStringLiteral("0123456789abcdef0123456789abcdef"), true },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        platform::FakeSpeechSdk fake;
        platform::NoSpeechSdk none;
        const ServiceSettings keyOnly = settingsOf({ { "microsoft/subscriptionKey", entry.key } });
        connectMouse(1, 1);
        // The casts give both branches of the conditional the common base type, without which it
        // would not compile.
        MicrosoftAsrServices unconfigured(collaborators(), recorder,
            entry.linuxSdk ? static_cast<platform::SpeechSdk &>(none) : static_cast<platform::SpeechSdk &>(fake),
            keyOnly);

        recorder.beginRecord();
        testsupport::StdoutCapture output;
        unconfigured.beginAsrRecognition();
        const QByteArray pcm(3 * 1280, '\x21');
        // Delivery has to succeed, which shows that the engine listens for audio even though its
        // configuration failed.
        ASSERT_TRUE(audioInput.deliver(pcm));
        unconfigured.endAsrRecognition();
        recorder.endRecord();

        EXPECT_TRUE(output.text().contains(QStringLiteral("语音配置初始化失败")));
        EXPECT_TRUE(output.text().contains(QStringLiteral("microsoft usb")));
        EXPECT_EQ(fake.lastStream, nullptr);
        EXPECT_TRUE(readFile(recorder.filePath()).mid(44) == pcm) << "the recording holds every byte";
    }
}

TEST_F(MicrosoftEngine, AudioAfterTheCloseIsRecordedButNotWritten)
{
    recorder.beginRecord();
    engine.beginAsrRecognition();
    const QByteArray during = feedBluetoothAudio(4);
    engine.endAsrRecognition();
    // The recorder is still running while the engine has ended, so this audio may go to the file
    // but not to the closed stream.
    const QByteArray after = feedBluetoothAudio(4);
    recorder.endRecord();

    EXPECT_EQ(sdk.lastStream->writesAfterClose(), 0);
    EXPECT_TRUE(sdk.lastStream->written() == during);
    const QByteArray recorded = readFile(recorder.filePath()).mid(44);
    EXPECT_TRUE(recorded.startsWith(during));
    // The total length shows that nothing was dropped between the two stretches, and the check
    // above that the first one leads.
    EXPECT_EQ(recorded.size(), during.size() + after.size()) << "the audio after the close is recorded";
}

TEST_F(MicrosoftEngine, TheCloseWaitsForAWriteUnderWay)
{
    engine.beginAsrRecognition();
    auto &stream = *sdk.lastStream;
    stream.holdWrites();
    std::thread writer([&] { engine.pushAudioData(QByteArray(1280, '\x11')); });
    // Only once the write is known to be inside the stream does the closer start; otherwise the
    // close could simply come first.
    ASSERT_TRUE(stream.waitForHeldWrite());
    std::thread closer([&] { engine.closeStream(); });
    // Gives the closer time to reach the stream, where it has to wait for the held write.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(stream.isClosed()) << "the close came while a write was under way";
    // The release must come before the joins, as the writer cannot return while its write is held
    // and the closer waits for the writer.
    stream.releaseWrites();
    writer.join();
    closer.join();
    EXPECT_TRUE(stream.isClosed());
    EXPECT_EQ(stream.overlaps(), 0);
    // The stream is already closed at this point, so ending the recognition has to cope with that.
    engine.endAsrRecognition();
}

} // namespace
