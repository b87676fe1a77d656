/*
 * Turns literal JSON into a CloudDeviceModel and checks the typed fields that come out. The first
 * test gives many values in a type other than the field's own, to pin down how they are converted.
 * The second pins down how a key that was left out differs from one given with an empty value.
 */
#include "device/config/CloudDeviceModel.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace
{

// Text that does not parse yields an empty object, so a typing error in a literal shows up as
// missing fields and not as a parse error.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(CloudDeviceModel, ReadsEveryPartAndListByName)
{
    const CloudDeviceModel model = CloudDeviceModel::fromJson(parse(R"({
        "uiSetting": {"productDesc1": "desc", "customMenu": ["my_device", 7], "userManual": "https://m.invalid",
                      "hasGuidePage": true, "deviceImages": "https://img.invalid/p.zip", "mKeyGoogleEngine": 1},
        "userSetting": {"asr_languageAndAccent": "", "mKeyLong_function": 16, "search_engine": "https://s.invalid/?q=",
                        "translation_dialogMode": true, "getword_tranToLanguage": null},
        "driverSetting": {"titleTextColor": "#112233", "backgroundColor": "", "mKeyShortClick": true,
                          "displayName": "Cloud One", "showHiddenTab": 0, "searchEngineFilter": ["baidu", 2],
                          "titleText": "Title"},
        "others": [{"action": "open", "key": "k", "url": "https://o.invalid", "mark": "m"}, "skipped"],
        "uiPages": [{"name": "m_key", "short_default": 9, "long_default": "7", "short_functions": "9,11",
                     "long_functions": "7,8"}],
        "deviceTabs": [{"tabId": "1", "tabName": "ai_H5", "hidden": 1, "mark": ["TypingEnter"]}],
        "identification": [{"vid": "0xABC8", "pid": "0xCA10", "model": 7, "rawdata": true}]
    })"));

    EXPECT_EQ(model.uiSetting.productDesc1, "desc");
    // The number in the list is turned into text and keeps its place: ["my_device", 7] becomes
    // "my_device", "7".
    EXPECT_EQ(model.uiSetting.customMenu, (QStringList { "my_device", "7" }));
    EXPECT_EQ(model.uiSetting.userManual, "https://m.invalid");
    // The field holds text, and JSON true becomes "1" in it, not "true"; the number 1 given for
    // mKeyGoogleEngine goes the other way and reads as true.
    EXPECT_EQ(model.uiSetting.hasGuidePage, "1");
    EXPECT_EQ(model.uiSetting.deviceImages, "https://img.invalid/p.zip");
    EXPECT_TRUE(model.uiSetting.mKeyGoogleEngine);

    // An optional without a value would not equal QString(), so this passes only when the field is
    // set and its text is empty.
    EXPECT_EQ(model.userSetting.asr_languageAndAccent, QString()) << "a given empty default stays given";
    EXPECT_EQ(model.userSetting.mKeyLong_function, QStringLiteral("16"));
    EXPECT_EQ(model.userSetting.search_engine, QStringLiteral("https://s.invalid/?q="));
    EXPECT_EQ(model.userSetting.getword_tranToLanguage, std::nullopt) << "null counts as left out";
    EXPECT_EQ(model.userSetting.mKeyShort_function, std::nullopt);
    EXPECT_TRUE(model.userSetting.translation_dialogMode);

    EXPECT_EQ(model.driverSetting.titleTextColor, "#112233");
    // Given as "", so it is set but empty, unlike the same field in the next test, which has no
    // value at all.
    EXPECT_EQ(model.driverSetting.backgroundColor, QString());
    EXPECT_TRUE(model.driverSetting.mKeyShortClick);
    EXPECT_FALSE(model.driverSetting.showHiddenTab);
    EXPECT_EQ(model.driverSetting.displayName, "Cloud One");
    EXPECT_EQ(model.driverSetting.searchEngineFilter.size(), 2);
    EXPECT_EQ(model.driverSetting.titleText, "Title");

    // The input list has two entries; the plain string "skipped" is no object and is dropped
    // without disturbing the one before it.
    ASSERT_EQ(model.others.size(), 1);
    EXPECT_EQ(model.others[0].action, "open");
    EXPECT_EQ(model.others[0].url, "https://o.invalid");
    ASSERT_EQ(model.uiPages.size(), 1);
    EXPECT_EQ(model.uiPages[0].name, "m_key");
    // Given as the number 9, while long_default in the same entry is given as text; numbers are
    // accepted where text is held.
    EXPECT_EQ(model.uiPages[0].short_default, "9");
    EXPECT_EQ(model.uiPages[0].long_functions, "7,8");
    ASSERT_TRUE(model.deviceTabs.has_value());
    ASSERT_EQ(model.deviceTabs->size(), 1);
    EXPECT_EQ(model.deviceTabs->at(0).hidden, "1");
    EXPECT_EQ(model.deviceTabs->at(0).mark, (QStringList { "TypingEnter" }));
    ASSERT_EQ(model.identification.size(), 1);
    EXPECT_EQ(model.identification[0].model, "7");
    EXPECT_TRUE(model.identification[0].rawdata);
}

TEST(CloudDeviceModel, LeftOutPartsAndListsStayApartFromEmptyOnes)
{
    // A part of the wrong type reads as if it had been left out, and the parts that are really
    // absent still yield a usable model.
    const CloudDeviceModel bare = CloudDeviceModel::fromJson(parse(R"({"uiSetting": "not an object"})"));
    EXPECT_EQ(bare.uiSetting.customMenu, std::nullopt);
    EXPECT_EQ(bare.driverSetting.backgroundColor, std::nullopt);
    EXPECT_EQ(bare.userSetting.asr_languageAndAccent, std::nullopt);
    EXPECT_FALSE(bare.deviceTabs.has_value());
    // This list and identification are plain lists, so for them a missing key and an empty one
    // look the same.
    EXPECT_TRUE(bare.others.isEmpty());
    EXPECT_TRUE(bare.identification.isEmpty());

    const CloudDeviceModel empty
        = CloudDeviceModel::fromJson(parse(R"({"uiSetting": {"customMenu": []}, "deviceTabs": []})"));
    // The key was given, so the optional has a value even though the list in it is empty; a reader
    // can tell "show none" from "nothing said".
    ASSERT_TRUE(empty.uiSetting.customMenu.has_value());
    EXPECT_TRUE(empty.uiSetting.customMenu->isEmpty());
    ASSERT_TRUE(empty.deviceTabs.has_value());
    EXPECT_TRUE(empty.deviceTabs->isEmpty());
}

} // namespace
