#include "tests/device/protocol/ReportParserTest.h"
#include "tests/device/protocol/SbcSineFixtures.h"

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

    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_press")), false);
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("audio_sbc_usb")), false);
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("info_model_265")), false);
    const auto mouse = RVUserInfoData::sharedRVUserInfoData().mouseInfoItem();
    EXPECT_EQ(mouse->sn, "tovu120056789abc");
    EXPECT_EQ(mouse->deviceNum, 3) << "no manufacturer string: the old layout";
    EXPECT_EQ(mouse->devieType, 0) << "no open USB device: no audio-input check";
    RVUserInfoData::sharedRVUserInfoData().setMouseInfoItem(nullptr);
}

TEST(ReportParserSharedInstance, DecodesAudioWithTheSharedCodec)
{
    auto &parser = ConnectionDataManager::sharedConnectionDataManager();
    QList<QByteArray> received;
    parser.pcmAudioCallBack([&](const QByteArray &pcm, bool) { received << pcm; });
    const QList<QByteArray> frames = testsupport::sineFrames(SbcFixtureCodec::SbcLoudness, 2);
    parser.beginProcessingTheConnectionData(frames.join(), true);
    parser.pcmAudioCallBack({});

    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().size(), 2 * kSbcFramePcm) << "no USB or Bluetooth LE link yet: SBC";
}

} // namespace
