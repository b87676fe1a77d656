/*
 * Keeps the preferences in the user defaults, with one StoredValue per key that also knows what to
 * read while nothing is stored. The constructor binds keys to defaults, some of them closures over
 * the device configuration or the system locale, and then fills the copies kept in memory. From
 * then on a preference follows one of two paths: its getter asks the store on each call, or its
 * getter returns the copy and its setter updates copy and store together. Text setters share one
 * rule for null, which removes the stored choice.
 */
#include "base/prefs/LanguageManger.h"
#include "base/util/SharedInstance.h"

#include "base/prefs/NepLocalizedString.h"
#include "base/storage/AppPaths.h"
#include "platform/PlatformServices.h"

namespace
{

// These texts are the keys in the user defaults. Altering one, even the spelling of
// "regionIndexxKey", cuts the link to the choice already stored and brings the default back.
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

// The connected model's default for a setting, asked when the user chose none.
StoredValue<QString>::Fallback deviceSetting(const DeviceSettingSource &config, const QString &setting)
{
    // The name is captured by value because the closure outlives this call; the source is captured
    // by reference and must outlive the closure.
    return [&config, setting] { return config.getDeviceSetting(setting).toString(); };
}

// A null text forgets the choice, so the default applies again.
void storeTextOrForget(StoredValue<QString> &stored, const QString &text)
{
    // The test is for null, not for empty: an empty but non-null text is stored as a choice.
    if (text.isNull())
        stored.remove();
    else
        stored.set(text);
}

} // namespace

LanguageManger &LanguageManger::sharedLanguageManger()
{
    return SharedInstance<LanguageManger>::get();
}

// The defaults refer to config and locale, so both must outlive this object. The one for
// tranFromLanguage calls getTransLanguage, which needs m_storedUiLanguageCode, a member
// initialised later; it must not run before construction has passed that point. If the system
// names no preferred language, value(0) yields an empty code instead of reading out of range.
LanguageManger::LanguageManger(UserDefaults &defaults, const DeviceSettingSource &config,
    const platform::SystemLocale &locale, const QString &resourceFolder)
    : m_defaults(defaults)
    , m_resourceFolder(resourceFolder)
    , m_storedAudioLanguage(defaults, AudioLanguageKey, deviceSetting(config, QStringLiteral("asr_languageAndAccent")))
    , m_storedAudioToLanguage(
          defaults, AudioToLanguageKey, deviceSetting(config, QStringLiteral("translation_toLanguage")))
    , m_storedTranFromLanguage(
          defaults, TranFromLanguageKey, [this] { return getTransLanguage(QStringLiteral("自动")); })
    , m_storedTranToLanguage(
          defaults, TranToLanguageKey, deviceSetting(config, QStringLiteral("getword_tranToLanguage")))
    , m_storedOrcFromLanguage(defaults, OrcFromLanguageKey, AutoLanguage)
    , m_storedOrcToLanguage(
          defaults, OrcToLanguageKey, deviceSetting(config, QStringLiteral("snapshot_tranToLanguage")))
    , m_storedSearchEngine(defaults, SearchEngineKey, deviceSetting(config, QStringLiteral("search_engine")))
    , m_storedUiLanguageCode(defaults, UiLanguageCodeKey, [&locale] { return locale.preferredLanguages().value(0); })
    , m_storedTypingeEnter(defaults, TypingeEnterKey, false)
    , m_storedTransOpen(defaults, TransOpenKey, false)
    , m_storedBootUpSwitch(defaults, BootUpSwitchKey, false)
    , m_storedEnablePtt(defaults, EnablePttKey, true)
    , m_storedEnableOpenUrl(defaults, EnableOpenUrlKey, true)
    , m_storedDialogMode(defaults, DialogModeKey, false)
    , m_storedOutMode(defaults, OutModeKey, 0)
    , m_storedUiLanguageIndex(defaults, UiLanguageIndexKey,
          [&locale] { return static_cast<quint64>(NepLocalizedString::nepLocalizedInt(locale.preferredLanguages())); })
    , m_storedRegionIndex(defaults, RegionIndexKey, 1)
{
    // Has to follow the initialiser list: it reads the StoredValue members, and the bool and
    // integer copies have no value until it runs.
    readValuesKeptInMemory();
}

// A preference that gets a copy in memory must be added here too, or its getter returns an unset
// value until the setter is called.
void LanguageManger::readValuesKeptInMemory()
{
    m_uiLanguageIndex = m_storedUiLanguageIndex.get();
    m_regionIndex = m_storedRegionIndex.get();
    m_orcFromLanguage = m_storedOrcFromLanguage.get();
    m_transOpen = m_storedTransOpen.get();
    m_bootUpSwitch = m_storedBootUpSwitch.get();
    m_outMode = m_storedOutMode.get();
    m_enablePtt = m_storedEnablePtt.get();
    m_enableOpenUrl = m_storedEnableOpenUrl.get();
    m_dialogMode = m_storedDialogMode.get();
}

// This bypasses the copies in memory. Saving under "transOpenIndexKey", for example, leaves
// transOpen() unchanged until setTransOpen or readValuesKeptInMemory runs.
void LanguageManger::userDefaultSave(const QString &key, const QVariant &value)
{
    StoredValue<QVariant>(m_defaults, key).set(value);
}

QString LanguageManger::audioLanguage() const
{
    return m_storedAudioLanguage.get();
}

// The next getAsrLanguageName and getASRLanguageType calls follow the new language, since both ask
// audioLanguage.
void LanguageManger::setAudioLanguage(const QString &language)
{
    storeTextOrForget(m_storedAudioLanguage, language);
}

QString LanguageManger::audioToLanguage() const
{
    return m_storedAudioToLanguage.get();
}

void LanguageManger::setAudioToLanguage(const QString &language)
{
    storeTextOrForget(m_storedAudioToLanguage, language);
}

// While nothing is stored this is the interface language's text for "自动", a translated word that
// changes with the interface language, whereas orcFromLanguage defaults to the fixed "auto".
QString LanguageManger::tranFromLanguage() const
{
    return m_storedTranFromLanguage.get();
}

void LanguageManger::setTranFromLanguage(const QString &language)
{
    storeTextOrForget(m_storedTranFromLanguage, language);
}

QString LanguageManger::tranToLanguage() const
{
    return m_storedTranToLanguage.get();
}

void LanguageManger::setTranToLanguage(const QString &language)
{
    storeTextOrForget(m_storedTranToLanguage, language);
}

QString LanguageManger::orcToLanguage() const
{
    return m_storedOrcToLanguage.get();
}

void LanguageManger::setOrcToLanguage(const QString &language)
{
    storeTextOrForget(m_storedOrcToLanguage, language);
}

QString LanguageManger::searchEngine() const
{
    return m_storedSearchEngine.get();
}

void LanguageManger::setSearchEngine(const QString &engine)
{
    storeTextOrForget(m_storedSearchEngine, engine);
}

// The code comes back unmapped. From "zh-Hans-CN", readWebLanguageCode makes "zh" and
// readUILanguageCode makes "zh-Hans".
QString LanguageManger::uiLanguageCode() const
{
    return m_storedUiLanguageCode.get();
}

// Works from the next lookup on, because appLanguages picks its table by this code on each call.
// uiLanguageIndex is a separate preference and stays as it is.
void LanguageManger::setUiLanguageCode(const QString &code)
{
    storeTextOrForget(m_storedUiLanguageCode, code);
}

bool LanguageManger::typingeEnter() const
{
    return m_storedTypingeEnter.get();
}

void LanguageManger::setTypingeEnter(bool enter)
{
    m_storedTypingeEnter.set(enter);
}

void LanguageManger::setOrcFromLanguage(const QString &language)
{
    // The copy takes the argument itself and is not read back from the store, so after a null text
    // the copy is null while the store falls back to "auto".
    m_orcFromLanguage = language;
    storeTextOrForget(m_storedOrcFromLanguage, language);
}

void LanguageManger::setTransOpen(bool open)
{
    // Both must be set: transOpen reads the copy alone, and the next start reads the store alone.
    // The setters below keep the same pair.
    m_transOpen = open;
    m_storedTransOpen.set(open);
}

void LanguageManger::setBootUpSwitch(bool on)
{
    m_bootUpSwitch = on;
    m_storedBootUpSwitch.set(on);
}

void LanguageManger::setEnablePtt(bool enable)
{
    m_enablePtt = enable;
    m_storedEnablePtt.set(enable);
}

void LanguageManger::setEnableOpenUrl(bool enable)
{
    m_enableOpenUrl = enable;
    m_storedEnableOpenUrl.set(enable);
}

void LanguageManger::setDialogMode(bool dialog)
{
    m_dialogMode = dialog;
    m_storedDialogMode.set(dialog);
}

void LanguageManger::setOutMode(qint32 mode)
{
    m_outMode = mode;
    m_storedOutMode.set(mode);
}

// Changes the index alone; the texts follow uiLanguageCode, so switching their language takes
// setUiLanguageCode.
void LanguageManger::setUiLanguageIndex(quint64 index)
{
    m_uiLanguageIndex = index;
    m_storedUiLanguageIndex.set(index);
}

void LanguageManger::setRegionIndex(quint64 index)
{
    m_regionIndex = index;
    m_storedRegionIndex.set(index);
}
