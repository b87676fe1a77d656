#include "device/input/RVKeyboardEventManager.h"

#include "app/storage/ServiceSettings.h"
#include "app/util/AppLog.h"
#include "device/input/KeyChord.h"
#include "device/input/MacKeyCode.h"
#include "platform/PlatformServices.h"

namespace
{

const QString ShowDesktopSetting = QStringLiteral("keys/showDesktop");
const QString AiKeyChordSetting = QStringLiteral("keys/aiKeyChord");
const QString FileManagersSetting = QStringLiteral("keys/fileManagers");
const QString FileManagerBackSetting = QStringLiteral("keys/fileManagerBack");
const QString BrowsersSetting = QStringLiteral("keys/browsers");
const QString BrowserBackSetting = QStringLiteral("keys/browserBack");

// The chord holds its keys this long before releasing them.
constexpr int AiKeyChordHoldMs = 1;

const KeyChord AltTab { { QStringLiteral("Alt_L") }, { QStringLiteral("Tab") } };

} // namespace

RVKeyboardEventManager &RVKeyboardEventManager::sharedRVKeyboardEventManager()
{
    static RVKeyboardEventManager shared;
    return shared;
}

RVKeyboardEventManager::RVKeyboardEventManager()
    : RVKeyboardEventManager(Collaborators {})
{
}

RVKeyboardEventManager::RVKeyboardEventManager(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
{
}

platform::KeySynth &RVKeyboardEventManager::keySynth() const
{
    return m_collaborators.keySynth ? *m_collaborators.keySynth : *platform::services().keySynth;
}

platform::ActiveApplication &RVKeyboardEventManager::activeApplication() const
{
    return m_collaborators.activeApplication ? *m_collaborators.activeApplication
                                             : *platform::services().activeApplication;
}

platform::ScreenLock &RVKeyboardEventManager::screenLock() const
{
    return m_collaborators.screenLock ? *m_collaborators.screenLock : *platform::services().screenLock;
}

const ServiceSettings &RVKeyboardEventManager::settings() const
{
    return m_collaborators.settings ? *m_collaborators.settings : ServiceSettings::shared();
}

// Without the permission the keystrokes are posted all the same: the user may grant it
// while the page is open.
void RVKeyboardEventManager::checkAccessibility()
{
    const bool granted
        = m_collaborators.accessibilityGranted ? m_collaborators.accessibilityGranted() : keySynth().isAvailable();
    if (granted)
        return;
    if (m_collaborators.openAuthWebView)
        m_collaborators.openAuthWebView();
    else
        AppLog("The permission page is not built yet");
}

void RVKeyboardEventManager::post(const KeyChord &chord, int holdMs)
{
    keySynth().post(chord.events(holdMs));
}

void RVKeyboardEventManager::postSettingsChord(const QString &settingsKey, int holdMs)
{
    const auto chord = KeyChord::fromText(settings().value(settingsKey));
    if (!chord) {
        AppLog("The setting %s names no key chord: nothing typed", qUtf8Printable(settingsKey));
        return;
    }
    post(*chord, holdMs);
}

void RVKeyboardEventManager::postKeyboardEvent(unsigned short key, bool keyDown)
{
    if (!keyDown)
        return;
    checkAccessibility();
    const QString keysym = MacKeyCode::keysymName(key);
    if (keysym.isEmpty()) {
        AppLog("Key code %u types nothing here", unsigned(key));
        return;
    }
    post(KeyChord { {}, { keysym } });
    AppLog("模拟单击键盘事件");
}

void RVKeyboardEventManager::postKeyboardEvent(unsigned short key, quint64 combination, bool keyDown)
{
    if (!keyDown)
        return;
    checkAccessibility();
    const bool command = combination & MacKeyFlag::Command;
    if (key == MacKeyCode::Q && command && (combination & MacKeyFlag::Control)) {
        screenLock().lock();
        return;
    }
    if (key == MacKeyCode::Tab && command) {
        post(AltTab);
        return;
    }
    const QString keysym = MacKeyCode::keysymName(key);
    if (keysym.isEmpty()) {
        AppLog("Key code %u types nothing here", unsigned(key));
        return;
    }
    post(KeyChord { MacKeyFlag::modifierKeys(combination), { keysym } });
}

void RVKeyboardEventManager::simulateCombinationKeyEvent()
{
    AppLog("shift + alt + z + x");
    postSettingsChord(AiKeyChordSetting, AiKeyChordHoldMs);
}

void RVKeyboardEventManager::backHome()
{
    AppLog("返回桌面");
    postSettingsChord(ShowDesktopSetting);
}

void RVKeyboardEventManager::performActionBasedOnActiveApp()
{
    const QString name = activeApplication().frontApplicationName();
    AppLog("当前激活应用: %s", qUtf8Printable(name));
    if (settings().listValue(FileManagersSetting).contains(name))
        postSettingsChord(FileManagerBackSetting);
    else if (settings().listValue(BrowsersSetting).contains(name))
        postSettingsChord(BrowserBackSetting);
    else
        AppLog("当前应用不是 Finder 或浏览器");
}

void RVKeyboardEventManager::lockScreeen()
{
    AppLog("锁屏");
    screenLock().lock();
}

void RVKeyboardEventManager::switchWindow()
{
    post(AltTab);
}
