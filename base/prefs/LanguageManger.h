#pragma once

#include "base/prefs/DeviceSettingSource.h"
#include "base/prefs/InterfaceTextTables.h"
#include "base/storage/StoredValue.h"
#include "base/storage/UserDefaults.h"
#include "platform/SystemLocale.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The user's preferences: the languages of voice recognition, voice translation, selection
// translation and screen text recognition, how recognised text is output, the search
// engine, the interface language and region, and the launch-at-login switch. Each lives
// under its own key in the user defaults and is written through at once; where the user
// chose nothing, the language and search-engine preferences take the connected model's
// default. Some values are read from the defaults on every call, the others once, when the
// store is made. Beside them it holds the OCR access token and the server's list of
// interface languages (not stored), and translates Chinese texts and language names
// through the bundle's language tables. Main thread only.
class LanguageManger : public InterfaceTextTables
{
public:
    // Language lists of the bundle's "google_language" file.
    enum LanguageList : int {
        UiLanguages = 1,
        AsrLanguages = 2,
        TransToLanguage = 3,
        TransFromLanguage = 4,
    };

    static LanguageManger &sharedLanguageManger();

    // resourceFolder holds "google_language.json" and "ui_language.json".
    LanguageManger(UserDefaults &defaults, const DeviceSettingSource &config, const platform::SystemLocale &locale,
        const QString &resourceFolder);
    LanguageManger(const LanguageManger &) = delete;
    LanguageManger &operator=(const LanguageManger &) = delete;

    // The values kept in memory are read once, when the store is made; after the whole
    // store was emptied while the application runs, this reads them again.
    void readValuesKeptInMemory();

    // Stores the value and writes the defaults at once; an invalid value removes the key.
    void userDefaultSave(const QString &key, const QVariant &value);

    // Read on every call; a null text removes the stored choice, so the default applies again.
    QString audioLanguage() const;
    void setAudioLanguage(const QString &language);
    QString audioToLanguage() const;
    void setAudioToLanguage(const QString &language);
    QString tranFromLanguage() const;
    void setTranFromLanguage(const QString &language);
    QString tranToLanguage() const;
    void setTranToLanguage(const QString &language);
    QString orcToLanguage() const;
    void setOrcToLanguage(const QString &language);
    QString searchEngine() const;
    void setSearchEngine(const QString &engine);
    QString uiLanguageCode() const;
    void setUiLanguageCode(const QString &code);
    bool typingeEnter() const;
    void setTypingeEnter(bool enter);

    // Read when the store is made, then kept in memory and updated by the setters.
    // A null orcFromLanguage stays null for the rest of the run.
    QString orcFromLanguage() const { return m_orcFromLanguage; }
    void setOrcFromLanguage(const QString &language);
    bool transOpen() const { return m_transOpen; }
    void setTransOpen(bool open);
    bool bootUpSwitch() const { return m_bootUpSwitch; }
    void setBootUpSwitch(bool on);
    bool enablePtt() const { return m_enablePtt; }
    void setEnablePtt(bool enable);
    bool enableOpenUrl() const { return m_enableOpenUrl; }
    void setEnableOpenUrl(bool enable);
    bool dialogMode() const { return m_dialogMode; }
    void setDialogMode(bool dialog);
    // 1: the application posts the paste keystroke; anything else: the mouse types it.
    qint32 outMode() const { return m_outMode; }
    void setOutMode(qint32 mode);
    quint64 uiLanguageIndex() const { return m_uiLanguageIndex; }
    void setUiLanguageIndex(quint64 index);
    quint64 regionIndex() const { return m_regionIndex; }
    void setRegionIndex(quint64 index);

    // Not stored. The token is null until the token request succeeds.
    QString accessToken() const { return m_accessToken; }
    void setAccessToken(const QString &token) { m_accessToken = token; }
    // The server's interface languages, each {"lang": code, "langName": display name}.
    const QVariantList &uiLanguageList() const { return m_uiLanguageList; }
    void setUiLanguageList(const QVariantList &list) { m_uiLanguageList = list; }

    // The bundle's "google_language" object, read anew on every call.
    QJsonObject getLocalLanguageData() const;
    // The {"text", "value"} entries of a list with the texts in the interface language;
    // entries whose text the interface-text table cannot name are left out.
    QJsonArray getLanguageDicListWith(int list) const;
    QStringList getLanguageNameList(int list) const;
    // The text of the last entry with this value, or "".
    QString getLanguageName(int list, const QString &language) const;
    // The value of the last entry with this text, or "".
    QString getLanguageValue(int list, const QString &name) const;
    QString getAsrLanguageName() const;
    QString getAsrToLanguageName() const;

    // The bundle's "ui_language" object, read on first use and kept.
    const QJsonObject &uiLanguageParams() const;
    // The Chinese source texts, and the texts of the interface language.
    QJsonObject chianLanguages() const override;
    QJsonObject appLanguages() const override;
    // A Chinese text or language name in the interface language; the text itself when
    // the tables do not know it.
    QString getTransLanguage(const QString &chinese) const;
    QString codeName(const QString &chinese) const;
    // The bundle's string-table folder name of the interface language ("zh-Hans", ...).
    QString readUILanguageCode() const;
    // The web pages' code of the interface language ("zh", "cht", ...).
    QString readWebLanguageCode() const;

    // 0: the platform speech engine; 1: iFlytek dictation.
    qint64 getASRLanguageType() const;

private:
    std::optional<QString> chineseTextKey(const QString &chinese) const;
    QJsonArray languageList(int list) const;
    QJsonObject readJsonResource(const QString &name) const;

    UserDefaults &m_defaults;
    QString m_resourceFolder;

    // Each preference under its key, with what it reads as while the user chose none.
    StoredValue<QString> m_storedAudioLanguage;
    StoredValue<QString> m_storedAudioToLanguage;
    StoredValue<QString> m_storedTranFromLanguage;
    StoredValue<QString> m_storedTranToLanguage;
    StoredValue<QString> m_storedOrcFromLanguage;
    StoredValue<QString> m_storedOrcToLanguage;
    StoredValue<QString> m_storedSearchEngine;
    StoredValue<QString> m_storedUiLanguageCode;
    StoredValue<bool> m_storedTypingeEnter;
    StoredValue<bool> m_storedTransOpen;
    StoredValue<bool> m_storedBootUpSwitch;
    StoredValue<bool> m_storedEnablePtt;
    StoredValue<bool> m_storedEnableOpenUrl;
    StoredValue<bool> m_storedDialogMode;
    StoredValue<qint32> m_storedOutMode;
    StoredValue<quint64> m_storedUiLanguageIndex;
    StoredValue<quint64> m_storedRegionIndex;

    // The values read once, when the store is made.
    QString m_orcFromLanguage;
    bool m_transOpen;
    bool m_bootUpSwitch;
    bool m_enablePtt;
    bool m_enableOpenUrl;
    bool m_dialogMode;
    qint32 m_outMode;
    quint64 m_uiLanguageIndex;
    quint64 m_regionIndex;

    QString m_accessToken;
    QVariantList m_uiLanguageList;
    mutable std::optional<QJsonObject> m_uiLanguageParams;
    mutable QSet<QString> m_reportedResources;
};
