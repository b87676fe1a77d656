#pragma once

#include "base/storage/StoredValue.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/KeyFunctionNumber.h"

#include <QString>

// Which action each of the eight presses of the mouse's function keys runs (voice, AI,
// translate and M key; short and long press), and the web address, search engine and
// file that some actions use. The user's choices live in the user defaults; a press the
// user never chose takes the connected model's default. Main thread only.
class MKeyManager
{
public:
    static MKeyManager &sharedMKeyManager();

    MKeyManager(UserDefaults &defaults, DeviceConfigManger &config);
    MKeyManager(const MKeyManager &) = delete;
    MKeyManager &operator=(const MKeyManager &) = delete;

    // Read afresh at every call: the stored choice, else the connected model's default.
    KeyFunctionNumber mKeyShort() const;
    KeyFunctionNumber mKeyLong() const;
    KeyFunctionNumber aiKeyShort() const;
    KeyFunctionNumber aiKeyLong() const;
    KeyFunctionNumber voiceKeyShort() const;
    KeyFunctionNumber voiceKeyLong() const;
    KeyFunctionNumber trKeyShort() const;
    KeyFunctionNumber trKeyLong() const;

    void setMKeyShort(KeyFunctionNumber number);
    void setMKeyLong(KeyFunctionNumber number);
    void setAiKeyShort(KeyFunctionNumber number);
    void setAiKeyLong(KeyFunctionNumber number);
    void setVoiceKeyShort(KeyFunctionNumber number);
    void setVoiceKeyLong(KeyFunctionNumber number);
    void setTrKeyShort(KeyFunctionNumber number);
    void setTrKeyLong(KeyFunctionNumber number);

    KeyFunctionNumber type() const { return m_type; }
    void setType(KeyFunctionNumber type);
    QString openUrl() const { return m_openUrl; }
    void setOpenUrl(const QString &url);
    // The host of the M key's web search.
    QString mKey_searchEngine() const { return m_searchEngine; }
    void setMKey_searchEngine(const QString &engine);
    // The file or folder that function 33 opens.
    QString fileUrl() const { return m_fileUrl; }
    void setFileUrl(const QString &url);

private:
    KeyFunctionNumber functionNumber(
        const StoredValue<KeyFunctionNumber> &stored, const QString &buttonName, bool longPress) const;

    DeviceConfigManger &m_config;
    StoredValue<KeyFunctionNumber> m_storedMKeyShort;
    StoredValue<KeyFunctionNumber> m_storedMKeyLong;
    StoredValue<KeyFunctionNumber> m_storedAiKeyShort;
    StoredValue<KeyFunctionNumber> m_storedAiKeyLong;
    StoredValue<KeyFunctionNumber> m_storedVoiceKeyShort;
    StoredValue<KeyFunctionNumber> m_storedVoiceKeyLong;
    StoredValue<KeyFunctionNumber> m_storedTrKeyShort;
    StoredValue<KeyFunctionNumber> m_storedTrKeyLong;
    StoredValue<KeyFunctionNumber> m_storedType;
    StoredValue<QString> m_storedOpenUrl;
    StoredValue<QString> m_storedSearchEngine;
    StoredValue<QString> m_storedFileUrl;

    // Read once, when the manager is made.
    KeyFunctionNumber m_type;
    QString m_openUrl;
    QString m_searchEngine;
    QString m_fileUrl;
};
