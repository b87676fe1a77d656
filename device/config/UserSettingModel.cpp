/*
 * Reads the defaults that a cloud configuration gives for the user's settings. The texts go
 * through optionalText, whose optional result lets a caller tell a default that was left out from
 * one that was given.
 */
#include "device/config/UserSettingModel.h"

#include "base/util/JsonFields.h"

UserSettingModel UserSettingModel::fromJson(const QJsonObject &object)
{
    using JsonFields::optionalText;
    UserSettingModel user;
    user.aiKeyShort_function = optionalText(object, QStringLiteral("aiKeyShort_function"));
    user.aiKeyLong_function = optionalText(object, QStringLiteral("aiKeyLong_function"));
    user.asr_languageAndAccent = optionalText(object, QStringLiteral("asr_languageAndAccent"));
    user.getword_tranToLanguage = optionalText(object, QStringLiteral("getword_tranToLanguage"));
    user.mKeyLong_function = optionalText(object, QStringLiteral("mKeyLong_function"));
    user.mKeyShort_function = optionalText(object, QStringLiteral("mKeyShort_function"));
    user.search_engine = optionalText(object, QStringLiteral("search_engine"));
    user.snapshot_tranToLanguage = optionalText(object, QStringLiteral("snapshot_tranToLanguage"));
    user.trKeyLong_function = optionalText(object, QStringLiteral("trKeyLong_function"));
    user.trKeyShort_function = optionalText(object, QStringLiteral("trKeyShort_function"));
    // The one member without an absent state: a configuration that leaves it out cannot be told
    // apart from one that gives the same value as the helper's fallback.
    user.translation_dialogMode = JsonFields::flag(object, QStringLiteral("translation_dialogMode"));
    user.translation_toLanguage = optionalText(object, QStringLiteral("translation_toLanguage"));
    user.voiceKeyLong_function = optionalText(object, QStringLiteral("voiceKeyLong_function"));
    user.voiceKeyShort_function = optionalText(object, QStringLiteral("voiceKeyShort_function"));
    return user;
}
