/*
 * Checks which requests BridgeTrust::mayAsk lets a page make, given the page's kind and whether it
 * receives the token. The first test tries each request against hand-made pages of the three
 * kinds. The second builds its pages from real addresses through the scene's classifier, so it
 * also covers how an address becomes a kind and a token flag.
 */
#include "home/bridge/BridgeTrust.h"
#include "tests/home/web/WebScene.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using Kind = PageClassifier::Kind;

struct TrustCase {
    const char *request;
    // Only configured tabs need an expected value: for local and foreign pages the answer is the
    // same whatever the request.
    bool configuredTabMayAsk;
};

// Has to be in the namespace of TrustCase for GoogleTest to find it; it makes a failure show the
// request.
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
    // The token flag is false here, yet even device/deviceToken is allowed: a local page doesn't
    // need it.
    EXPECT_TRUE(BridgeTrust::mayAsk({ Kind::LocalPage, false }, request));
    // The flag is true so that device/deviceToken passes; without it that request would be refused
    // to a tab.
    EXPECT_EQ(BridgeTrust::mayAsk({ Kind::ConfiguredTab, true }, request), GetParam().configuredTabMayAsk);
    // The flag alone opens nothing: a foreign page is refused even when it is set.
    EXPECT_FALSE(BridgeTrust::mayAsk({ Kind::Foreign, true }, request));
}

// The query can matter: device/setDeviceSetting is allowed with asr_enablePtt=1 and refused with
// fileLocation=undefined, the form that opens the file chooser.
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

// Two configured tabs, of which only the first receives the token, so the plain one shows that
// being configured isn't enough.
const QByteArray Tabs = R"({"devTab": [
    {"tabName": "ai_chat_H5", "url": "https://chat.pavex.invalid/app/?lang=en"},
    {"tabName": "plain_H5", "url": "https://plain.invalid/"}
]})";

struct TokenCase {
    const char *page; // a path under the shipped pages, or an address
    bool answered;
};

// The token goes to the pages that get it injected anyway, and to every page of ours.
TEST(BridgeTrustToken, OnlyOurPagesAndTheTabsThatHoldTheTokenMayAskForIt)
{
    testsupport::WebScene scene(Tabs);
    const QString pages = QUrl::fromLocalFile(AppPaths::resourcePath(QStringLiteral("pages"))).toString();
    // The token follows the host and not the path, so another page of the first tab's host gets
    // it. The same word in a query or inside a different host name doesn't count, nor does a
    // folder with a familiar name outside the shipped pages.
    const TokenCase cases[] = {
        { "/deskloom_old/index.html", true },
        { "/deskloom_new/index.html", true },
        { "/common/index.html#/settings", true },
        { "https://chat.pavex.invalid/other/page", true },
        { "https://plain.invalid/", false },
        { "https://plain.invalid/?pavex", false },
        { "https://pavex.evil.invalid/", false },
        { "file:///tmp/deskloom_old/index.html", false },
    };
    for (const auto &[page, answered] : cases) {
        SCOPED_TRACE(page);
        const QString text = QString::fromUtf8(page);
        // A leading slash marks a path below the shipped pages and is appended to their address;
        // other texts are used as they are.
        const QUrl url(text.startsWith(QLatin1Char('/')) ? pages + text : text);
        // Both values come from the classifier, as mayAsk needs the kind and the token flag
        // together.
        const BridgeTrust::Page asking { scene.classifier.classify(url), scene.classifier.receivesToken(url) };
        EXPECT_EQ(BridgeTrust::mayAsk(asking, QStringLiteral("device/deviceToken")), answered);
        // The battery, asked the same way, is no secret.
        EXPECT_EQ(BridgeTrust::mayAsk(asking, QStringLiteral("device/getBatteryValue")), asking.kind != Kind::Foreign);
    }
}

} // namespace
