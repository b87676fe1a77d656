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

} // namespace

MKeyManager &MKeyManager::sharedMKeyManager()
{
    return SharedInstance<MKeyManager>::get();
}

MKeyManager::MKeyManager(UserDefaults &defaults, DeviceConfigManger &config)
    : m_config(config)
    , m_storedMKeyShort(defaults, MKeyDefaultsKeys::MKeyShort)
    , m_storedMKeyLong(defaults, MKeyDefaultsKeys::MKeyLong)
    , m_storedAiKeyShort(defaults, MKeyDefaultsKeys::AiKeyShort)
    , m_storedAiKeyLong(defaults, MKeyDefaultsKeys::AiKeyLong)
    , m_storedVoiceKeyShort(defaults, MKeyDefaultsKeys::VoiceKeyShort)
    , m_storedVoiceKeyLong(defaults, MKeyDefaultsKeys::VoiceKeyLong)
    , m_storedTrKeyShort(defaults, MKeyDefaultsKeys::TrKeyShort)
    , m_storedTrKeyLong(defaults, MKeyDefaultsKeys::TrKeyLong)
    , m_storedType(defaults, MKeyDefaultsKeys::Type, KeyFunction::VoiceTyping)
    , m_storedOpenUrl(defaults, MKeyDefaultsKeys::OpenUrl)
    , m_storedSearchEngine(defaults, MKeyDefaultsKeys::SearchEngine, DefaultSearchEngine::host())
    , m_storedFileUrl(defaults, MKeyDefaultsKeys::FileUrl)
    , m_type(m_storedType.get())
    , m_openUrl(m_storedOpenUrl.get())
    , m_searchEngine(m_storedSearchEngine.get())
    , m_fileUrl(m_storedFileUrl.get())
{
}

// The default comes first: working it out may forget the stored value, which then no
// longer counts.
KeyFunctionNumber MKeyManager::functionNumber(
    const StoredValue<KeyFunctionNumber> &stored, const QString &buttonName, bool longPress) const
{
    const KeyFunctionNumber deviceDefault = m_config.getKeyDefaultNum(buttonName, longPress);
    return stored.valueOr(deviceDefault);
}

KeyFunctionNumber MKeyManager::mKeyShort() const
{
    return functionNumber(m_storedMKeyShort, MKey, false);
}

KeyFunctionNumber MKeyManager::mKeyLong() const
{
    return functionNumber(m_storedMKeyLong, MKey, true);
}

KeyFunctionNumber MKeyManager::aiKeyShort() const
{
    return functionNumber(m_storedAiKeyShort, AiKey, false);
}

KeyFunctionNumber MKeyManager::aiKeyLong() const
{
    return functionNumber(m_storedAiKeyLong, AiKey, true);
}

KeyFunctionNumber MKeyManager::voiceKeyShort() const
{
    return functionNumber(m_storedVoiceKeyShort, VoiceKey, false);
}

KeyFunctionNumber MKeyManager::voiceKeyLong() const
{
    return functionNumber(m_storedVoiceKeyLong, VoiceKey, true);
}

KeyFunctionNumber MKeyManager::trKeyShort() const
{
    return functionNumber(m_storedTrKeyShort, TranslateKey, false);
}

KeyFunctionNumber MKeyManager::trKeyLong() const
{
    return functionNumber(m_storedTrKeyLong, TranslateKey, true);
}

void MKeyManager::setMKeyShort(KeyFunctionNumber number)
{
    m_storedMKeyShort.set(number);
}

void MKeyManager::setMKeyLong(KeyFunctionNumber number)
{
    m_storedMKeyLong.set(number);
}

void MKeyManager::setAiKeyShort(KeyFunctionNumber number)
{
    m_storedAiKeyShort.set(number);
}

void MKeyManager::setAiKeyLong(KeyFunctionNumber number)
{
    m_storedAiKeyLong.set(number);
}

void MKeyManager::setVoiceKeyShort(KeyFunctionNumber number)
{
    m_storedVoiceKeyShort.set(number);
}

void MKeyManager::setVoiceKeyLong(KeyFunctionNumber number)
{
    m_storedVoiceKeyLong.set(number);
}

void MKeyManager::setTrKeyShort(KeyFunctionNumber number)
{
    m_storedTrKeyShort.set(number);
}

void MKeyManager::setTrKeyLong(KeyFunctionNumber number)
{
    m_storedTrKeyLong.set(number);
}

void MKeyManager::setType(KeyFunctionNumber type)
{
    m_type = type;
    m_storedType.set(type);
}

void MKeyManager::setOpenUrl(const QString &url)
{
    m_openUrl = url;
    m_storedOpenUrl.set(url);
}

void MKeyManager::setMKey_searchEngine(const QString &engine)
{
    m_searchEngine = engine;
    m_storedSearchEngine.set(engine);
}

void MKeyManager::setFileUrl(const QString &url)
{
    m_fileUrl = url;
    m_storedFileUrl.set(url);
}
