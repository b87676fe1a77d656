#pragma once

#include <QJsonObject>
#include <QString>

// A model's defaults for the user's settings.
struct SettingModel {
    QString asr_languageAndAccent; // recognition language code, or "main"
    qint32 asr_typingOutputMode = 0;
    qint32 mKey_functionIndex = 0;
    QString search_engine; // search address; the query is appended to it
    QString mKey_searchEngine;
    QString getword_tranToLanguage;
    QString snapshot_tranToLanguage;
    QString translation_toLanguage;

    static SettingModel fromJson(const QJsonObject &object);
};
