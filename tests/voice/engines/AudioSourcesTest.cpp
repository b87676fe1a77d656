/*
 * Checks where an engine gets its audio and what becomes of it: from the mouse through the report
 * parser, or from the computer's input through a capture. ObservedEngine notes each chunk together
 * with its thread, and the fixture's recorder writes the same audio to a WAV file, so both ends
 * can be compared byte for byte. A session starts the recorder, then the engine, and ends them in
 * the reverse order. Further tests cover a missing or refused microphone and reports that arrive
 * after the engine is gone.
 */
#include "platform/fake/FakeSpeechRecognizer.h"
#include "tests/device/protocol/SbcSineFixtures.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/voice/engines/EngineFixture.h"
#include "tests/voice/engines/RecordingOnlyEngine.h"
#include "voice/capture/AudioLevel.h"
#include "voice/capture/RVAudioQueueCapture.h"
#include "voice/engines/RVSystemAsrService.h"

#include <QLabel>
#include <QtEndian>

#include <mutex>
#include <thread>

namespace
{

using testsupport::SbcFixtureCodec;

// The recording engine, also noting what reached it and on which thread.
class ObservedEngine : public RecordingOnlyEngine
{
public:
    using RecordingOnlyEngine::RecordingOnlyEngine;
    // Ends the session while this class is still whole. Left to a base destructor, late audio
    // could no longer reach the override, and the mutex and lists would already be destroyed.
    ~ObservedEngine() override { endAsrRecognition(); }

    // Computer audio arrives on another thread while the test reads from the main one, hence the
    // lock. The base call stays outside it, and the three records grow together, so entry n of
    // each list describes the same chunk.
    void pcmDataWorkWithPcm(const QByteArray &pcm) override
    {
        RecordingOnlyEngine::pcmDataWorkWithPcm(pcm);
        const std::lock_guard lock(m_mutex);
        m_received += pcm;
        m_chunkSizes << pcm.size();
        m_onMainThread << (std::this_thread::get_id() == m_mainThread);
    }

    // Returns a copy made under the lock, so the caller's data doesn't change when another chunk
    // arrives.
    QByteArray received() const
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }
    QList<qsizetype> chunkSizes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_chunkSizes;
    }
    QList<bool> onMainThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_onMainThread;
    }

private:
    mutable std::mutex m_mutex;
    // Taken when the engine is constructed, which the tests do on their main thread.
    std::thread::id m_mainThread = std::this_thread::get_id();
    QByteArray m_received;
    QList<qsizetype> m_chunkSizes;
    QList<bool> m_onMainThread;
};

// Gives samples 0, 97, 194 and so on, wrapping at 16 bits: sample 338 would be 32786 and becomes
// -32750. Lost, repeated or swapped pieces therefore change the data. The byte count must be even,
// or the last byte stays uninitialised.
QByteArray littleEndianCounter(int bytes)
{
    QByteArray pcm(bytes, Qt::Uninitialized);
    for (int sample = 0; sample < bytes / 2; ++sample)
        qToLittleEndian(static_cast<qint16>(sample * 97), pcm.data() + 2 * sample);
    return pcm;
}

// An engine over the fixture's neighbours and its report parser with the real audio decoder.
class AudioSources : public voicetest::EngineFixture
{
protected:
    // Audio reports of a sine as the mouse sends them over the link, and the PCM that
    // libsbc decodes from their frames.
    struct MouseAudio {
        QList<QByteArray> reports;
        QByteArray pcm;
        bool overBluetooth;
    };
    // Builds the reports and the expected PCM from the same frames. Over Bluetooth a report
    // carries three frames, over USB one, so 20 reports hold 60 or 20 frames.
    static MouseAudio mouseAudio(bool overBluetooth, int reportCount)
    {
        const int framesPerReport = overBluetooth ? 3 : 1;
        const QList<QByteArray> frames
            = testsupport::sineFrames(SbcFixtureCodec::SbcLoudness, reportCount * framesPerReport);
        // All frames are decoded in one run, since an SBC decoder carries filter state from one
        // frame to the next.
        MouseAudio audio { {}, testsupport::referenceDecode(SbcFixtureCodec::SbcLoudness, frames), overBluetooth };
        for (int report = 0; report < reportCount; ++report) {
            // Over Bluetooth, report 2 takes frames 6 to 8. The four bytes added behind them
            // aren't part of any frame, and the expected PCM doesn't contain them.
            const QByteArray own = frames.mid(report * framesPerReport, framesPerReport).join();
            audio.reports << (overBluetooth ? own + QByteArray(4, '\x55') : testsupport::sbcReportOverUsb(own));
        }
        return audio;
    }

    void feed(const MouseAudio &audio)
    {
        for (const QByteArray &report : audio.reports)
            parser.beginProcessingTheConnectionData(report, audio.overBluetooth);
    }

    // A session on a mouse whose audio comes over the link: the engine and the WAV file
    // get exactly the PCM that the reports' frames decode to, and the overlay its level.
    void expectMouseAudioReachesTheEngineAndTheRecording(bool overBluetooth)
    {
        connectMouse(overBluetooth ? 2 : 1, 6);
        const MouseAudio audio = mouseAudio(overBluetooth, 20);
        // With no PCM the comparisons below would hold without proving anything.
        ASSERT_FALSE(audio.pcm.isEmpty());

        // The recorder has to be running before the audio comes and may end only after the engine,
        // or the file would miss part of the session.
        recorder.beginRecord();
        engine.beginAsrRecognition();
        feed(audio);
        engine.endAsrRecognition();
        recorder.endRecord();

        // Compared inside EXPECT_TRUE so that a failure doesn't print the whole audio.
        EXPECT_TRUE(engine.received() == audio.pcm);
        EXPECT_FALSE(engine.onMainThread().contains(false)) << "device audio comes on the main thread";
        const QByteArray wav = readFile(recorder.filePath());
        // The WAV header takes 44 bytes; offset 40 holds the size of the data and offset 24 the
        // sample rate.
        ASSERT_EQ(wav.size(), 44 + audio.pcm.size());
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), static_cast<quint32>(audio.pcm.size()));
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 16000u);
        EXPECT_TRUE(wav.mid(44) == audio.pcm);
        // The overlay shows the level of the latest chunk, so it is computed here from the tail of
        // the received audio with that chunk's size.
        const int lastLevel = audioLevel(engine.received().right(engine.chunkSizes().last()));
        EXPECT_EQ(overlay.shownVolumeImageName(), RVSpeechViewShow::volumeImageName(lastLevel));
        // A level of zero would let the image check pass without any real sound.
        EXPECT_NE(lastLevel, 0);
    }

    // Declared in the derived fixture, so it is destroyed before the recorder and the neighbours
    // it refers to.
    ObservedEngine engine { collaborators(), recorder };
};

// The connection mode decides first: mode 2 gives "ble" even for type 6, which matters only with
// mode 1, where it gives "rawdata". Everything else, including no mouse at all, uses the
// computer's input.
TEST_F(AudioSources, TheConnectedMouseChoosesTheSource)
{
    struct Case {
        const char *name;
        qint64 connectionMode;
        qint64 devieType;
        bool noMouse;
        const char *source; // "ble", "rawdata" or "usb"
    };
    const QList<Case> cases = {
        { "Bluetooth LE", 2, 0, false, "ble" },
        { "Bluetooth LE, even with audio in HID reports", 2, 6, false, "ble" },
        { "USB with audio in its HID reports", 1, 6, false, "rawdata" },
        { "USB receiver", 1, 1, false, "usb" },
        { "no mouse", 0, 0, true, "usb" },
    };
    // The same USB reports serve every case, because only the arrival of audio is checked here and
    // not its content.
    const MouseAudio audio = mouseAudio(false, 4);
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Replaces the callback a previous case may have left in the parser, so its source can't
        // carry over.
        parser.pcmAudioCallBack({});
        if (entry.noMouse)
            session.setMouseInfoItem(std::make_shared<RVMouseInfoItem>());
        else
            connectMouse(entry.connectionMode, entry.devieType);
        // Captures and received bytes add up over the loop, so each case compares with its own
        // starting point.
        const int capturesBefore = audioInput.capturesMade();
        const QByteArray before = engine.received();
        // Any value other than 0 would do: the check below needs to see that the session brings it
        // back to 0.
        engine.setStatus(5);

        testsupport::StdoutCapture output;
        engine.beginAsrRecognition();
        feed(audio);
        const bool fromDevice = engine.received().size() > before.size();
        // The count comes first, since lastStarted() could otherwise describe a capture from an
        // earlier case.
        const bool fromInput = audioInput.capturesMade() > capturesBefore && audioInput.lastStarted();
        engine.endAsrRecognition();

        const QString source = QString::fromLatin1(entry.source);
        EXPECT_EQ(fromDevice, source != QLatin1String("usb"));
        EXPECT_EQ(fromInput, source == QLatin1String("usb"));
        EXPECT_EQ(engine.status(), 0);
        EXPECT_TRUE(output.text().contains(source + QStringLiteral(" pam：") + language.audioLanguage()));
    }
}

// Covers reports with three frames each and trailing bytes that must not be decoded.
TEST_F(AudioSources, MouseAudioOverBluetoothLeReachesTheEngineAndTheRecordingUnchanged)
{
    expectMouseAudioReachesTheEngineAndTheRecording(true);
}

// Covers reports with a single frame each, wrapped in the USB report layout.
TEST_F(AudioSources, MouseAudioInsideHidReportsReachesTheEngineAndTheRecordingUnchanged)
{
    expectMouseAudioReachesTheEngineAndTheRecording(false);
}

// The input delivers pieces of 1000 bytes, yet the engine must see chunks of 1280. The 7100 bytes
// make five full chunks, 6400 bytes, and leave 700; ending the session pads these with 580 zero
// bytes to a sixth chunk.
TEST_F(AudioSources, TheComputersInputReachesTheEngineIn1280ByteChunksOffTheMainThread)
{
    recorder.beginRecord();
    engine.beginAsrRecognition();
    ASSERT_NE(engine.audioQueueCapture(), nullptr);
    const QByteArray pcm = littleEndianCounter(5 * 1280 + 700);
    for (qsizetype offset = 0; offset < pcm.size(); offset += 1000)
        ASSERT_TRUE(audioInput.deliver(pcm.mid(offset, 1000)));
    engine.endAsrRecognition();
    EXPECT_EQ(engine.audioQueueCapture(), nullptr);
    EXPECT_TRUE(audioInput.lastStopped());
    // A second end must not flush again; the count of six chunks below would reveal it.
    engine.endAsrRecognition();
    recorder.endRecord();

    EXPECT_EQ(engine.chunkSizes(), QList<qsizetype>(6, 1280));
    EXPECT_FALSE(engine.onMainThread().first(5).contains(true))
        << "only the stop's last chunk comes on the main thread";
    const QByteArray expected = pcm + QByteArray(580, '\0');
    EXPECT_TRUE(engine.received() == expected) << "the last 700 bytes are filled up with silence";
    EXPECT_TRUE(readFile(recorder.filePath()).mid(44) == expected);
}

// Each failure must leave no capture behind, log its reason exactly once and put the notice on the
// overlay. The permission page opens only when access was refused, as it can't help with a missing
// or broken device.
TEST_F(AudioSources, WithoutAMicrophoneTheOverlaySaysSoAndNothingRecords)
{
    struct Case {
        const char *name;
        bool allowed;
        const char *failure;
        const char *reason;
    };
    const QList<Case> cases = {
        { "refused or absent", false, "", "the microphone is not allowed or there is none" },
        { "no input device", true, "there is no audio input device", "there is no audio input device" },
        { "fails to open", true, "the audio input could not be opened", "the audio input could not be opened" },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        permissions.answers[platform::Permission::Microphone] = entry.allowed;
        audioInput.failWith(QString::fromLatin1(entry.failure));
        // The page count is cumulative, so only its growth within this case is checked.
        const int pagesBefore = page.opened;
        overlay.showSpeechView(SpeechOverlay::VoiceTyping);

        testsupport::StdoutCapture output;
        engine.beginAsrRecognition();
        EXPECT_EQ(engine.audioQueueCapture(), nullptr);
        EXPECT_EQ(
            output.text().count(QStringLiteral("No microphone for voice input: ") + QLatin1String(entry.reason)), 1);
        EXPECT_EQ(overlay.tipTextView()->text(), QStringLiteral("无麦克风设备"));
        EXPECT_EQ(page.opened - pagesBefore, entry.allowed ? 0 : 1) << "the permission page opens when refused";
        engine.endAsrRecognition();
    }
}

// Nothing can be allowed where there is no input: the permission page would not help.
TEST_F(AudioSources, WithNoAudioInputAtAllANoticeShowsForASecondAndNoPermissionPageOpens)
{
    // Both engines run through their common base class, so the same steps check the shared start
    // and the platform engine's own.
    platform::FakeSpeechRecognizer recognizer;
    RVSystemAsrService platformEngine(collaborators(), recorder, recognizer);
    const QList<std::pair<const char *, AudioAsrSuperService *>> engines
        = { { "the engines' base", &engine }, { "the platform speech engine", &platformEngine } };
    language.setAudioLanguage(QStringLiteral("en_us"));
    // An item without a connected mouse makes the computer's input the source, which is the path
    // that needs a microphone.
    session.setMouseInfoItem(std::make_shared<RVMouseInfoItem>());
    audioInput.setHasInput(false);
    // As the desktop reports the microphone where there is none.
    permissions.answers[platform::Permission::Microphone] = false;
    for (const auto &[name, tried] : engines) {
        SCOPED_TRACE(name);
        overlay.changePromptString(QStringLiteral("英语"));
        testsupport::StdoutCapture output;
        tried->beginAsrRecognition();

        EXPECT_EQ(page.opened, 0);
        EXPECT_EQ(audioInput.capturesMade(), 0);
        EXPECT_EQ(output.text().count(QStringLiteral("暂无麦克风设备")), 1);
        EXPECT_EQ(toast.textBtn()->text(), QStringLiteral("无麦克风设备"));
        EXPECT_TRUE(toast.window()->isVisible());
        EXPECT_EQ(overlay.tipTextView()->text(), QStringLiteral("英语")) << "the overlay keeps its prompt";
        // The scheduler moves only when told to: at 999 ms the notice is still there, and one more
        // millisecond completes the second.
        scheduler.advance(999);
        EXPECT_TRUE(toast.window()->isVisible());
        scheduler.advance(1);
        EXPECT_FALSE(toast.window()->isVisible()) << "shown for one second";
        tried->endAsrRecognition();
        // Lets events left over from this session run before the next engine starts.
        testsupport::processEventsFor(10);
    }
}

// Status 1 is set beforehand, so the check would notice a refused start that reset or advanced it.
TEST_F(AudioSources, ARefusedMicrophoneLeavesTheStatusAlone)
{
    permissions.answers[platform::Permission::Microphone] = false;
    engine.setStatus(1);
    engine.beginAsrRecognition();
    EXPECT_EQ(engine.status(), 1);
    EXPECT_EQ(audioInput.capturesMade(), 0);
}

TEST_F(AudioSources, DeviceAudioAfterTheEngineIsGoneReachesNothing)
{
    connectMouse(2, 0);
    {
        // A plain RecordingOnlyEngine is used because ObservedEngine's destructor ends the session
        // by itself. Here the engine is destroyed in mid-session, and later reports must not reach
        // it.
        RecordingOnlyEngine gone(collaborators(), recorder);
        gone.beginAsrRecognition();
    }
    recorder.beginRecord();
    feed(mouseAudio(true, 3));
    recorder.endRecord();
    // A file of 44 bytes is a bare header: no audio was written.
    EXPECT_EQ(readFile(recorder.filePath()).size(), 44);
}

// The 3840 bytes are exactly three chunks, so no silence is added and the file must equal the
// input.
TEST_F(AudioSources, TheComputersInputOfASessionIsRecordedIntoAWavFile)
{
    recorder.beginRecord();
    engine.beginAsrRecognition();
    const QByteArray pcm = littleEndianCounter(3 * 1280);
    ASSERT_TRUE(audioInput.deliver(pcm));
    engine.endAsrRecognition();
    recorder.endRecord();
    EXPECT_TRUE(audioInput.lastStopped());
    EXPECT_TRUE(readFile(recorder.filePath()).mid(44) == pcm);

    // Ending again, as a release with no session does, leaves the recording as it is.
    const QByteArray completed = readFile(recorder.filePath());
    engine.endAsrRecognition();
    recorder.endRecord();
    EXPECT_EQ(readFile(recorder.filePath()), completed);
}

} // namespace
