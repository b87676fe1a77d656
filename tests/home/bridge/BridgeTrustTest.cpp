#include "home/bridge/BridgeTrust.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using Kind = PageClassifier::Kind;

struct TrustCase {
    const char *request;
    bool configuredTabMayAsk;
};

void PrintTo(const TrustCase &value, std::ostream *out)
{
    *out << value.request;
}

class BridgeTrustTest : public ::testing::TestWithParam<TrustCase>
{
};

TEST_P(BridgeTrustTest, LocalPagesAskAnythingConfiguredTabsNothingLocalOthersNothing)
{
    const QString request = QString::fromUtf8(GetParam().request);
    EXPECT_TRUE(BridgeTrust::mayAsk(Kind::LocalPage, request));
    EXPECT_EQ(BridgeTrust::mayAsk(Kind::ConfiguredTab, request), GetParam().configuredTabMayAsk);
    EXPECT_FALSE(BridgeTrust::mayAsk(Kind::Foreign, request));
}

INSTANTIATE_TEST_SUITE_P(Requests, BridgeTrustTest,
    ::testing::Values(TrustCase { "device/productInfo", true }, TrustCase { "device/deviceToken", true },
        TrustCase { "app/langList?type=asr", true }, TrustCase { "device/setDeviceSetting?asr_enablePtt=1", true },
        // A query value that names a local action does not make the request one.
        TrustCase { "device/getImage?names=app/sendEmail", true }, TrustCase { "app/sendEmail?content=hi", false },
        TrustCase { "app/exportLogs", false }, TrustCase { "operation/openPath", false },
        TrustCase { "operation/openDialog", false },
        TrustCase { "device/setDeviceSetting?fileLocation=undefined", false },
        TrustCase { "voiceSearch/addKeyWord?keyword=a&content=b", false },
        TrustCase { "voiceSearch/editKeyWord?id=1", false }, TrustCase { "voiceSearch/deleteKeyWord?id=1", false },
        TrustCase { "operation/setAiPageList?list=W10=", false }, TrustCase { "app/setAppSetting?lang=en", false },
        TrustCase { "app/setSystemAuthority?type=1", false }, TrustCase { "app/openMouseSettings", false },
        TrustCase { "app/appSetting", false }));

TEST(BridgeTrustFiles, OnlyPagesThatMayAskOfferFiles)
{
    EXPECT_TRUE(BridgeTrust::mayOfferFile(Kind::LocalPage));
    EXPECT_TRUE(BridgeTrust::mayOfferFile(Kind::ConfiguredTab));
    EXPECT_FALSE(BridgeTrust::mayOfferFile(Kind::Foreign));
}

} // namespace
