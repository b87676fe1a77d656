/*
 * Checks offline speech recognition from mouse reports up to the text a panel shows. The fixture
 * encodes PCM of spoken words into SBC reports, which the test feeds to the parser between the
 * start and the end of a recognition session. Partial and final results come back through a
 * recorder set as the engine's receiver. Two further tests drive the recognizer without the engine
 * and cover the accepted locales and the error a folder without a model gives. Answers arrive
 * asynchronously, so the tests wait on the event loop or on a semaphore before they check
 * anything.
 */
#include "platform/linux/PocketSphinxDecoder.h"
#include "platform/linux/PocketSphinxRecognizer.h"
#include "tests/device/protocol/SbcSineFixtures.h"
#include "tests/support/EventLoopWait.h"
#include "tests/voice/engines/EngineFixture.h"
#include "tests/voice/engines/PanelTextRecorder.h"
#include "tests/voice/engines/SpokenFixture.h"
#include "tests/voice/engines/UnownedReceiver.h"
#include "voice/engines/RVSystemAsrService.h"

#include <QSemaphore>

namespace
{

using testsupport::SbcFixtureCodec;

// The platform engine on the real pocketsphinx, fed by a Bluetooth LE mouse whose reports
// carry spoken English.
class OfflineRecognition : public voicetest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        language.setAudioLanguage(QStringLiteral("en_us"));
        connectMouse(2, 0);
        QString error;
        const QByteArray pcm
            = voicetest::spokenPcm(voicetest::kSpokenWords, testsupport::makeTemporaryFolder("spoken"), error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no session starts
        // without audio.
        ASSERT_FALSE(pcm.isEmpty()) << qPrintable(error);
        // The mouse's form over Bluetooth LE: three SBC frames and four more bytes a report.
        const QList<QByteArray> frames = testsupport::encodeFrames(SbcFixtureCodec::SbcLoudness, pcm);
        // Frames left over after the last full group of three are dropped: ten frames give three
        // reports and the tenth is not sent.
        for (qsizetype frame = 0; frame + 3 <= frames.size(); frame += 3)
            reports << frames.mid(frame, 3).join() + QByteArray(4, '\x55');
        engine.setDelagate(voicetest::unownedReceiver(panel));
    }

    QList<QByteArray> reports;
    platform::PocketSphinxRecognizer recognizer { platform::PocketSphinxDecoder::standardModelFolder() };
    voicetest::PanelTextRecorder panel;
    // Declared last because it is built from the recognizer; members are destroyed in reverse
    // order, so the engine goes before the recognizer and the panel it reports to.
    RVSystemAsrService engine { collaborators(), recorder, recognizer };
};

TEST_F(OfflineRecognition, SpokenEnglishFromTheMouseEndsUpInThePanel)
{
    // The first session loads the model; the second reuses it and starts from a clean task.
    for (int sessionNumber = 1; sessionNumber <= 2; ++sessionNumber) {
        SCOPED_TRACE(sessionNumber);
        // Results pile up over both sessions, so this count marks where the current session's own
        // begin.
        const qsizetype before = panel.results().size();
        engine.beginAsrRecognition();
        for (const QByteArray &report : reports)
            parser.beginProcessingTheConnectionData(report, true);
        engine.endAsrRecognition();
        // The size check matters in the second session, where the last result is already the first
        // session's final one.
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] {
                return panel.results().size() > before && panel.results().last().type == AsrResultType::FinalResult;
            },
            60000));
        // Gives a result that comes after the final one time to arrive, which would then fail the
        // order checks below.
        testsupport::processEventsFor(50);

        const QList<voicetest::PanelTextRecorder::Result> results = panel.results().mid(before);
        ASSERT_GE(results.size(), 2);
        for (qsizetype index = 0; index + 1 < results.size(); ++index)
            EXPECT_EQ(results.at(index).type, AsrResultType::ReplacePartialText);
        EXPECT_EQ(results.last().type, AsrResultType::FinalResult);
        EXPECT_EQ(results.last().text, QString()) << "the final adds nothing; the panel holds the words";
        // The mouse's SBC at bitpool 12 blurs the end of the sentence; its start stays clear.
        EXPECT_TRUE(panel.shown().startsWith(QStringLiteral("i would like "))) << qPrintable(panel.shown());
        EXPECT_FALSE(engine.isRecognizing());
    }
}

TEST(PocketSphinxRecognizer, OnlyEnglishHasARecogniser)
{
    platform::PocketSphinxRecognizer recognizer(platform::PocketSphinxDecoder::standardModelFolder());
    struct Case {
        const char *locale;
        bool supported;
    };
    const QList<Case> cases = {
        { "en", true },
        { "en_us", true },
        { "en-US", true },
        { "EN_us", true },
        { "english", false },
        { "en_gb", false },
        { "zh_cn", false },
        { "", false },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.locale);
        EXPECT_EQ(recognizer.supportsLocale(QString::fromUtf8(entry.locale)), entry.supported);
        // Both calls must agree: a locale that is not supported gets a null task, not a task that
        // fails later.
        EXPECT_EQ(recognizer.recognitionTask(QString::fromUtf8(entry.locale), {}) != nullptr, entry.supported);
    }
}

TEST(PocketSphinxRecognizer, AMissingModelEndsEachTaskWithAnError)
{
    platform::PocketSphinxRecognizer recognizer(testsupport::makeTemporaryFolder("no-model"));
    // Waiting on the semaphore runs no event loop, so the answer must not depend on this thread's
    // one. Its release also makes the write to the result visible here.
    QSemaphore answered;
    platform::SpeechRecognitionResult result;
    auto task = recognizer.recognitionTask(QStringLiteral("en"), [&](const platform::SpeechRecognitionResult &r) {
        result = r;
        answered.release();
    });
    ASSERT_TRUE(answered.tryAcquire(1, 10000));
    EXPECT_TRUE(result.isFinal);
    EXPECT_TRUE(result.error.contains(QStringLiteral("the speech model is missing")));
    // Audio and its end sent after the error must not bring a second callback, so the last wait is
    // expected to time out.
    task->appendAudio(QByteArray(3200, '\0'));
    task->endAudio();
    EXPECT_FALSE(answered.tryAcquire(1, 200)) << "one answer only";
}

} // namespace
