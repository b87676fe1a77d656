/*
 * Checks how key codes become actions, from the press to the calls on the neighbouring parts. Most
 * tests are tables: runCases builds a new harness for a row, assigns the key functions, plays the
 * timed presses and compares the complete list of calls. The rows cover voice sessions, models
 * with their own rules, refused and repeated presses, a lost link, missing network and click
 * functions. The last tests look at what the lists leave out, such as the fields of a statistic
 * and the dispatcher's own state.
 */
#include "tests/keys/KeyDispatchHarness.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using keydispatch::KeyDispatchHarness;
using keydispatch::ModelTraits;

// The texts are Chinese because the harness selects that interface language. The 2 that ends a
// toast line is its time in seconds.
const QString Processing = QStringLiteral("overlay.finish 处理中...");
const QString NetworkError = QStringLiteral("overlay.tip 网络异常");
const QString HoldToTalk = QStringLiteral("toast 长按说话，松开将语言转录为文字 2");
const QString HoldToTranslate = QStringLiteral("toast 长按说话，松开翻译成指定外语 2");

// One call a line, so that a failure shows which calls differ.
std::string lines(const QStringList &calls)
{
    return calls.join(QLatin1Char('\n')).toStdString();
}

// In a case's presses: the link drops and the mouse connects again.
constexpr qint64 Reconnect = -1;

// One row of a table. Whatever a row leaves out keeps its default: model 7, the model's own key
// functions, a working network and an engine that needs it.
struct DispatchCase {
    const char *name;
    qint64 model = 7;
    std::function<void(MKeyManager &)> assign = [](MKeyManager &) {};
    QList<std::pair<qint64, qint64>> presses; // (ms from the first, key code or Reconnect)
    QStringList expected;
    qint64 netStatus = 2;
    ModelTraits traits = {};
    bool offlineEngine = false; // the recognition language's engine needs no network
};

// A row gets its own harness, so neither a running session nor the time of the last press leaks
// into the next row. The engine's need for a network and the key functions are set before the
// first press.
void runCases(const QList<DispatchCase> &cases)
{
    for (const DispatchCase &row : cases) {
        SCOPED_TRACE(row.name);
        KeyDispatchHarness harness(row.model, row.traits, row.netStatus);
        harness.voice.needsNetwork = !row.offlineEngine;
        row.assign(harness.keys);
        for (const auto &[ms, code] : row.presses) {
            if (code == Reconnect)
                harness.reconnectAt(ms);
            else
                harness.pressAt(ms, code);
        }
        // The whole list is compared, so an extra call fails the row just as a missing or
        // misplaced one does.
        EXPECT_EQ(lines(harness.calls), lines(row.expected));
    }
}

// The basic pattern: the press shows the overlay and starts the engine with the key's function and
// the press code; the release finishes the overlay, ends the engine and sends the statistic. The
// function selects the overlay, 1 for voice search (16), 2 for translation (8) and 0 for the
// others here. A function with no statistic name, such as 11, still runs a session and reports ''.
// Without a session the release dismisses the overlay instead of showing the processing text.
TEST(KeyDispatch, VoiceSessionsOfTheLongPresses)
{
    runCases({
        { .name = "voice key: voice typing for as long as it is held",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 3000, 22 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 3" } },
        { .name = "AI key: voice search shows the search overlay",
            .assign = [](MKeyManager &keys) { keys.setAiKeyLong(16); },
            .presses = { { 0, 23 }, { 2000, 24 } },
            .expected = { "overlay.show 1", "voice.start 16 23", Processing, "voice.end 24", "stat '语音搜索' 2" } },
        { .name = "translate key: voice translation shows the translation overlay",
            .assign = [](MKeyManager &keys) { keys.setTrKeyLong(8); },
            .presses = { { 0, 25 }, { 1000, 26 } },
            .expected = { "overlay.show 2", "voice.start 8 25", Processing, "voice.end 26", "stat '翻译打字' 1" } },
        { .name = "voice typing with Return",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(23); },
            .presses = { { 0, 21 }, { 4000, 22 } },
            .expected
            = { "overlay.show 0", "voice.start 23 21", Processing, "voice.end 22", "stat '语音打字提交' 4" } },
        { .name = "a long press starts a session whatever its function",
            .assign = [](MKeyManager &keys) { keys.setAiKeyLong(11); },
            .presses = { { 0, 23 }, { 1000, 24 } },
            .expected = { "overlay.show 0", "voice.start 11 23", Processing, "voice.end 24", "stat '' 1" } },
        { .name = "short-press mode: the voice key's short function",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyShort(16); },
            .presses = { { 0, 31 }, { 2000, 32 } },
            .expected = { "overlay.show 1", "voice.start 16 31", Processing, "voice.end 32", "stat '语音搜索' 2" } },
        { .name = "a release without a press still ends the session machinery",
            .presses = { { 0, 22 } },
            .expected = { "overlay.dismiss", "voice.end 22", "stat '' 0" } },
    });
}

// Some models give a code another meaning before or instead of the usual handling. Most rows
// assign a function that the model should pass over, so that using the wrong key's function would
// show in the calls. The rows for 295, for the long press of 292 and for model 220 mark where the
// exceptions stop.
TEST(KeyDispatch, ModelExceptions)
{
    runCases({
        { .name = "model 265: the translate key is the voice key, with the translate key's function",
            .model = 265,
            .assign =
                [](MKeyManager &keys) {
                    // The two functions differ so that the row can tell what is taken from which
                    // key. Code 25 is handled as 21 and 26 as 22, yet the function stays the
                    // translate key's, hence "voice.start 8 21" and not "voice.start 7 21".
                    keys.setVoiceKeyLong(7);
                    keys.setTrKeyLong(8);
                },
            .presses = { { 0, 25 }, { 1500, 26 } },
            .expected = { "overlay.show 2", "voice.start 8 21", Processing, "voice.end 22", "stat '翻译打字' 1" } },
        { .name = "model 265: the translate click does nothing, the AI click is the M key's click",
            .model = 265,
            .assign =
                [](MKeyManager &keys) {
                    // The click 41 gives Return, function 11 from the M key; the AI key's own 18
                    // would have sent the window tab. The click 42 leaves no line at all.
                    keys.setMKeyShort(11);
                    keys.setAiKeyShort(18);
                },
            .presses = { { 0, 42 }, { 100, 41 } },
            .expected = { "sendEnterWithKeyBoard" } },
        { .name = "model 281: the AI key's long press is the M key's",
            .model = 281,
            .assign =
                [](MKeyManager &keys) {
                    // The codes 23 and 24 follow the M key's click mode: the press does nothing,
                    // and the release sends Return and an empty statistic. The AI key's function
                    // 16 would have opened the search overlay.
                    keys.setMKeyShort(11);
                    keys.setAiKeyLong(16);
                },
            .presses = { { 0, 23 }, { 2000, 24 } },
            .expected = { "sendEnterWithKeyBoard", "stat '' 0" } },
        { .name = "model 295: the short-press voice key is not remapped",
            .model = 295,
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyShort(7); },
            .presses = { { 0, 31 }, { 1000, 32 } },
            .expected = { "overlay.show 0", "voice.start 7 31", Processing, "voice.end 32", "stat '语音打字' 1" } },
        { .name = "model 292: the short-press voice key only shows how to talk",
            .model = 292,
            .presses = { { 0, 31 }, { 500, 32 } },
            .expected = { HoldToTalk, HoldToTalk } },
        { .name = "model 292: the long press works as on other models",
            .model = 292,
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 1000, 22 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 1" } },
        { .name = "model 2162: the translate click shows how to translate",
            .model = 2162,
            .assign = [](MKeyManager &keys) { keys.setTrKeyShort(9); },
            .presses = { { 0, 42 } },
            .expected = { HoldToTranslate } },
        { .name = "model 2163: hints for the short-press voice key too",
            .model = 2163,
            .presses = { { 0, 31 } },
            .expected = { HoldToTalk } },
        { .name = "model 1058: the AI click sends its key chord",
            .model = 1058,
            .assign = [](MKeyManager &keys) { keys.setAiKeyShort(11); },
            .presses = { { 0, 41 } },
            .expected = { "simulateCombinationKeyEvent" } },
        { .name = "model 2287: the AI click starts its application",
            .model = 2287,
            .presses = { { 0, 41 } },
            .expected = { "launch vexa.desktop" } },
        { .name = "another model: the AI click runs the AI key's short function",
            .model = 220,
            .assign = [](MKeyManager &keys) { keys.setAiKeyShort(21); },
            .presses = { { 0, 41 } },
            .expected = { "notify OpenAppNotification" } },
        { .name = "codes without an action",
            .presses = { { 0, 29 }, { 10, 33 }, { 20, 51 }, { 30, 52 }, { 40, 54 }, { 50, 0 }, { 60, 99 } },
            .expected = {} },
    });
}

// Covers the rules that keep sessions apart: starts too close together are dropped, a press during
// a session is refused along with its release, and a lost link ends whatever is running. A session
// that cannot start for lack of network still blocks other keys until its release.
TEST(KeyDispatch, OneSessionAtATimeAndDebouncedStarts)
{
    // In the first row the start at 900 is dropped, and so is the one at 1500, because the time
    // counts from the last press, dropped or not; 2600 is 1100 ms after that and starts. Releases
    // of dropped presses still report, measured from the last real start. Start and end are cut to
    // whole seconds first, so 2600 to 3000 gives 3 - 2 = 1.
    runCases({
        { .name = "presses 0.6 s apart: the later starts are dropped, the window slides, releases still end",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 300, 22 }, { 900, 21 }, { 1200, 22 }, { 1500, 21 }, { 1800, 22 }, { 2600, 21 },
                { 3000, 22 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 0",
                "overlay.dismiss", "voice.end 22", "stat '语音打字' 1", //
                "overlay.dismiss", "voice.end 22", "stat '语音打字' 1", //
                "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 1" } },
        { .name = "a second key while a session runs: refused, and its release leaves the session running",
            .assign =
                [](MKeyManager &keys) {
                    // Both keys have a voice function, so the refusal comes from the running
                    // session and not from the assignment. The release 24 at 2500 is swallowed;
                    // the session runs on until 22 at 4000, which gives 4 seconds. In the next row
                    // the refusal outlasts the session: 26 at 2500 does nothing, and having used
                    // the refusal up, 26 at 5000 ends a session normally. The held key's own
                    // repeated start is not remembered in this way, or its release would be
                    // swallowed too.
                    keys.setVoiceKeyLong(7);
                    keys.setAiKeyLong(16);
                },
            .presses = { { 0, 21 }, { 1500, 23 }, { 2500, 24 }, { 4000, 22 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 4" } },
        { .name = "the held key released before the refused one: the refused release still does nothing",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 1500, 25 }, { 2000, 22 }, { 2500, 26 }, { 4000, 25 }, { 5000, 26 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 2",
                "overlay.show 2", "voice.start 8 25", Processing, "voice.end 26", "stat '翻译打字' 1" } },
        { .name = "the held key's start code again: refused, and the release still ends the session",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 3000, 21 }, { 4000, 22 }, { 6000, 21 }, { 7000, 22 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 4",
                "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 1" } },
        { .name = "short-press mode: the voice key's press again, then its release ends the session",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyShort(7); },
            .presses = { { 0, 31 }, { 200, 31 }, { 2000, 32 }, { 4000, 31 } },
            .expected = { "overlay.show 0", "voice.start 7 31", Processing, "voice.end 32", "stat '语音打字' 2",
                "overlay.show 0", "voice.start 7 31" } },
        { .name = "release lost with the link: the session ends, the next press starts a new one",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 2000, Reconnect }, { 3000, 21 }, { 4000, 22 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 2",
                "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 1" } },
        { .name = "link lost: the refusals go with it, a later release of that key ends the new session",
            .assign =
                [](MKeyManager &keys) {
                    // The press 23 is refused at 1000, but its release is lost with the link. At
                    // 2000 the dispatcher ends the session itself, using 22, the release code of
                    // the held key. Were the refusal kept, 24 at 4000 would be swallowed; instead
                    // it ends the session that 21 started at 3000.
                    keys.setVoiceKeyLong(7);
                    keys.setAiKeyLong(16);
                },
            .presses = { { 0, 21 }, { 1000, 23 }, { 2000, Reconnect }, { 3000, 21 }, { 4000, 24 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 2",
                "overlay.show 0", "voice.start 7 21", Processing, "voice.end 24", "stat '语音打字' 1" } },
        { .name = "link lost with no session: nothing to end",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 1000, 22 }, { 2000, Reconnect }, { 3000, 21 }, { 4000, 22 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 1",
                "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 1" } },
        { .name = "offline, link lost: the overlay with the network error closes",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 2000, Reconnect }, { 3000, 21 } },
            .expected = { "overlay.show 0", NetworkError, "overlay.dismiss", "overlay.show 0", NetworkError },
            .netStatus = 0 },
        { .name = "offline: the overlay shows the network error, the release closes it",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 2000, 22 } },
            .expected = { "overlay.show 0", NetworkError, "overlay.dismiss" },
            .netStatus = 0 },
        { .name = "offline with the offline engine (English): a whole session",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 2000, 22 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 2" },
            .netStatus = 0,
            .offlineEngine = true },
        { .name = "unknown network counts as offline; a second key is refused until the release",
            .assign = [](MKeyManager &keys) { keys.setVoiceKeyLong(7); },
            .presses = { { 0, 21 }, { 1500, 23 }, { 1800, 24 }, { 2000, 22 }, { 3500, 23 } },
            .expected = { "overlay.show 0", NetworkError, "overlay.dismiss", "overlay.show 0", NetworkError },
            .netStatus = -1 },
        { .name = "a click function that ends sessions ends the running one",
            .assign =
                [](MKeyManager &keys) {
                    // Function 16 on a click does not start a session; it ends one. The click 43
                    // closes the session after 2 seconds, so the later release 22 finds none and
                    // takes the path with the dismissed overlay, again counted from the start at
                    // 0.
                    keys.setVoiceKeyLong(16);
                    keys.setMKeyShort(16);
                },
            .presses = { { 0, 21 }, { 2000, 43 }, { 2500, 22 } },
            .expected = { "overlay.show 1", "voice.start 16 21", Processing, "voice.end 43", "stat '语音搜索' 2",
                "overlay.dismiss", "voice.end 22", "stat '语音搜索' 2" } },
    });
}

// The trait decides which of the M key's two functions the codes 27 and 28 use. With the short
// one, the function also decides when something happens: voice functions run from press to
// release, capture opens at both, and the others act at the release. Return is the one here that
// adds a statistic without being a voice function.
TEST(KeyDispatch, MKeyLongPress)
{
    runCases({
        { .name = "long-press mode: a voice session with the long function",
            .assign = [](MKeyManager &keys) { keys.setMKeyLong(16); },
            .presses = { { 0, 27 }, { 2000, 28 } },
            .expected = { "overlay.show 1", "voice.start 16 27", Processing, "voice.end 28", "stat '语音搜索' 2" },
            .traits = { .mKeyShortClick = true } },
        { .name = "click mode with a voice function: a session from press to release",
            .assign = [](MKeyManager &keys) { keys.setMKeyShort(8); },
            .presses = { { 0, 27 }, { 2000, 28 } },
            .expected = { "overlay.show 2", "voice.start 8 27", Processing, "voice.end 28", "stat '翻译打字' 2" } },
        { .name = "click mode with capture: the capture opens at the press and again at the release",
            .assign = [](MKeyManager &keys) { keys.setMKeyShort(9); },
            .presses = { { 0, 27 }, { 2000, 28 } },
            .expected = { "capture", "capture" } },
        { .name = "click mode with Return: nothing at the press, Return and a statistic at the release",
            .assign = [](MKeyManager &keys) { keys.setMKeyShort(11); },
            .presses = { { 0, 27 }, { 2000, 28 } },
            .expected = { "sendEnterWithKeyBoard", "stat '' 0" } },
        { .name = "click mode with another function: only the release acts, without a statistic",
            .assign = [](MKeyManager &keys) { keys.setMKeyShort(27); },
            .presses = { { 0, 27 }, { 2000, 28 } },
            .expected = { "launch org.gnome.Calculator.desktop" } },
        { .name = "click mode: a press refused while a session runs leaves it running at the release",
            .assign =
                [](MKeyManager &keys) {
                    // The press 27 comes during the voice key's session and is refused, so 28 must
                    // not end that session, although function 7 would on its own. The session
                    // lasts until 22 at 3000.
                    keys.setVoiceKeyLong(7);
                    keys.setMKeyShort(7);
                },
            .presses = { { 0, 21 }, { 1500, 27 }, { 2000, 28 }, { 3000, 22 } },
            .expected = { "overlay.show 0", "voice.start 7 21", Processing, "voice.end 22", "stat '语音打字' 3" } },
    });
}

TEST(KeyDispatch, EveryClickFunction)
{
    // Function numbers with the calls that a click on the M key (43) makes. An unassigned key (-1)
    // opens the capture like 9. The voice functions 7, 8 and 16 run the end of a session even
    // though none is active, with a duration of 0. An empty list means that the number is accepted
    // and does nothing.
    const QList<std::pair<KeyFunctionNumber, QStringList>> functions = {
        { -1, { "capture" } },
        { 9, { "capture" } },
        { 7, { "overlay.dismiss", "voice.end 43", "stat '' 0" } },
        { 8, { "overlay.dismiss", "voice.end 43", "stat '' 0" } },
        { 16, { "overlay.dismiss", "voice.end 43", "stat '' 0" } },
        { 11, { "sendEnterWithKeyBoard" } },
        { 12, { "performActionBasedOnActiveApp" } },
        { 14, { "backHome" } },
        { 17, { "open https://www.baidu.com/" } },
        { 18, { "sendWindowTabWithKeyBoard" } },
        { 21, { "notify OpenAppNotification" } },
        { 23, {} },
        { 24, { "lockScreeen" } },
        { 25, { "closeMainWindow" } },
        { 27, { "launch org.gnome.Calculator.desktop" } },
        { 31, { "launch x-terminal-emulator" } },
        { 33, { "openFile" } },
        { 10, {} },
        { 32, {} },
        { 34, {} },
        { 0, {} },
    };
    for (const auto &[function, expected] : functions) {
        SCOPED_TRACE(function);
        // A new dispatcher for each function, so that no earlier click can affect the result.
        KeyDispatchHarness harness(7);
        harness.keys.setMKeyShort(function);
        harness.pressAt(0, 43);
        EXPECT_EQ(lines(harness.calls), lines(expected));
    }
}

// Function 19 opens the user's own address on a model without key defaults and the M key's search
// engine on a model that has them. Function 17 opens a fixed search page, which the Google trait
// changes.
TEST(KeyDispatch, WebAddressesOfTheClickFunctions)
{
    struct AddressCase {
        const char *name;
        ModelTraits traits;
        QString openUrl;
        QString searchEngine;
        QStringList expected;
    };
    const QList<AddressCase> cases = {
        { "no scheme: https in front", { .hasButtons = false }, "example.com/page", "",
            { "open https://example.com/page" } },
        { "http stays as it is", { .hasButtons = false }, "http://example.com/", "", { "open http://example.com/" } },
        { "another scheme becomes a host under https", { .hasButtons = false }, "file:///etc/passwd", "",
            { "open https://file///etc/passwd" } },
        { "no address: nothing", { .hasButtons = false }, "", "www.bing.com", {} },
        { "a model with key defaults opens the M key's search engine", {}, "example.com", "www.bing.com",
            { "open https://www.bing.com" } },
    };
    for (const AddressCase &row : cases) {
        SCOPED_TRACE(row.name);
        KeyDispatchHarness harness(7, row.traits);
        harness.keys.setMKeyShort(19);
        harness.keys.setOpenUrl(row.openUrl);
        harness.keys.setMKey_searchEngine(row.searchEngine);
        harness.pressAt(0, 43);
        EXPECT_EQ(lines(harness.calls), lines(row.expected));
    }

    // The same function 17 opens Baidu in the table of click functions, where the trait is off.
    KeyDispatchHarness google(7, { .mKeyGoogleEngine = true });
    google.keys.setMKeyShort(17);
    google.pressAt(0, 43);
    EXPECT_EQ(lines(google.calls), lines(QStringList { "open https://www.google.com/" }));
}

TEST(KeyDispatch, TranslateClickWithoutDeviceDefaultOpensTheCapture)
{
    KeyDispatchHarness harness(7, { .hasButtons = false });
    // The test depends on this: with a default from the model the click would run that function
    // and the result would say nothing about an unassigned key.
    ASSERT_EQ(harness.keys.trKeyShort(), -1);
    harness.pressAt(0, 42);
    EXPECT_EQ(lines(harness.calls), lines(QStringList { "capture" }));
}

// A missing permission does not stop the capture: the page opens first and the selector follows in
// the same press.
TEST(KeyDispatch, CaptureWithoutScreenRecordingPermissionOpensThePermissionPageFirst)
{
    KeyDispatchHarness harness(7);
    harness.keys.setMKeyShort(9);
    harness.permissions.granted = false;
    harness.pressAt(0, 43);
    EXPECT_EQ(lines(harness.calls), lines((QStringList { "permissionPage", "capture" })));
    // The permission is asked for once, with index 4.
    EXPECT_EQ(harness.permissions.checked, QList<quint64> { 4 });
}

TEST(KeyDispatch, FailedApplicationLaunchIsLogged)
{
    KeyDispatchHarness harness(7);
    harness.keys.setMKeyShort(31);
    // Makes the fake report a failed launch, which the dispatcher has to notice from the returned
    // result.
    harness.workspace.launchError = QStringLiteral("No such program");
    testsupport::StdoutCapture output;
    harness.pressAt(0, 43);
    EXPECT_TRUE(output.text().contains(QStringLiteral("Failed to launch application: No such program")));
}

TEST(KeyDispatch, StatisticOfASessionCarriesItsTimes)
{
    KeyDispatchHarness harness(7);
    harness.keys.setVoiceKeyLong(7);
    // A release before any press still sends an event, with "00" in place of a start time.
    harness.pressAt(0, 22);
    ASSERT_EQ(harness.statistics.events.size(), 1);
    EXPECT_EQ(harness.statistics.events.first().value(QStringLiteral("pavex_data_start")), QStringLiteral("00"))
        << "no session has started yet";

    // The press is at 1000 and the release at 3500 on a clock that starts at 09:07:41, so the
    // times read 42 and 44. The duration is 44 - 42 = 2.0 and not 2.5, because both times are cut
    // to whole seconds before the subtraction.
    harness.pressAt(1000, 21);
    harness.pressAt(3500, 22);
    ASSERT_EQ(harness.statistics.events.size(), 2);
    EXPECT_EQ(harness.statistics.states, (QList<quint64> { 2, 2 }));
    const QVariantMap event = harness.statistics.events.last();
    EXPECT_EQ(event.size(), 4);
    EXPECT_EQ(event.value(QStringLiteral("pavex_stat_function")), QStringLiteral("语音打字"));
    EXPECT_EQ(event.value(QStringLiteral("pavex_data_start")), QStringLiteral("2024-03-05 09:07:42"));
    EXPECT_EQ(event.value(QStringLiteral("pavex_data_end")), QStringLiteral("2024-03-05 09:07:44"));
    EXPECT_EQ(event.value(QStringLiteral("pavex_data_duration")).typeId(), QMetaType::Double);
    EXPECT_EQ(event.value(QStringLiteral("pavex_data_duration")).toDouble(), 2.0);
}

// Uses model 265 without a network, so the state must reflect both the changed code and a session
// that was marked as started though no engine ran.
TEST(KeyDispatch, KeepsTheStateOfTheLastPress)
{
    KeyDispatchHarness harness(265, {}, 0);
    harness.keys.setTrKeyLong(8);
    harness.manager.setIsBluetooth(true);
    testsupport::StdoutCapture output;
    harness.pressAt(0, 25);
    EXPECT_TRUE(harness.manager.isBluetooth());
    // Code 25 was sent; the dispatcher keeps the code it was turned into, while the function is
    // still the translate key's 8.
    EXPECT_EQ(harness.manager.pressType(), 21);
    EXPECT_EQ(harness.manager.keyType(), 8);
    EXPECT_TRUE(harness.manager.hadStart()) << "offline: marked as started until the release";
    // The start time is kept in seconds with a fraction, hence the division of the milliseconds by
    // 1000.0.
    EXPECT_EQ(harness.manager.startTime(), harness.scheduler().currentDateTime().toMSecsSinceEpoch() / 1000.0);

    // A second key is refused even though the first one got no further than the network error.
    harness.pressAt(500, 31);
    EXPECT_TRUE(output.text().contains(QStringLiteral("已有1个语音引擎识别中，本个识别取消")));
    // The release 26 is turned into 22, which belongs to the press kept above, and clears the
    // started mark.
    harness.pressAt(1000, 26);
    EXPECT_FALSE(harness.manager.hadStart());
    EXPECT_EQ(harness.manager.pressType(), 22);
}

TEST(KeyDispatch, HintsAndPromptsInTheInterfaceLanguage)
{
    KeyDispatchHarness harness(292, {}, 0);
    // Changed after the dispatcher was built with Chinese selected, so the texts have to be looked
    // up at the press and not kept from the start.
    harness.language.setUiLanguageCode(QStringLiteral("en"));
    harness.keys.setVoiceKeyLong(7);
    // On this model code 31 gives the hint and starts nothing. The long press 100 ms later
    // therefore still opens the overlay; a press that counted as a start would have caused it to
    // be dropped or refused.
    harness.pressAt(0, 31);
    harness.pressAt(100, 21);
    EXPECT_EQ(lines(harness.calls),
        lines({ "toast Hold to talk; release to turn your speech into text 2", "overlay.show 0",
            "overlay.tip Network error" }));
}

} // namespace
