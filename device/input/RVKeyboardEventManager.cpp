/*
 * Turns key requests into chords and posts them through the key synthesiser. Key codes and flags
 * are translated by MacKeyCode and MacKeyFlag, while the chords for the desktop, the AI key and
 * "back" are parsed from the settings at each call. Both routes end in post, which expands the
 * chord into its events. The two postKeyboardEvent overloads check the permission before anything
 * else; locking goes to the screen lock and types nothing.
 */
#include "device/input/RVKeyboardEventManager.h"
#include "base/util/SharedInstance.h"

#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "device/input/KeyChord.h"
#include "device/input/MacKeyCode.h"
#include "platform/ActiveApplication.h"
#include "platform/ScreenLock.h"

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

// Holds keysym names already, so it skips the parsing that a chord from the settings needs.
const KeyChord AltTab { { QStringLiteral("Alt_L") }, { QStringLiteral("Tab") } };

} // namespace

RVKeyboardEventManager &RVKeyboardEventManager::sharedRVKeyboardEventManager()
{
    return SharedInstance<RVKeyboardEventManager>::get();
}

// The collaborators include references, so the synthesiser, active application, screen lock and
// settings must outlive this manager.
RVKeyboardEventManager::RVKeyboardEventManager(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
{
}

// Without the permission the keystrokes are posted all the same: the user may grant it
// while the page is open.
void RVKeyboardEventManager::checkAccessibility()
{
    const bool granted = m_collaborators.accessibilityGranted ? m_collaborators.accessibilityGranted()
                                                              : m_collaborators.keySynth.isAvailable();
    if (granted)
        return;
    // Calling an empty std::function would throw, so the missing page is only logged.
    if (m_collaborators.openAuthWebView)
        m_collaborators.openAuthWebView();
    else
        AppLog("The permission page is not built yet");
}

void RVKeyboardEventManager::post(const KeyChord &chord, int holdMs)
{
    // Presses and releases go out in one call, so callers have no release to send later.
    m_collaborators.keySynth.post(chord.events(holdMs));
}

void RVKeyboardEventManager::postSettingsChord(const QString &settingsKey, int holdMs)
{
    // A setting such as "Alt+" or "Shift" gives no chord, so a modifier is not pressed on its own.
    const auto chord = KeyChord::fromText(m_collaborators.settings.value(settingsKey));
    if (!chord) {
        AppLog("The setting %s names no key chord: nothing typed", qUtf8Printable(settingsKey));
        return;
    }
    post(*chord, holdMs);
}

void RVKeyboardEventManager::postKeyboardEvent(unsigned short key, bool keyDown)
{
    // Leaving before the permission check keeps a release from opening the permission page again.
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
    // This must come before the translation: modifierKeys folds both flags into Control_L, so the
    // request would otherwise type Control+Q.
    if (key == MacKeyCode::Q && command && (combination & MacKeyFlag::Control)) {
        m_collaborators.screenLock.lock();
        return;
    }
    // Translated like other keys, this would become Control+Tab. Further flags such as Shift are
    // not added to the chord.
    if (key == MacKeyCode::Tab && command) {
        post(AltTab);
        return;
    }
    const QString keysym = MacKeyCode::keysymName(key);
    if (keysym.isEmpty()) {
        AppLog("Key code %u types nothing here", unsigned(key));
        return;
    }
    // Command with V gives Control_L down, v down, v up, Control_L up.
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
    const QString name = m_collaborators.activeApplication.frontApplicationName();
    AppLog("当前激活应用: %s", qUtf8Printable(name));
    // The file managers are tested first, so a name in both settings gets the file manager's
    // chord.
    if (m_collaborators.settings.listValue(FileManagersSetting).contains(name))
        postSettingsChord(FileManagerBackSetting);
    else if (m_collaborators.settings.listValue(BrowsersSetting).contains(name))
        postSettingsChord(BrowserBackSetting);
    else
        AppLog("当前应用不是 Finder 或浏览器");
}

void RVKeyboardEventManager::lockScreeen()
{
    AppLog("锁屏");
    // Nothing is typed here, so the permission check that precedes the Control+Command+Q route is
    // not needed.
    m_collaborators.screenLock.lock();
}

void RVKeyboardEventManager::switchWindow()
{
    post(AltTab);
}
