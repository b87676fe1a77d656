#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A cloud configuration's defaults for the user's settings. Each default is either given
// or left out, and a left-out one falls back to the application's own default.
struct UserSettingModel {
    std::optional<QString> aiKeyShort_function;
    std::optional<QString> aiKeyLong_function;
    std::optional<QString> asr_languageAndAccent; // recognition language code, or "main"
    std::optional<QString> getword_tranToLanguage; // selection translation target
    std::optional<QString> mKeyLong_function;
    std::optional<QString> mKeyShort_function;
    std::optional<QString> search_engine; // search address; the query is appended to it
    std::optional<QString> snapshot_tranToLanguage; // screen text translation target
    std::optional<QString> trKeyLong_function;
    std::optional<QString> trKeyShort_function;
    bool translation_dialogMode = false;
    std::optional<QString> translation_toLanguage; // voice translation target
    std::optional<QString> voiceKeyLong_function;
    std::optional<QString> voiceKeyShort_function;

    static UserSettingModel fromJson(const QJsonObject &object);
};
