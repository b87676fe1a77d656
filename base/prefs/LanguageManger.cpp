#include "base/prefs/LanguageManger.h"
#include "base/util/SharedInstance.h"

#include "base/prefs/NepLocalizedString.h"
#include "base/storage/AppPaths.h"
#include "platform/PlatformServices.h"

namespace
{

const QString AudioLanguageKey = QStringLiteral("audioLanguageIndexKey");
const QString AudioToLanguageKey = QStringLiteral("audioToLanguageIndexKey");
const QString TranFromLanguageKey = QStringLiteral("tranFromLanguageIndexKey");
const QString TranToLanguageKey = QStringLiteral("tranToLanguageIndexKey");
const QString OrcFromLanguageKey = QStringLiteral("orcFromLanguageIndexKey");
const QString OrcToLanguageKey = QStringLiteral("orcToLanguageIndexKey");
const QString SearchEngineKey = QStringLiteral("searchEngineIndexKey");
const QString TypingeEnterKey = QStringLiteral("typingeEnterIndexKey");
const QString TransOpenKey = QStringLiteral("transOpenIndexKey");
const QString BootUpSwitchKey = QStringLiteral("bootUpSwitchIndexKey");
const QString EnablePttKey = QStringLiteral("enablePttIndexKey");
const QString EnableOpenUrlKey = QStringLiteral("enableOpenUrlIndexKey");
const QString DialogModeKey = QStringLiteral("dialogModeIndexKey");
const QString OutModeKey = QStringLiteral("outModeIndexKey");
const QString UiLanguageIndexKey = QStringLiteral("uiLanguageIndexKey");
const QString RegionIndexKey = QStringLiteral("regionIndexxKey");
const QString UiLanguageCodeKey = QStringLiteral("uiLanguageCodeIndexKey");

const QString AutoLanguage = QStringLiteral("auto");

} // namespace

LanguageManger &LanguageManger::sharedLanguageManger()
{
    return SharedInstance<LanguageManger>::get();
}

LanguageManger::LanguageManger(UserDefaults &defaults, const DeviceSettingSource &config,
    const platform::SystemLocale &locale, const QString &resourceFolder)
    : m_defaults(defaults)
    , m_config(config)
    , m_locale(locale)
    , m_resourceFolder(resourceFolder)
{
    m_uiLanguageIndex = m_defaults.contains(UiLanguageIndexKey)
        ? static_cast<quint64>(m_defaults.integerForKey(UiLanguageIndexKey))
        : static_cast<quint64>(NepLocalizedString::nepLocalizedInt(m_locale.preferredLanguages()));
    if (m_defaults.contains(RegionIndexKey))
        m_regionIndex = static_cast<quint64>(m_defaults.integerForKey(RegionIndexKey));
    m_orcFromLanguage
        = m_defaults.contains(OrcFromLanguageKey) ? m_defaults.stringForKey(OrcFromLanguageKey) : AutoLanguage;
    if (m_defaults.contains(TransOpenKey))
        m_transOpen = m_defaults.boolForKey(TransOpenKey);
    if (m_defaults.contains(BootUpSwitchKey))
        m_bootUpSwitch = m_defaults.boolForKey(BootUpSwitchKey);
    if (m_defaults.contains(OutModeKey))
        m_outMode = static_cast<qint32>(m_defaults.integerForKey(OutModeKey));
    if (m_defaults.contains(EnablePttKey))
        m_enablePtt = m_defaults.boolForKey(EnablePttKey);
    if (m_defaults.contains(EnableOpenUrlKey))
        m_enableOpenUrl = m_defaults.boolForKey(EnableOpenUrlKey);
    if (m_defaults.contains(DialogModeKey))
        m_dialogMode = m_defaults.boolForKey(DialogModeKey);
}

void LanguageManger::userDefaultSave(const QString &key, const QVariant &value)
{
    m_defaults.setObject(value, key);
    m_defaults.synchronize();
}

void LanguageManger::storeText(const QString &key, const QString &text)
{
    userDefaultSave(key, text.isNull() ? QVariant() : QVariant(text));
}

QString LanguageManger::storedTextOrDeviceSetting(const QString &key, const QString &setting) const
{
    if (m_defaults.contains(key))
        return m_defaults.stringForKey(key);
    return m_config.getDeviceSetting(setting).toString();
}

QString LanguageManger::audioLanguage() const
{
    return storedTextOrDeviceSetting(AudioLanguageKey, QStringLiteral("asr_languageAndAccent"));
}

void LanguageManger::setAudioLanguage(const QString &language)
{
    storeText(AudioLanguageKey, language);
}

QString LanguageManger::audioToLanguage() const
{
    return storedTextOrDeviceSetting(AudioToLanguageKey, QStringLiteral("translation_toLanguage"));
}

void LanguageManger::setAudioToLanguage(const QString &language)
{
    storeText(AudioToLanguageKey, language);
}

QString LanguageManger::tranFromLanguage() const
{
    if (m_defaults.contains(TranFromLanguageKey))
        return m_defaults.stringForKey(TranFromLanguageKey);
    return getTransLanguage(QStringLiteral("自动"));
}

void LanguageManger::setTranFromLanguage(const QString &language)
{
    storeText(TranFromLanguageKey, language);
}

QString LanguageManger::tranToLanguage() const
{
    return storedTextOrDeviceSetting(TranToLanguageKey, QStringLiteral("getword_tranToLanguage"));
}

void LanguageManger::setTranToLanguage(const QString &language)
{
    storeText(TranToLanguageKey, language);
}

QString LanguageManger::orcToLanguage() const
{
    return storedTextOrDeviceSetting(OrcToLanguageKey, QStringLiteral("snapshot_tranToLanguage"));
}

void LanguageManger::setOrcToLanguage(const QString &language)
{
    storeText(OrcToLanguageKey, language);
}

QString LanguageManger::searchEngine() const
{
    return storedTextOrDeviceSetting(SearchEngineKey, QStringLiteral("search_engine"));
}

void LanguageManger::setSearchEngine(const QString &engine)
{
    storeText(SearchEngineKey, engine);
}

QString LanguageManger::uiLanguageCode() const
{
    if (m_defaults.contains(UiLanguageCodeKey))
        return m_defaults.stringForKey(UiLanguageCodeKey);
    return m_locale.preferredLanguages().value(0);
}

void LanguageManger::setUiLanguageCode(const QString &code)
{
    storeText(UiLanguageCodeKey, code);
}

bool LanguageManger::typingeEnter() const
{
    return m_defaults.boolForKey(TypingeEnterKey);
}

void LanguageManger::setTypingeEnter(bool enter)
{
    userDefaultSave(TypingeEnterKey, enter);
}

void LanguageManger::setOrcFromLanguage(const QString &language)
{
    m_orcFromLanguage = language;
    storeText(OrcFromLanguageKey, language);
}

void LanguageManger::setTransOpen(bool open)
{
    m_transOpen = open;
    userDefaultSave(TransOpenKey, open);
}

void LanguageManger::setBootUpSwitch(bool on)
{
    m_bootUpSwitch = on;
    userDefaultSave(BootUpSwitchKey, on);
}

void LanguageManger::setEnablePtt(bool enable)
{
    m_enablePtt = enable;
    userDefaultSave(EnablePttKey, enable);
}

void LanguageManger::setEnableOpenUrl(bool enable)
{
    m_enableOpenUrl = enable;
    userDefaultSave(EnableOpenUrlKey, enable);
}

void LanguageManger::setDialogMode(bool dialog)
{
    m_dialogMode = dialog;
    userDefaultSave(DialogModeKey, dialog);
}

void LanguageManger::setOutMode(qint32 mode)
{
    m_outMode = mode;
    userDefaultSave(OutModeKey, static_cast<qint64>(mode));
}

void LanguageManger::setUiLanguageIndex(quint64 index)
{
    m_uiLanguageIndex = index;
    userDefaultSave(UiLanguageIndexKey, static_cast<qint64>(index));
}

void LanguageManger::setRegionIndex(quint64 index)
{
    m_regionIndex = index;
    userDefaultSave(RegionIndexKey, static_cast<qint64>(index));
}
