/*
 * Resolves which function a key press has and keeps the user's related choices. For a press, the
 * user's stored number wins over the connected model's default, which DeviceConfigManger supplies.
 * The type, the two addresses and the search engine are instead held in memory, loaded once at
 * construction, and each setter updates the copy and the stored value together.
 */
#include "device/config/MKeyManager.h"
#include "base/util/SharedInstance.h"

#include "device/config/DefaultSearchEngine.h"
#include "device/config/MKeyDefaultsKeys.h"

namespace
{

// These names are passed to DeviceConfigManger::getKeyDefaultNum(), so they must match the ones it
// knows.
const QString MKey = QStringLiteral("m_key");
const QString AiKey = QStringLiteral("ai_key");
const QString VoiceKey = QStringLiteral("voice_key");
const QString TranslateKey = QStringLiteral("translate_key");

} // namespace

MKeyManager &MKeyManager::sharedMKeyManager()
{
    return SharedInstance<MKeyManager>::get();
}

// Each press joins its defaults key, its button name and whether it is long; a mismatch would pair
// the user's choice for one press with the model's default for another. Without a stored type,
// voice typing (7) applies.
MKeyManager::MKeyManager(UserDefaults &defaults, DeviceConfigManger &config)
    : m_config(config)
    , m_mKeyShort { { defaults, MKeyDefaultsKeys::MKeyShort }, MKey, false }
    , m_mKeyLong { { defaults, MKeyDefaultsKeys::MKeyLong }, MKey, true }
    , m_aiKeyShort { { defaults, MKeyDefaultsKeys::AiKeyShort }, AiKey, false }
    , m_aiKeyLong { { defaults, MKeyDefaultsKeys::AiKeyLong }, AiKey, true }
    , m_voiceKeyShort { { defaults, MKeyDefaultsKeys::VoiceKeyShort }, VoiceKey, false }
    , m_voiceKeyLong { { defaults, MKeyDefaultsKeys::VoiceKeyLong }, VoiceKey, true }
    , m_trKeyShort { { defaults, MKeyDefaultsKeys::TrKeyShort }, TranslateKey, false }
    , m_trKeyLong { { defaults, MKeyDefaultsKeys::TrKeyLong }, TranslateKey, true }
    , m_storedType(defaults, MKeyDefaultsKeys::Type, KeyFunction::VoiceTyping)
    , m_storedOpenUrl(defaults, MKeyDefaultsKeys::OpenUrl)
    , m_storedSearchEngine(defaults, MKeyDefaultsKeys::SearchEngine, DefaultSearchEngine::host())
    , m_storedFileUrl(defaults, MKeyDefaultsKeys::FileUrl)
{
    readValuesKeptInMemory();
}

// Writes that reach the user defaults by another way than the setters do not show in these copies
// until this runs again.
void MKeyManager::readValuesKeptInMemory()
{
    m_type = m_storedType.get();
    m_openUrl = m_storedOpenUrl.get();
    m_searchEngine = m_storedSearchEngine.get();
    m_fileUrl = m_storedFileUrl.get();
}

// The default comes first: working it out may forget the stored value, which then no
// longer counts.
KeyFunctionNumber MKeyManager::functionNumber(const Press &press) const
{
    // Asked even when the user has a stored number. With 9 stored and a model default of 7 the
    // result is 9; with nothing stored it is 7. The call may change the user defaults although
    // this method is const.
    const KeyFunctionNumber deviceDefault = m_config.getKeyDefaultNum(press.buttonName, press.longPress);
    return press.stored.valueOr(deviceDefault);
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
