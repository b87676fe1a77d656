/*
 * Checks how the keyboard manager turns Mac key codes, flags and settings into Linux key events,
 * using a fake synthesiser that stores what is posted. A test sets up the settings and fakes,
 * calls keyboard(), which builds a manager from them, and compares synth.posted, the lock count or
 * the log. The fakes outlive each manager and accumulate, so loops whose cases type something
 * clear them at the start of each round. The last test parses chord text without a manager.
 */
#include "base/storage/ServiceSettings.h"
#include "device/input/KeyChord.h"
#include "device/input/MacKeyCode.h"
#include "device/input/RVKeyboardEventManager.h"
#include "platform/fake/FakeActiveApplication.h"
#include "platform/fake/FakeKeySynth.h"
#include "platform/fake/FakeScreenLock.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using Events = QList<platform::KeySynth::KeyEvent>;

// Expected events come from KeyChord itself, so tests that use this check which chord was chosen;
// the order of events inside a chord is spelled out in DesktopDependentChordsComeFromTheSettings.
Events press(const QStringList &modifiers, const QString &key)
{
    return KeyChord { modifiers, { key } }.events();
}

QString writeSettings(const QByteArray &ini)
{
    const QString path = testsupport::makeTemporaryFolder(QStringLiteral("keys")) + QLatin1String("/keys.ini");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(ini);
    return path;
}

class KeystrokeSynthesis : public ::testing::Test
{
protected:
    // Has to run before keyboard(), which picks the settings when it builds the manager; without
    // this call the shared settings apply.
    void useSettings(const QByteArray &ini) { settings.emplace(QStringList { writeSettings(ini) }); }

    // Every call destroys the previous manager and builds a new one, so don't keep the returned
    // reference across calls. Nothing inside the manager carries over from one call to the next;
    // the counts and posted events live in the fixture.
    RVKeyboardEventManager &keyboard()
    {
        manager.emplace(RVKeyboardEventManager::Collaborators { .keySynth = synth,
            .activeApplication = activeApplication,
            .screenLock = screenLock,
            .settings = settings ? *settings : ServiceSettings::shared(),
            .accessibilityGranted = [this] { return granted; },
            .openAuthWebView = [this] { ++permissionPages; } });
        return *manager;
    }

    platform::FakeKeySynth synth;
    platform::FakeActiveApplication activeApplication;
    platform::FakeScreenLock screenLock;
    std::optional<ServiceSettings> settings;
    bool granted = true;
    int permissionPages = 0;
    // Declared last so that it is destroyed first, before the fakes and settings it was built
    // from.
    std::optional<RVKeyboardEventManager> manager;
};

TEST_F(KeystrokeSynthesis, MacKeysTypeTheirLinuxKeysAsWholePresses)
{
    // The Mac Delete key erases backwards, hence BackSpace and not the Linux Delete key.
    const QList<std::pair<unsigned short, const char *>> keys = {
        { MacKeyCode::Return, "Return" },
        { MacKeyCode::Delete, "BackSpace" },
        { MacKeyCode::V, "v" },
        { MacKeyCode::F11, "F11" },
        { MacKeyCode::Left, "Left" },
    };
    for (const auto &[code, keysym] : keys) {
        SCOPED_TRACE(keysym);
        synth.posted.clear();
        testsupport::StdoutCapture log;

        keyboard().postKeyboardEvent(code, true);

        EXPECT_EQ(synth.posted, press({}, QString::fromLatin1(keysym)));
        EXPECT_TRUE(log.text().contains(QStringLiteral("模拟单击键盘事件")));
    }
}

TEST_F(KeystrokeSynthesis, AReleaseAloneOrAnUnknownKeyTypesNothing)
{
    // A press already types the whole keystroke, so a release that typed too would double every
    // key. These two calls come before the log capture, which leaves the count of 2 below to the
    // two calls with code 200.
    keyboard().postKeyboardEvent(MacKeyCode::Return, false);
    keyboard().postKeyboardEvent(MacKeyCode::V, MacKeyFlag::Command, false);
    testsupport::StdoutCapture log;
    keyboard().postKeyboardEvent(200, true);
    keyboard().postKeyboardEvent(200, MacKeyFlag::Command, true);

    EXPECT_TRUE(synth.posted.isEmpty());
    EXPECT_EQ(log.text().count(QStringLiteral("Key code 200 types nothing here")), 2);
    EXPECT_FALSE(log.text().contains(QStringLiteral("模拟单击键盘事件")));
}

TEST_F(KeystrokeSynthesis, FlagsBecomeLinuxModifiersAndTheMacChordsTheirLinuxActions)
{
    struct Case {
        unsigned short key;
        quint64 flags;
        Events typed;
        int locks;
    };
    // Command normally becomes Control, but Command+Tab becomes Alt+Tab, and Control+Command+Q
    // locks the screen and types nothing; Command+Q without Control stays an ordinary chord. The
    // NonCoalesced bit has no effect, and Alt_L comes before Shift_L although the flags name Shift
    // first.
    const QList<Case> cases = {
        { MacKeyCode::V, MacKeyFlag::Command, press({ "Control_L" }, "v"), 0 },
        { MacKeyCode::V, MacKeyFlag::Command | MacKeyFlag::NonCoalesced, press({ "Control_L" }, "v"), 0 },
        { MacKeyCode::Z, MacKeyFlag::Shift | MacKeyFlag::Option, press({ "Alt_L", "Shift_L" }, "z"), 0 },
        { MacKeyCode::Return, 0, press({}, "Return"), 0 },
        { MacKeyCode::Tab, MacKeyFlag::Command, press({ "Alt_L" }, "Tab"), 0 },
        { MacKeyCode::Q, MacKeyFlag::Control | MacKeyFlag::Command, {}, 1 },
        { MacKeyCode::Q, MacKeyFlag::Command, press({ "Control_L" }, "q"), 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " flags " << std::hex << c.flags);
        synth.posted.clear();
        screenLock.locks = 0;

        keyboard().postKeyboardEvent(c.key, c.flags, true);

        EXPECT_EQ(synth.posted, c.typed);
        EXPECT_EQ(screenLock.locks, c.locks);
    }
}

TEST_F(KeystrokeSynthesis, WithoutThePermissionThePageOpensAndTheKeyIsTypedAllTheSame)
{
    granted = false;

    // Each refused check opens the page again, so two key events give two pages, and neither key
    // is held back.
    keyboard().postKeyboardEvent(MacKeyCode::Return, true);
    keyboard().postKeyboardEvent(MacKeyCode::V, MacKeyFlag::Command, true);

    EXPECT_EQ(permissionPages, 2);
    EXPECT_EQ(synth.posted, press({}, "Return") + press({ "Control_L" }, "v"));

    keyboard().backHome();
    keyboard().switchWindow();
    EXPECT_EQ(permissionPages, 2) << "the chords of their own make no check";
}

TEST_F(KeystrokeSynthesis, ThePermissionFollowsTheKeySynthesiserByDefault)
{
    // Built here and not through keyboard(), because that always supplies accessibilityGranted and
    // openAuthWebView. With both left out, an unavailable synthesiser counts as a missing
    // permission and the page is replaced by a log line.
    synth.available = false;
    RVKeyboardEventManager plain(RVKeyboardEventManager::Collaborators { .keySynth = synth,
        .activeApplication = activeApplication,
        .screenLock = screenLock,
        .settings = ServiceSettings::shared() });
    testsupport::StdoutCapture log;

    plain.postKeyboardEvent(MacKeyCode::Return, true);

    EXPECT_TRUE(log.text().contains(QStringLiteral("The permission page is not built yet")));
}

TEST_F(KeystrokeSynthesis, DesktopDependentChordsComeFromTheSettings)
{
    useSettings("[keys]\nshowDesktop=Control+Alt+d\naiKeyChord=Super+a+b\n");
    testsupport::StdoutCapture log;

    keyboard().backHome();
    keyboard().simulateCombinationKeyEvent();

    // Written out in full to pin the order: modifiers go down as the setting lists them and come
    // up reversed, while a is released before b, as it was pressed. The release of a is the only
    // event here that is given a third value.
    const Events expected = Events { { "Control_L", true }, { "Alt_L", true }, { "d", true }, { "d", false },
        { "Alt_L", false }, { "Control_L", false } }
        + Events { { "Super_L", true }, { "a", true }, { "b", true }, { "a", false, 1 }, { "b", false },
              { "Super_L", false } };
    EXPECT_EQ(synth.posted, expected);
    EXPECT_TRUE(log.text().contains(QStringLiteral("返回桌面")));
    // The log text is fixed and doesn't follow the setting: it says this although Super+a+b was
    // typed.
    EXPECT_TRUE(log.text().contains(QStringLiteral("shift + alt + z + x")));
}

TEST_F(KeystrokeSynthesis, AChordSettingThatNamesNoKeyTypesNothing)
{
    // In turn: no text, nothing after the plus, a modifier without a key, and an empty name
    // between two pluses. The last is refused as a whole even though v follows.
    for (const QByteArray value : { "", "Alt+", "Super", "Control++v" }) {
        SCOPED_TRACE(value.constData());
        useSettings("[keys]\nshowDesktop=" + value + "\n");
        testsupport::StdoutCapture log;

        keyboard().backHome();

        EXPECT_TRUE(synth.posted.isEmpty());
        EXPECT_TRUE(log.text().contains(QStringLiteral("The setting keys/showDesktop names no key chord")));
    }
}

TEST_F(KeystrokeSynthesis, BackIsChosenByTheExactApplicationName)
{
    // The space after the comma is deliberate: the second name in the list still has to match.
    useSettings("[keys]\nfileManagers=Thunar, org.gnome.Nautilus\nfileManagerBack=Alt+Up\n"
                "browsers=firefox\nbrowserBack=Alt+Left\n");
    struct Case {
        const char *application;
        Events typed;
    };
    // Case and length both count, so "Firefox" and "firefox-nightly" are no browsers here, and an
    // empty name matches nothing.
    const QList<Case> cases = {
        { "org.gnome.Nautilus", press({ "Alt_L" }, "Up") },
        { "Thunar", press({ "Alt_L" }, "Up") },
        { "firefox", press({ "Alt_L" }, "Left") },
        { "Firefox", {} },
        { "firefox-nightly", {} },
        { "", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.application);
        synth.posted.clear();
        activeApplication.name = QString::fromLatin1(c.application);
        testsupport::StdoutCapture log;

        keyboard().performActionBasedOnActiveApp();

        EXPECT_EQ(synth.posted, c.typed);
        // The line break pins the end of the name, so a longer name starting the same way would
        // not pass.
        EXPECT_TRUE(log.text().contains(QStringLiteral("当前激活应用: %1\n").arg(c.application)));
        // The message has to appear exactly when nothing was typed, so this also fails if it is
        // logged beside a real chord.
        EXPECT_EQ(log.text().contains(QStringLiteral("当前应用不是 Finder 或浏览器")), c.typed.isEmpty());
    }
}

TEST_F(KeystrokeSynthesis, LockScreenLocksTheSession)
{
    testsupport::StdoutCapture log;

    keyboard().lockScreeen();

    // Locking goes through the screen lock and not through a key chord, so no event may be posted.
    EXPECT_EQ(screenLock.locks, 1);
    EXPECT_TRUE(synth.posted.isEmpty());
    EXPECT_TRUE(log.text().contains(QStringLiteral("锁屏")));
}

TEST(KeyChordText, NamesModifiersAndKeys)
{
    // Spaces around the names are dropped, Ctrl is accepted as well as the Control used in the
    // settings above, and modifiers become the left-hand keys. The final Left is the arrow key and
    // stays as it is.
    const auto chord = KeyChord::fromText(QStringLiteral(" Ctrl + Shift+Left"));
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->modifiers, QStringList({ "Control_L", "Shift_L" }));
    EXPECT_EQ(chord->keys, QStringList({ "Left" }));
}

} // namespace
