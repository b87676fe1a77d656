/*
 * Checks how a JSON object becomes an IdentificationModel: ids keep their text as written, the
 * number 262 becomes the text "262", and a rawdata of 1 counts as true.
 */
#include "device/config/IdentificationModel.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace
{

TEST(IdentificationModel, ReadsEveryFieldByName)
{
    const auto id = IdentificationModel::fromJson(QJsonDocument::fromJson(
        R"({"reportId":"1","vid":"0xABC8","pid":"ca10","model":262,"usagePage":"ff02","rawdata":1,"name":"Pavex.usbAudio"})")
                                                      .object());
    EXPECT_EQ(id.reportId, "1");
    EXPECT_EQ(id.vid, "0xABC8");
    EXPECT_EQ(id.pid, "ca10");
    EXPECT_EQ(id.model, "262");
    EXPECT_EQ(id.usagePage, "ff02");
    EXPECT_TRUE(id.rawdata);
    EXPECT_EQ(id.name, "Pavex.usbAudio");

    // Missing fields are no error: texts stay empty and the flag stays false.
    const auto empty = IdentificationModel::fromJson({});
    EXPECT_TRUE(empty.pid.isEmpty());
    EXPECT_FALSE(empty.rawdata);
}

} // namespace
