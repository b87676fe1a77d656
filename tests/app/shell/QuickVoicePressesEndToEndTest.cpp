#include "app/shell/ApplicationRoot.h"
#include "device/config/KeyFunctionNumber.h"
#include "device/config/MKeyManager.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeAudioInput.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/linux/PocketSphinxDecoder.h"
#include "platform/linux/PocketSphinxRecognizer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/engines/SpokenFixture.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using testsupport::processEventsUntil;
using testsupport::reportFixture;

// Utterances the offline recogniser takes well from espeak-ng's voice, each known by words
// that it always hears.
struct Utterance {
    QString words;
    QString heard;
};

const QList<Utterance> Utterances = {
    { QStringLiteral("i would like a cup of coffee"), QStringLiteral("would like") },
    { QStringLiteral("good morning"), QStringLiteral("morning") },
    { QStringLiteral("hello world"), QStringLiteral("world") },
};

// The application's objects with the offline recogniser; the rest of the desktop is fake,
// and the key dispatcher's clock is the test's. A mouse on USB, whose audio is the
// computer's input, holds its keys for voice search and typing in English, again and again.
class QuickVoicePresses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.speechRecognizer
            = std::make_unique<platform::PocketSphinxRecognizer>(platform::PocketSphinxDecoder::standardModelFolder());
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        root.emplace(platform,
            ApplicationRoot::Paths { folder + QStringLiteral("/UserDefaults.json"),
                folder + QStringLiteral("/database.sqlite"), ApplicationRoot::standardPaths().resources,
                folder + QStringLiteral("/Documents") });
        clock.emplace(scheduler);

        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->sn = QStringLiteral("tovu0a00b1c2d3");
        mouse->deviceNum = 7;
        mouse->deviceConnectionMode = 1;
        RVUserInfoData::sharedRVUserInfoData().setMouseInfoItem(mouse);
        RVUserInfoData::sharedRVUserInfoData().setNetStatus(0);
        // The model's configuration: a model without key defaults keeps no choice for the
        // voice key.
        DeviceConfigManger::sharedDeviceConfigManger().listFilesAndDirectoriesAt(
            ApplicationRoot::standardPaths().resources + QStringLiteral("/DeviceConfigs"));
        MKeyManager::sharedMKeyManager().setVoiceKeyLong(KeyFunction::VoiceSearch);
        LanguageManger::sharedLanguageManger().setAudioLanguage(QStringLiteral("en_us"));
        LanguageManger::sharedLanguageManger().setSearchEngine(QStringLiteral("https://www.baidu.com/s?wd="));

        const QString spoken = testsupport::makeTemporaryFolder(QStringLiteral("spoken"));
        for (const Utterance &utterance : Utterances) {
            QString error;
            speech << voicetest::spokenPcm(utterance.words, spoken, error);
            ASSERT_FALSE(speech.last().isEmpty()) << qPrintable(error);
        }
    }

    void TearDown() override
    {
        clock.reset();
        root.reset();
    }

    static ConnectionDataManager &parser() { return ConnectionDataManager::sharedConnectionDataManager(); }
    platform::FakeAudioInput &audioInput() { return static_cast<platform::FakeAudioInput &>(*platform.audioInput); }
    platform::FakeWorkspace &workspace() { return static_cast<platform::FakeWorkspace &>(*platform.workspace); }
    platform::FakePasteboard &pasteboard() { return static_cast<platform::FakePasteboard &>(*platform.pasteboard); }

    // A key ("voice", "ai") held while the utterance is spoken, then let go.
    void hold(const QString &key, int utterance)
    {
        parser().beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_%1_press").arg(key)), true);
        ASSERT_TRUE(processEventsUntil([&] { return audioInput().deliver(speech.at(utterance)); }));
        // 16 kHz of 16-bit samples: 32 bytes a millisecond.
        scheduler.advance(speech.at(utterance).size() / 32);
        parser().beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_%1_release").arg(key)), true);
    }

    // The voice key held and let go; the next press comes after the gap, in which the main
    // thread has its turn.
    void speakThenWait(int utterance, qint64 gapMs)
    {
        hold(QStringLiteral("voice"), utterance);
        scheduler.advance(gapMs);
        QCoreApplication::processEvents();
    }

    // The words of each search opened, in order, once there are as many as expected.
    QStringList searches(qsizetype expected)
    {
        EXPECT_TRUE(processEventsUntil([&] { return workspace().openedUrls.size() >= expected; }, 45000))
            << workspace().openedUrls.size();
        QStringList words;
        for (const QUrl &url : std::as_const(workspace().openedUrls))
            words << QUrlQuery(url).queryItemValue(QStringLiteral("wd"), QUrl::FullyDecoded);
        workspace().openedUrls.clear();
        return words;
    }

    static void expectHeard(const QStringList &searched, const QList<int> &utterances)
    {
        ASSERT_EQ(searched.size(), utterances.size()) << qPrintable(searched.join(QLatin1Char('|')));
        for (qsizetype index = 0; index < searched.size(); ++index)
            EXPECT_TRUE(searched[index].contains(Utterances[utterances[index]].heard))
                << index << ": " << qPrintable(searched.join(QLatin1Char('|')));
    }

    platform::Services platform = platform::makeFakeServices();
    std::optional<ApplicationRoot> root;
    testsupport::ManualScheduler scheduler;
    std::optional<testsupport::ScopedScheduler> clock;
    QList<QByteArray> speech;
};

TEST_F(QuickVoicePresses, EachUtteranceIsSearchedOnceAndInOrder)
{
    // Two presses 0.4 s apart.
    speakThenWait(0, 400);
    speakThenWait(1, 3000);
    expectHeard(searches(2), { 0, 1 });

    // Four presses at gaps of 0.4, 1.5 and 0.2 s.
    speakThenWait(0, 400);
    speakThenWait(1, 1500);
    speakThenWait(0, 200);
    speakThenWait(1, 3000);
    expectHeard(searches(4), { 0, 1, 0, 1 });
}

// The AI key searches and the voice key types. The voice key is held 0.15 s after the AI key
// was let go, before the recognition of the search phrase has ended (the main thread has
// had no turn in between): the phrase is still searched and the voice key's words typed,
// each once.
TEST_F(QuickVoicePresses, TheNextKeyHeldBeforeAnUtterancesRecognitionEndedLeavesItsRouteAlone)
{
    RVUserInfoData::sharedRVUserInfoData().mouseInfoItem()->deviceNum = 2287;
    MKeyManager::sharedMKeyManager().setAiKeyLong(KeyFunction::VoiceSearch);
    MKeyManager::sharedMKeyManager().setVoiceKeyLong(KeyFunction::VoiceTyping);

    hold(QStringLiteral("ai"), 0);
    scheduler.advance(150);
    hold(QStringLiteral("voice"), 2);

    expectHeard(searches(1), { 0 });
    ASSERT_TRUE(processEventsUntil([&] { return !pasteboard().writes.isEmpty(); }, 45000));
    EXPECT_EQ(pasteboard().writes.size(), 1) << qPrintable(pasteboard().writes.join(QLatin1Char('|')));
    EXPECT_TRUE(pasteboard().writes.first().contains(Utterances[2].heard)) << qPrintable(pasteboard().writes.first());
    EXPECT_TRUE(workspace().openedUrls.isEmpty()) << "searched again";
}

} // namespace
