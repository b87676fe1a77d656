/*
 * Feeds JSON text through parse() into LocalDeviceModel::fromJson and compares the fields of the
 * model it returns. The first test gives one full record whose values have mixed JSON types and
 * checks how they are converted to the type of each field. The second gives an empty object and
 * one full of wrong types, and expects the same empty model from both. The tests share no state.
 */
#include "device/config/LocalDeviceModel.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace
{

// Text that is not valid JSON gives a null document, whose object() is empty. A typing mistake in
// a test's literal therefore shows up as a model with empty fields, not as a parse error.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(LocalDeviceModel, ReadsEveryRecordByNameWithTheFieldRules)
{
    // Switches are given both as numbers and as a boolean: 1 and true must read as true, 0 as
    // false.
    const LocalDeviceModel model = LocalDeviceModel::fromJson(parse(R"({
        "showHiddenTab": 1, "mKeyShortClick": true, "mKeyGoogleEngine": 0,
        "device": "Morva One", "productDesc1": 2024, "brandImage": "brand.png", "titleImage": "title.png",
        "tabImage": "tab.png", "productImage": "device.png", "backgroundColor": "#FF8D1A",
        "typingBackColor": "FFF4E8", "customMenu": "my_device,mkey_set", "settingMenu": "settings",
        "titleText": "Morva AI", "titleTextColor": "FF8D1A", "hiddenMenu": "",
        "displayName": {"cn": "一号", "en": "One"},
        "setting": {"asr_languageAndAccent": "main", "asr_typingOutputMode": "1", "mKey_functionIndex": 3,
                    "search_engine": "https://search.invalid/?q=", "mKey_searchEngine": "search.invalid",
                    "getword_tranToLanguage": "en", "snapshot_tranToLanguage": "main",
                    "translation_toLanguage": "zh", "mKeyLong_function": 7},
        "devTab": [{"tabId": "", "tabName": "ai_H5", "hidden": 1, "edited": "0", "remark": "r",
                    "url": "https://pages.invalid/a", "mark": ["TypingEnter", 5], "encryptParam": "Pavex"},
                   "not a tab", {"tabName": "second"}],
        "KeyAction": [{"key": "voice_key", "action": "voice_typing", "url": "", "mark": "TypingEnter"}],
        "identification": [{"vid": "0xABC8", "pid": "0xCA10", "model": 7, "rawdata": 1, "name": "Pavex.usbAudio"}]
    })"));

    EXPECT_TRUE(model.showHiddenTab);
    EXPECT_TRUE(model.mKeyShortClick);
    EXPECT_FALSE(model.mKeyGoogleEngine);
    EXPECT_EQ(model.device, "Morva One");
    // The JSON number 2024 becomes the text "2024".
    EXPECT_EQ(model.productDesc1, "2024");
    EXPECT_EQ(model.brandImage, "brand.png");
    EXPECT_EQ(model.titleImage, "title.png");
    EXPECT_EQ(model.tabImage, "tab.png");
    EXPECT_EQ(model.productImage, "device.png");
    // Colours are kept as written, with or without the leading "#".
    EXPECT_EQ(model.backgroundColor, "#FF8D1A");
    EXPECT_EQ(model.typingBackColor, "FFF4E8");
    EXPECT_EQ(model.customMenu, "my_device,mkey_set");
    EXPECT_EQ(model.settingMenu, "settings");
    EXPECT_EQ(model.titleText, "Morva AI");
    EXPECT_EQ(model.titleTextColor, "FF8D1A");
    EXPECT_EQ(model.hiddenMenu, "");
    EXPECT_EQ(model.displayName.cn, "一号");
    EXPECT_EQ(model.displayName.en, "One");

    EXPECT_EQ(model.setting.asr_languageAndAccent, "main");
    // Conversion also goes the other way: the text "1" is read as the integer 1.
    EXPECT_EQ(model.setting.asr_typingOutputMode, 1);
    EXPECT_EQ(model.setting.mKey_functionIndex, 3);
    EXPECT_EQ(model.setting.search_engine, "https://search.invalid/?q=");
    EXPECT_EQ(model.setting.mKey_searchEngine, "search.invalid");
    EXPECT_EQ(model.setting.getword_tranToLanguage, "en");
    EXPECT_EQ(model.setting.snapshot_tranToLanguage, "main");
    EXPECT_EQ(model.setting.translation_toLanguage, "zh");

    // The array has three elements and the middle one is a string, so "second" moves from index 2
    // to index 1. The check is fatal because the lines below index the list.
    ASSERT_EQ(model.devTab.size(), 2) << "an element that is not an object is skipped";
    const DeviceTabModel &tab = model.devTab[0];
    EXPECT_EQ(tab.tabId, "");
    EXPECT_EQ(tab.tabName, "ai_H5");
    // In a tab this field is text, unlike the boolean showHiddenTab, so the number 1 becomes "1".
    EXPECT_EQ(tab.hidden, "1");
    EXPECT_EQ(tab.edited, "0");
    EXPECT_EQ(tab.remark, "r");
    EXPECT_EQ(tab.url, "https://pages.invalid/a");
    EXPECT_EQ(tab.mark, (QStringList { "TypingEnter", "5" }));
    EXPECT_EQ(tab.encryptParam, "Pavex");
    EXPECT_EQ(model.devTab[1].tabName, "second");
    EXPECT_TRUE(model.devTab[1].mark.isEmpty());

    ASSERT_EQ(model.KeyAction.size(), 1);
    EXPECT_EQ(model.KeyAction[0].key, "voice_key");
    EXPECT_EQ(model.KeyAction[0].action, "voice_typing");
    EXPECT_EQ(model.KeyAction[0].url, "");
    // Here mark is a single text, whereas a tab's mark is a list.
    EXPECT_EQ(model.KeyAction[0].mark, "TypingEnter");

    ASSERT_EQ(model.identification.size(), 1);
    EXPECT_EQ(model.identification[0].model, "7");
    EXPECT_TRUE(model.identification[0].rawdata);
}

TEST(LocalDeviceModel, AbsentOrMistypedKeysLeaveFieldsEmpty)
{
    // The second document puts text, an array or an object where another type belongs. Each check
    // prints the document, since both pass through the same lines.
    for (const char *json : { "{}", R"({"displayName": "One", "setting": [], "devTab": {}, "KeyAction": "x",
                                        "showHiddenTab": "yes", "device": {"en": "One"}})" }) {
        const LocalDeviceModel model = LocalDeviceModel::fromJson(parse(json));
        // The text "yes" does not count as true.
        EXPECT_FALSE(model.showHiddenTab) << json;
        EXPECT_TRUE(model.device.isEmpty()) << json;
        EXPECT_TRUE(model.displayName.en.isEmpty()) << json;
        EXPECT_TRUE(model.setting.asr_languageAndAccent.isEmpty()) << json;
        EXPECT_EQ(model.setting.asr_typingOutputMode, 0) << json;
        EXPECT_TRUE(model.devTab.isEmpty()) << json;
        EXPECT_TRUE(model.KeyAction.isEmpty()) << json;
        EXPECT_TRUE(model.identification.isEmpty()) << json;
    }
}

} // namespace
