/*
 * Runs four supplied checks without stopping at a failure, so no network (1) together with missing
 * accessibility (9) logs both texts and answers 9.
 */
#include "home/bridge/OneKeyDetect.h"

#include "base/util/AppLog.h"

namespace OneKeyDetect
{

QJsonObject getOneKeyDetect(const Checks &checks)
{
    int code = 0;
    const auto fail = [&code](const char *text, int failureCode) {
        AppLog("%s", text);
        code = failureCode;
    };
    // Asked once, so that both comparisons judge the same status.
    const qint64 netStatus = checks.netStatus();
    if (netStatus == 0 || netStatus == -1)
        fail("无网络", 1);
    if (!checks.hasAudioInput())
        fail("无麦克风设备", 6);
    if (!checks.microphoneAuthorised())
        fail("无麦克风访问权限", 7);
    if (!checks.accessibilityTrusted())
        fail("辅助功能权限未开启", 9);
    return {
        { QStringLiteral("desc"), QString() },
        { QStringLiteral("deviceCode"), 0 },
        { QStringLiteral("deviceError"), code },
    };
}

} // namespace OneKeyDetect
