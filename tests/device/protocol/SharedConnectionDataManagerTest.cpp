#include "tests/device/protocol/ReportParserTest.h"

namespace
{

using testsupport::reportFixture;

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

} // namespace
