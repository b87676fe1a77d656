#include "device/config/MKeyManager.h"
#include "base/util/SharedInstance.h"

#include "device/config/DefaultSearchEngine.h"
#include "device/config/MKeyDefaultsKeys.h"

namespace
{

const QString MKey = QStringLiteral("m_key");
const QString AiKey = QStringLiteral("ai_key");
const QString VoiceKey = QStringLiteral("voice_key");
const QString TranslateKey = QStringLiteral("translate_key");

QString storedText(const UserDefaults &defaults, const QString &key, const QString &fallback)
{
    return defaults.contains(key) ? defaults.stringForKey(key) : fallback;
}

} // namespace

MKeyManager &MKeyManager::sharedMKeyManager()
{
    return SharedInstance<MKeyManager>::get();
}

MKeyManager::MKeyManager(UserDefaults &defaults, DeviceConfigManger &config)
    : m_defaults(defaults)
    , m_config(config)
    , m_type(defaults.contains(MKeyDefaultsKeys::Type)
              ? KeyFunctionNumber(defaults.integerForKey(MKeyDefaultsKeys::Type))
              : KeyFunction::VoiceTyping)
    , m_openUrl(storedText(defaults, MKeyDefaultsKeys::OpenUrl, QString()))
    , m_searchEngine(storedText(defaults, MKeyDefaultsKeys::SearchEngine, DefaultSearchEngine::host()))
    , m_fileUrl(storedText(defaults, MKeyDefaultsKeys::FileUrl, QString()))
{
}

// The default comes first: working it out may forget the stored value, which then no
// longer counts.
KeyFunctionNumber MKeyManager::functionNumber(
    const QString &defaultsKey, const QString &buttonName, bool longPress) const
{
    const KeyFunctionNumber deviceDefault = m_config.getKeyDefaultNum(buttonName, longPress);
    if (!m_defaults.contains(defaultsKey))
        return deviceDefault;
    return KeyFunctionNumber(m_defaults.integerForKey(defaultsKey));
}

void MKeyManager::storeFunctionNumber(KeyFunctionNumber number, const QString &defaultsKey)
{
    m_defaults.setInteger(number, defaultsKey);
    m_defaults.synchronize();
}

void MKeyManager::storeText(const QString &text, const QString &defaultsKey)
{
    m_defaults.setString(text, defaultsKey);
    m_defaults.synchronize();
}

KeyFunctionNumber MKeyManager::mKeyShort() const
{
    return functionNumber(MKeyDefaultsKeys::MKeyShort, MKey, false);
}

KeyFunctionNumber MKeyManager::mKeyLong() const
{
    return functionNumber(MKeyDefaultsKeys::MKeyLong, MKey, true);
}

KeyFunctionNumber MKeyManager::aiKeyShort() const
{
    return functionNumber(MKeyDefaultsKeys::AiKeyShort, AiKey, false);
}

KeyFunctionNumber MKeyManager::aiKeyLong() const
{
    return functionNumber(MKeyDefaultsKeys::AiKeyLong, AiKey, true);
}

KeyFunctionNumber MKeyManager::voiceKeyShort() const
{
    return functionNumber(MKeyDefaultsKeys::VoiceKeyShort, VoiceKey, false);
}

KeyFunctionNumber MKeyManager::voiceKeyLong() const
{
    return functionNumber(MKeyDefaultsKeys::VoiceKeyLong, VoiceKey, true);
}

KeyFunctionNumber MKeyManager::trKeyShort() const
{
    return functionNumber(MKeyDefaultsKeys::TrKeyShort, TranslateKey, false);
}

KeyFunctionNumber MKeyManager::trKeyLong() const
{
    return functionNumber(MKeyDefaultsKeys::TrKeyLong, TranslateKey, true);
}

void MKeyManager::setMKeyShort(KeyFunctionNumber number)
{
    storeFunctionNumber(number, MKeyDefaultsKeys::MKeyShort);
}

void MKeyManager::setMKeyLong(KeyFunctionNumber number)
{
    storeFunctionNumber(number, MKeyDefaultsKeys::MKeyLong);
}

void MKeyManager::setAiKeyShort(KeyFunctionNumber number)
{
    storeFunctionNumber(number, MKeyDefaultsKeys::AiKeyShort);
}

void MKeyManager::setAiKeyLong(KeyFunctionNumber number)
{
    storeFunctionNumber(number, MKeyDefaultsKeys::AiKeyLong);
}

void MKeyManager::setVoiceKeyShort(KeyFunctionNumber number)
{
    storeFunctionNumber(number, MKeyDefaultsKeys::VoiceKeyShort);
}

void MKeyManager::setVoiceKeyLong(KeyFunctionNumber number)
{
    storeFunctionNumber(number, MKeyDefaultsKeys::VoiceKeyLong);
}

void MKeyManager::setTrKeyShort(KeyFunctionNumber number)
{
    storeFunctionNumber(number, MKeyDefaultsKeys::TrKeyShort);
}

void MKeyManager::setTrKeyLong(KeyFunctionNumber number)
{
    storeFunctionNumber(number, MKeyDefaultsKeys::TrKeyLong);
}

void MKeyManager::setType(KeyFunctionNumber type)
{
    m_type = type;
    storeFunctionNumber(type, MKeyDefaultsKeys::Type);
}

void MKeyManager::setOpenUrl(const QString &url)
{
    m_openUrl = url;
    storeText(url, MKeyDefaultsKeys::OpenUrl);
}

void MKeyManager::setMKey_searchEngine(const QString &engine)
{
    m_searchEngine = engine;
    storeText(engine, MKeyDefaultsKeys::SearchEngine);
}

void MKeyManager::setFileUrl(const QString &url)
{
    m_fileUrl = url;
    storeText(url, MKeyDefaultsKeys::FileUrl);
}
