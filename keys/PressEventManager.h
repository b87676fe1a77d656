#pragma once

#include "device/config/KeyFunctionNumber.h"
#include "device/protocol/KeyEventSink.h"

#include <QObject>
#include <QSet>
#include <QString>

class AppWindows;
class DeviceConfigManger;
class KeyActionPerformer;
class LanguageManger;
class MKeyManager;
class RVUserInfoData;
class SystemPermissions;
class UsageStatistics;
class VoiceInput;

namespace platform
{
class Workspace;
}

// Turns the key codes of the mouse's key reports into what the presses mean: the start
// and end of a voice session, a screen-region capture, or the one-click action of the
// key's function number. A few models remap their codes or only show a hint. Voice starts
// are debounced, and one session runs at a time; losing the mouse ends it. A session whose
// engine needs the network starts only while it is reachable. Main thread only.
class PressEventManager : public KeyEventSink
{
public:
    struct Collaborators {
        VoiceInput &voice;
        AppWindows &windows;
        KeyActionPerformer &keyActions;
        UsageStatistics &statistics;
        SystemPermissions &permissions;
        platform::Workspace &workspace;
        MKeyManager &keys;
        DeviceConfigManger &config;
        LanguageManger &language;
        RVUserInfoData &session;
    };

    static PressEventManager &sharedPressEventManager();

    explicit PressEventManager(const Collaborators &collaborators);
    PressEventManager(const PressEventManager &) = delete;
    PressEventManager &operator=(const PressEventManager &) = delete;

    // The link of the next key report; kept, never consulted.
    void setIsBluetooth(bool isBluetooth) override;
    // The one entry from the report parser, for every key report.
    void pressEventHandle(qint64 code) override;

    // A held key starts a voice session with that key's long-press function (code 31: the
    // voice key's short-press function).
    void startSpeechRecognition(qint64 code);
    void beginAsr();
    void endAsr();
    void oneClickOperation(KeyFunctionNumber number);
    void aiShortAction();
    void transShortAction();
    void mKeyShort();
    void mKeyLongStart();
    void mKeyStop();
    void transAction();
    // Reports how long the function of keyType ran, from startTimeStr until now.
    void functionStatistics();

    qint64 pressType() const { return m_pressType; }
    KeyFunctionNumber keyType() const { return m_keyType; }
    double startTime() const { return m_startTime; }
    QString startTimeStr() const { return m_startTimeStr; }
    bool hadStart() const { return m_hadStart; }
    bool isBluetooth() const { return m_isBluetooth; }

private:
    qint64 deviceNum() const;
    bool isNetworkReachable() const;
    void startSession(KeyFunctionNumber function);
    void refuseStart();
    bool isReleaseOfRefusedPress();
    void mouseLost();
    QString localizedString(const QString &chinese) const;
    void showHint(const QString &chinese);
    void openSearchHomePage();
    void openWebAddress();
    void openApplicationAndBringToFront(const QString &application);

    VoiceInput &m_voice;
    AppWindows &m_windows;
    KeyActionPerformer &m_keyActions;
    UsageStatistics &m_statistics;
    SystemPermissions &m_permissions;
    platform::Workspace &m_workspace;
    MKeyManager &m_keys;
    DeviceConfigManger &m_config;
    LanguageManger &m_language;
    RVUserInfoData &m_session;

    qint64 m_pressType = 0;
    KeyFunctionNumber m_keyType = 0;
    double m_startTime = 0;
    QString m_startTimeStr;
    bool m_hadStart = false;
    bool m_isBluetooth = false;
    // The press code that started the running session.
    qint64 m_sessionPress = 0;
    // Whether the running session's engine needs the network.
    bool m_sessionNeedsNetwork = true;
    // Presses refused while a session ran: their releases must leave that session alone.
    QSet<qint64> m_refusedPresses;
    // Last, so that the observers go before the state they use.
    QObject m_observerContext;
};
