/*
 * Fills a model's default settings from a JSON object, one lookup for each member; what a missing
 * or mistyped field turns into is decided by the JsonFields helpers.
 */
#include "device/config/SettingModel.h"

#include "base/util/JsonFields.h"

SettingModel SettingModel::fromJson(const QJsonObject &object)
{
    SettingModel setting;
    // Each key is spelled like its member, but the two are not tied: renaming a member must leave
    // the key text alone.
    setting.asr_languageAndAccent = JsonFields::text(object, QStringLiteral("asr_languageAndAccent"));
    setting.asr_typingOutputMode = qint32(JsonFields::integer(object, QStringLiteral("asr_typingOutputMode")));
    setting.mKey_functionIndex = qint32(JsonFields::integer(object, QStringLiteral("mKey_functionIndex")));
    setting.search_engine = JsonFields::text(object, QStringLiteral("search_engine"));
    setting.mKey_searchEngine = JsonFields::text(object, QStringLiteral("mKey_searchEngine"));
    setting.getword_tranToLanguage = JsonFields::text(object, QStringLiteral("getword_tranToLanguage"));
    setting.snapshot_tranToLanguage = JsonFields::text(object, QStringLiteral("snapshot_tranToLanguage"));
    setting.translation_toLanguage = JsonFields::text(object, QStringLiteral("translation_toLanguage"));
    return setting;
}
