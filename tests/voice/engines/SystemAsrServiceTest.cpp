/*
 * Drives RVSystemAsrService against a fake recogniser that the tests answer for, so a result
 * arrives at a chosen moment. A typical test begins recognition, takes the newest task's index as
 * taskCount() - 1, answers that task and compares what the panel recorder received. Ending
 * recognition queues its clean-up for the main thread, so the order of end, event loop turn and
 * answer decides which situation is tested. Audio comes from the fake computer input or from the
 * simulated mouse, and LevelRecorder keeps the meter's readings.
 */
#include "platform/fake/FakeSpeechRecognizer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/voice/engines/EngineFixture.h"
#include "tests/voice/engines/PanelTextRecorder.h"
#include "tests/voice/engines/UnownedReceiver.h"
#include "voice/capture/AudioLevel.h"
#include "voice/engines/RVSystemAsrService.h"

#include <QCoreApplication>
#include <QLabel>
#include <QtEndian>

#include <cmath>

namespace
{

using platform::SpeechRecognitionResult;

// Keeps the readings in the order they arrive. A test that reads levels locks the mutex itself, as
// no method here hands out a guarded copy.
class LevelRecorder : public RVAudioObjectManagerDelegate
{
public:
    void getAudioDecibelValue(int level) override
    {
        const std::lock_guard lock(mutex);
        levels << level;
    }

    std::mutex mutex;
    QList<int> levels;
};

// Fills bytes / 2 little-endian samples, so 1280 bytes hold 640. A step of 0.39 radians gives
// about 16 samples a cycle, some 40 cycles in such a chunk, so the mean square comes close to half
// the squared amplitude. The amplitude must not exceed 32767, or the value no longer fits a
// qint16.
QByteArray sine(double amplitude, int bytes)
{
    QByteArray pcm(bytes, Qt::Uninitialized);
    for (int sample = 0; sample < bytes / 2; ++sample)
        qToLittleEndian(static_cast<qint16>(amplitude * std::sin(sample * 0.39)), pcm.data() + 2 * sample);
    return pcm;
}

// Each result as "<type> <text>", one a line, so that a failure shows which differ.
std::string lines(const QList<voicetest::PanelTextRecorder::Result> &results)
{
    QStringList text;
    for (const voicetest::PanelTextRecorder::Result &result : results)
        text << QString::number(static_cast<qint64>(result.type)) + QLatin1Char(' ') + result.text;
    return text.join(QLatin1Char('\n')).toStdString();
}

// The platform engine over the fixture's neighbours, a report parser with the real audio
// decoder, and a recogniser that the test answers for.
class SystemAsrService : public voicetest::EngineFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before its language and recorder are used below. The language
        // en_us is one the engine recognises, so a test that sets no other gets a task from
        // beginAsrRecognition.
        EngineFixture::SetUp();
        language.setAudioLanguage(QStringLiteral("en_us"));
        recorder.setDelegate(&levels);
        engine.setDelagate(voicetest::unownedReceiver(panel));
    }

    // The clean-ups that endAsrRecognition queues on the main thread.
    static void runMainThreadTurn() { QCoreApplication::processEvents(); }

    platform::FakeSpeechRecognizer recognizer;
    LevelRecorder levels;
    voicetest::PanelTextRecorder panel;
    // Declared last and so destroyed first, while the recogniser, the level recorder and the panel
    // still exist. The panel depends on this order, because the engine's pointer to it owns
    // nothing.
    RVSystemAsrService engine { collaborators(), recorder, recognizer };
};

TEST_F(SystemAsrService, TheRecognitionLanguageChoosesTheRecognisersLocale)
{
    struct Case {
        const char *audioLanguage;
        const char *locale;
        bool recognised;
    };
    // Here english is turned into en and the other names pass through unchanged, recognised or
    // not. An unchanged name therefore says nothing about whether a task will start.
    const QList<Case> cases = {
        { "english", "en", true },
        { "en_us", "en_us", true },
        { "en", "en", true },
        { "main", "main", false },
        { "zh_cn,cantonese,zh-hk", "zh_cn,cantonese,zh-hk", false },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.audioLanguage);
        EXPECT_EQ(RVSystemAsrService::recognitionLocale(QString::fromUtf8(entry.audioLanguage)),
            QString::fromUtf8(entry.locale));
        language.setAudioLanguage(QString::fromUtf8(entry.audioLanguage));
        // Showing the overlay again replaces its prompt, so the notice left by one unrecognised
        // language cannot pass for the notice of the next.
        overlay.showSpeechView(SpeechOverlay::VoiceTyping);
        // The fake's tasks add up over the cases, so the difference tells what this case started.
        const int tasksBefore = recognizer.taskCount();

        // Made anew in each pass, so the message count below covers this case's output alone.
        testsupport::StdoutCapture output;
        engine.beginAsrRecognition();
        EXPECT_EQ(engine.isRecognizing(), entry.recognised);
        EXPECT_EQ(recognizer.taskCount() - tasksBefore, entry.recognised ? 1 : 0);
        if (entry.recognised) {
            EXPECT_EQ(recognizer.localeOf(recognizer.taskCount() - 1), QString::fromUtf8(entry.locale));
        }
        EXPECT_EQ(output.text().count(QStringLiteral("No offline recogniser for the recognition language ")
                      + QString::fromUtf8(entry.locale)),
            entry.recognised ? 0 : 1);
        EXPECT_EQ(overlay.tipTextView()->text() == QStringLiteral("该语言暂无离线识别"), !entry.recognised);
        engine.endAsrRecognition();
        runMainThreadTurn();
    }
    // A missing recogniser is reported in the log and on the overlay, and sends nothing to the
    // panel.
    EXPECT_TRUE(panel.results().isEmpty());
}

TEST_F(SystemAsrService, ResultsReachThePanelAsReplacementsAndOneFinal)
{
    struct Case {
        const char *name;
        SpeechRecognitionResult result;
        const char *delivered;
        bool endsTheTask;
    };
    // A partial arrives with type 1 and leaves the task open. The final "open the door" arrives as
    // two results, the text with type 1 and then an empty text with type 3, and it ends both the
    // audio and the recognition without a call to endAsrRecognition. An error delivers its text
    // with type 3 but leaves the recognition running.
    const QList<Case> cases = {
        { "partial", { .text = QStringLiteral("open the"), .isFinal = false, .error = {} }, "1 open the", false },
        // The final transcription is shown, then the final adds nothing to it.
        { "final", { .text = QStringLiteral("open the door"), .isFinal = true, .error = {} }, "1 open the door\n3 ",
            true },
        { "error", { .text = QStringLiteral("open"), .isFinal = true, .error = QStringLiteral("model missing") },
            "3 open", false },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        engine.beginAsrRecognition();
        const int task = recognizer.taskCount() - 1;
        // The panel gathers the results of all cases, so this position marks where those of the
        // current case start.
        const qsizetype before = panel.results().size();

        recognizer.answer(task, entry.result);
        runMainThreadTurn();

        EXPECT_EQ(lines(panel.results().mid(before)), entry.delivered);
        EXPECT_EQ(recognizer.audioEnded(task), entry.endsTheTask);
        EXPECT_EQ(engine.isRecognizing(), !entry.endsTheTask);
        // The partial and the error leave the recognition running, so it is ended here, and its
        // queued clean-up run, before the next case begins.
        engine.endAsrRecognition();
        runMainThreadTurn();
    }
}

TEST_F(SystemAsrService, TheReleaseEndsTheAudioOnTheMainThreadsNextTurnAndTheFinalFollows)
{
    engine.beginAsrRecognition();
    ASSERT_NE(engine.audioQueueCapture(), nullptr) << "no mouse: the computer's input";
    recognizer.answer(0, { .text = QStringLiteral("hello"), .isFinal = false, .error = {} });

    testsupport::StdoutCapture output;
    engine.endAsrRecognition();
    EXPECT_FALSE(recognizer.audioEnded(0)) << "the clean-up waits for the main thread's turn";
    runMainThreadTurn();
    EXPECT_TRUE(recognizer.audioEnded(0));
    EXPECT_TRUE(audioInput.lastStopped());
    EXPECT_FALSE(engine.isRecognizing());
    EXPECT_TRUE(output.text().contains(QStringLiteral("结束语音识别")));
    EXPECT_TRUE(output.text().contains(QStringLiteral("结束识别请求")));

    // The task outlives the recognition: its final comes after the clean-up and still reaches the
    // panel. The new text replaces "hello" instead of being appended, and the closing result is
    // empty, so the panel goes on showing "hello world".
    recognizer.answer(0, { .text = QStringLiteral("hello world"), .isFinal = true, .error = {} });
    runMainThreadTurn();
    EXPECT_EQ(panel.shown(), QStringLiteral("hello world"));
    EXPECT_EQ(panel.count(AsrResultType::FinalResult), 1);
    EXPECT_EQ(panel.results().last().text, QString());
}

// The recognition of an earlier session that ends once a new session has begun: its results
// still come, to the receiver of its own session, but its end never ends the new task.
TEST_F(SystemAsrService, AnEarlierSessionsRecognitionEndsWithoutEndingTheNextOne)
{
    struct Case {
        const char *name;
        bool releaseRunsBeforeTheNewBegin; // else the old release's clean-up is still queued
        SpeechRecognitionResult late;
        const char *delivered;
    };
    const QList<Case> cases = {
        { "late final", true, { .text = QStringLiteral("old words"), .isFinal = true, .error = {} },
            "1 old words\n3 " },
        { "late partial", true, { .text = QStringLiteral("old words"), .isFinal = false, .error = {} }, "1 old words" },
        { "late error", true, { .text = QStringLiteral("old"), .isFinal = true, .error = QStringLiteral("failed") },
            "3 old" },
        { "queued clean-up", false, { .text = QStringLiteral("old words"), .isFinal = true, .error = {} },
            "1 old words\n3 " },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // With a receiver for each press, a late result sent to the wrong session would show up in
        // nextPress. The engine shares ownership of these receivers, so one it still holds stays
        // valid after the pass that made it.
        const auto earlierPress = std::make_shared<voicetest::PanelTextRecorder>();
        const auto nextPress = std::make_shared<voicetest::PanelTextRecorder>();
        engine.setDelagate(earlierPress);
        engine.beginAsrRecognition();
        const int oldTask = recognizer.taskCount() - 1;
        engine.endAsrRecognition();
        if (entry.releaseRunsBeforeTheNewBegin)
            runMainThreadTurn();
        engine.setDelagate(nextPress);
        engine.beginAsrRecognition();
        const int newTask = recognizer.taskCount() - 1;
        // In the queued case the test gives the main thread no turn between the release and the
        // new begin. The old task's audio must therefore have ended by the time
        // beginAsrRecognition returns, not at some later turn.
        EXPECT_TRUE(recognizer.audioEnded(oldTask)) << "the old task is told to finish what it has";

        recognizer.answer(oldTask, entry.late);
        // In the queued case this turn comes after the new task has become the current one, so a
        // clean-up left from the old release must not touch the new task, the recognising state or
        // the running capture.
        runMainThreadTurn();

        EXPECT_EQ(lines(earlierPress->results()), entry.delivered);
        EXPECT_TRUE(nextPress->results().isEmpty());
        EXPECT_TRUE(engine.isRecognizing());
        EXPECT_FALSE(recognizer.audioEnded(newTask));
        EXPECT_TRUE(audioInput.lastStarted() && !audioInput.lastStopped());
        engine.endAsrRecognition();
        runMainThreadTurn();
    }
}

TEST_F(SystemAsrService, WithoutTheSpeechPermissionThePermissionPageOpensAndNothingStarts)
{
    // The refusal has to take effect before a task or a capture is made, which is why both counts
    // must still be 0.
    permissions.answers[platform::Permission::SpeechRecognition] = false;
    engine.beginAsrRecognition();
    EXPECT_EQ(page.opened, 1);
    EXPECT_EQ(recognizer.taskCount(), 0);
    EXPECT_EQ(audioInput.capturesMade(), 0);
}

TEST_F(SystemAsrService, MouseAudioGoesToTheTaskAndTheMeterButNotIntoTheRecording)
{
    connectMouse(2, 0);
    recorder.beginRecord();
    engine.beginAsrRecognition();
    const QByteArray pcm = feedBluetoothAudio(10);
    engine.endAsrRecognition();
    recorder.endRecord();
    runMainThreadTurn();

    EXPECT_TRUE(recognizer.audioOf(0) == pcm);
    EXPECT_EQ(audioInput.capturesMade(), 0) << "the computer's microphone stays closed";
    // The recording was open for the whole recognition, begun before it and ended after it. A file
    // of 44 bytes therefore means that none of the fed audio was added to it, while the ten
    // readings below show that the same audio was metered.
    EXPECT_EQ(readFile(recorder.filePath()).size(), 44);
    const std::lock_guard lock(levels.mutex);
    EXPECT_EQ(levels.levels.size(), 10);
}

TEST_F(SystemAsrService, TheComputersInputIsMeteredOnTheScaleOf16BitPcm)
{
    struct Case {
        const char *name;
        double amplitude;
    };
    const QList<Case> cases = {
        { "silence", 0 },
        { "quiet", 100 },
        { "speech", 3000 },
        { "full scale", 32767 },
    };
    engine.beginAsrRecognition();
    QList<int> shown;
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        const QByteArray chunk = sine(entry.amplitude, 1280);
        ASSERT_TRUE(audioInput.deliver(chunk));
        // The lock lasts for one pass. The next deliver leads to getAudioDecibelValue, which takes
        // the same mutex and would block if it were still held here. No event loop turn comes
        // before this check, so the reading must be in by the time deliver returns.
        const std::lock_guard lock(levels.mutex);
        ASSERT_FALSE(levels.levels.isEmpty());
        EXPECT_EQ(levels.levels.last(), audioLevel(chunk));
        shown << levels.levels.last();
    }
    engine.endAsrRecognition();
    runMainThreadTurn();

    EXPECT_EQ(shown.first(), 0);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "quieter input reads lower";
    EXPECT_EQ(shown.last(), 84) << "a full-scale sine: its mean square is half of full scale";
    // All four chunks reach the task, 5120 bytes together, so silence is passed on like speech.
    EXPECT_EQ(recognizer.audioOf(0).size(), 4 * 1280);
}

} // namespace
