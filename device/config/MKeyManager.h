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

    // The type, address, search engine and file are read once, when the manager is made;
    // after the whole store was emptied while the application runs, this reads them again.
    void readValuesKeptInMemory();

    // Read afresh at every call: the stored choice, else the connected model's default.
    KeyFunctionNumber mKeyShort() const { return functionNumber(m_mKeyShort); }
    KeyFunctionNumber mKeyLong() const { return functionNumber(m_mKeyLong); }
    KeyFunctionNumber aiKeyShort() const { return functionNumber(m_aiKeyShort); }
    KeyFunctionNumber aiKeyLong() const { return functionNumber(m_aiKeyLong); }
    KeyFunctionNumber voiceKeyShort() const { return functionNumber(m_voiceKeyShort); }
    KeyFunctionNumber voiceKeyLong() const { return functionNumber(m_voiceKeyLong); }
    KeyFunctionNumber trKeyShort() const { return functionNumber(m_trKeyShort); }
    KeyFunctionNumber trKeyLong() const { return functionNumber(m_trKeyLong); }

    void setMKeyShort(KeyFunctionNumber number) { m_mKeyShort.stored.set(number); }
    void setMKeyLong(KeyFunctionNumber number) { m_mKeyLong.stored.set(number); }
    void setAiKeyShort(KeyFunctionNumber number) { m_aiKeyShort.stored.set(number); }
    void setAiKeyLong(KeyFunctionNumber number) { m_aiKeyLong.stored.set(number); }
    void setVoiceKeyShort(KeyFunctionNumber number) { m_voiceKeyShort.stored.set(number); }
    void setVoiceKeyLong(KeyFunctionNumber number) { m_voiceKeyLong.stored.set(number); }
    void setTrKeyShort(KeyFunctionNumber number) { m_trKeyShort.stored.set(number); }
    void setTrKeyLong(KeyFunctionNumber number) { m_trKeyLong.stored.set(number); }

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
    // One press of one key: the user's stored choice, and the button and press whose
    // default the connected model gives.
    struct Press {
        StoredValue<KeyFunctionNumber> stored;
        QString buttonName;
        bool longPress;
    };

    KeyFunctionNumber functionNumber(const Press &press) const;

    DeviceConfigManger &m_config;
    Press m_mKeyShort;
    Press m_mKeyLong;
    Press m_aiKeyShort;
    Press m_aiKeyLong;
    Press m_voiceKeyShort;
    Press m_voiceKeyLong;
    Press m_trKeyShort;
    Press m_trKeyLong;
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
