/*
 * Drives the parser's process-wide instance together with the shared session, key dispatch, voice
 * service and overlay, where other tests use fakes. Reports go in at the parser and the effects
 * are read from those shared objects. They outlive a single test, so the tests put back the mouse
 * record, the audio callback and the network status before they end.
 */
#include "app/prefs/LanguageManger.h"
#include "device/keys/MKeyManager.h"
#include "device/keys/PressEventManager.h"
#include "tests/device/protocol/ReportParserTest.h"
#include "tests/device/protocol/SbcSineFixtures.h"
#include "voice/panels/RVSpeechViewShow.h"
#include "voice/session/AudioMonitorServiceManger.h"

#include <QLabel>

namespace
{

using testsupport::kSbcFramePcm;
using testsupport::reportFixture;
using testsupport::SbcFixtureCodec;

TEST(ReportParserSharedInstance, StartsWithoutLinksOrListeners)
{
    auto &parser = ConnectionDataManager::sharedConnectionDataManager();
    EXPECT_EQ(&parser, &ConnectionDataManager::sharedConnectionDataManager());
    EXPECT_TRUE(parser.getManufacturer().isEmpty());
    EXPECT_FALSE(parser.isTessik());

    // Nothing has registered for keys or audio in this test, so these two reports only have to
    // pass without trouble; the checks below rest on the third.
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_press")), false);
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("audio_sbc_usb")), false);
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("info_model_265")), false);
    const auto mouse = RVUserInfoData::sharedRVUserInfoData().mouseInfoItem();
    EXPECT_EQ(mouse->sn, "tovu120056789abc");
    EXPECT_EQ(mouse->deviceNum, 3) << "no manufacturer string: the old layout";
    EXPECT_EQ(mouse->devieType, 0) << "no open USB device: no audio-input check";
    // Drops the record so that a later test in the same process does not start with this mouse.
    RVUserInfoData::sharedRVUserInfoData().setMouseInfoItem(nullptr);
}

TEST(ReportParserSharedInstance, DecodesAudioWithTheSharedCodec)
{
    auto &parser = ConnectionDataManager::sharedConnectionDataManager();
    QList<QByteArray> received;
    parser.pcmAudioCallBack([&](const QByteArray &pcm, bool) { received << pcm; });
    const QList<QByteArray> frames = testsupport::sineFrames(SbcFixtureCodec::SbcLoudness, 2);
    parser.beginProcessingTheConnectionData(frames.join(), true);
    // The callback holds a reference to the local list, so it is removed before that list goes out
    // of scope.
    parser.pcmAudioCallBack({});

    ASSERT_EQ(received.size(), 1);
    // Two frames joined in one report arrive as one callback of 2 * 256 = 512 bytes.
    EXPECT_EQ(received.first().size(), 2 * kSbcFramePcm) << "no USB or Bluetooth LE link yet: SBC";
}

TEST(ReportParserSharedInstance, HandsKeyReportsToTheSharedKeyDispatch)
{
    // Later than any start an earlier test made on the real clock.
    testsupport::ManualScheduler scheduler(QDateTime::currentDateTime().addDays(1));
    testsupport::ScopedScheduler scoped(scheduler);
    RVUserInfoData &session = RVUserInfoData::sharedRVUserInfoData();
    auto &parser = ConnectionDataManager::sharedConnectionDataManager();
    const PressEventManager &dispatch = PressEventManager::sharedPressEventManager();
    const RVSpeechViewShow &overlay = RVSpeechViewShow::sharedRVSpeechViewShow();

    session.setNetStatus(0);
    // A release with no press before it in this test still updates the press type and the link.
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_release")), true);
    EXPECT_EQ(dispatch.pressType(), 22);
    EXPECT_TRUE(dispatch.isBluetooth());
    // With network status 0 the press opens the overlay with the network error text.
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_press")), false);
    EXPECT_FALSE(dispatch.isBluetooth());
    EXPECT_TRUE(dispatch.hadStart());
    EXPECT_TRUE(overlay.isShowing());
    EXPECT_EQ(RVSpeechViewShow::sharedRVSpeechViewShow().tipTextView()->text(),
        LanguageManger::sharedLanguageManger().codeName(QStringLiteral("网络异常")));
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_release")), false);
    EXPECT_FALSE(dispatch.hadStart());
    // On this path the overlay is gone as soon as the key is released, with no clock step.
    EXPECT_FALSE(overlay.isShowing());

    // Status 2 lets the press through to the voice service, which then holds the long voice key
    // and type 21, and 22 after the release.
    session.setNetStatus(2);
    scheduler.advance(2000);
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_press")), false);
    const AudioMonitorServiceManger &voice = AudioMonitorServiceManger::sharedAudioMonitorServiceManger();
    EXPECT_EQ(voice.keyType(), MKeyManager::sharedMKeyManager().voiceKeyLong());
    EXPECT_EQ(voice.pressType(), 21);
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_release")), false);
    EXPECT_EQ(voice.pressType(), 22);
    // Here the overlay is checked only after the clock has moved on, unlike the error path above.
    scheduler.advance(500);
    EXPECT_FALSE(overlay.isShowing());
    session.setNetStatus(0);
}

} // namespace
