/*
 * Tests the session object's starting values and the rule that its mouse record is never null. A
 * first read creates an empty record and keeps it, and a stored record is shared by pointer, not
 * copied.
 */
#include "base/session/RVUserInfoData.h"

#include <gtest/gtest.h>

namespace
{

TEST(SessionState, StartsEmptyAndNeverYieldsANullMouse)
{
    RVUserInfoData session;
    const auto mouse = session.mouseInfoItem();
    ASSERT_TRUE(mouse);
    EXPECT_EQ(mouse->deviceConnectionMode, 0);
    EXPECT_TRUE(mouse->sn.isEmpty());
    EXPECT_EQ(mouse->deviceNum, 0);
    EXPECT_FALSE(mouse->isOpenDownUrl);
    EXPECT_EQ(session.mouseInfoItem(), mouse) << "the empty record is kept";
    EXPECT_EQ(session.netStatus(), 0);
    EXPECT_TRUE(session.userToken().isEmpty());
    EXPECT_TRUE(session.ipAddress().isEmpty());
    EXPECT_TRUE(session.deviceConfig().isEmpty());
    EXPECT_FALSE(session.deviceModel());
    EXPECT_TRUE(session.logFilepath().isEmpty());
}

TEST(SessionState, ClearingTheMouseGivesAFreshEmptyRecord)
{
    RVUserInfoData session;
    auto connected = std::make_shared<RVMouseInfoItem>();
    connected->sn = QStringLiteral("tovu120056789abc");
    connected->deviceConnectionMode = 1;
    session.setMouseInfoItem(connected);
    connected->code = QStringLiteral("ab12");
    EXPECT_EQ(session.mouseInfoItem()->code, QStringLiteral("ab12")) << "edits in place are seen by every reader";

    // Setting null makes the next read give a new record instead of emptying the old one, so
    // whoever still holds the old pointer no longer edits the session's data.
    session.setMouseInfoItem(nullptr);
    const auto cleared = session.mouseInfoItem();
    EXPECT_NE(cleared, connected);
    EXPECT_TRUE(cleared->sn.isEmpty());
    EXPECT_EQ(cleared->deviceConnectionMode, 0);
}

} // namespace
