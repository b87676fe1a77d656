/*
 * Checks when the start is refused because of the web engine's sandbox, and that the refusal tells
 * the user what to do. Each row pairs a root flag with environment variables and goes through
 * webEngineSandboxRefusal, which returns a text only when it refuses.
 */
#include "app/shell/WebEngineSandbox.h"

#include <QMap>

#include <gtest/gtest.h>

namespace
{

TEST(WebEngineSandbox, RootMayStartOnlyWithTheSandboxOff)
{
    struct Case {
        const char *name;
        bool root;
        QMap<QString, QString> environment;
        bool refused;
    };
    // The flag has to match as a whole word: "--no-sandbox" after another flag lifts the refusal,
    // while "--no-sandboxing" does not.
    const std::vector<Case> cases {
        { "a normal user", false, {}, false },
        { "root", true, {}, true },
        { "root with the variable", true, { { "QTWEBENGINE_DISABLE_SANDBOX", "1" } }, false },
        // The engine takes the variable's presence, not its value.
        { "root with the variable empty", true, { { "QTWEBENGINE_DISABLE_SANDBOX", "" } }, false },
        { "root with the engine's flag", true, { { "QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox" } },
            false },
        { "root with other engine flags", true, { { "QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu" } }, true },
        { "root with a longer flag", true, { { "QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandboxing" } }, true },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Starts empty and takes only the row's variables, so the settings of the machine running
        // the test have no influence.
        QProcessEnvironment environment;
        for (auto it = item.environment.cbegin(); it != item.environment.cend(); ++it)
            environment.insert(it.key(), it.value());
        const std::optional<QString> refusal = webEngineSandboxRefusal(item.root, environment);
        ASSERT_EQ(refusal.has_value(), item.refused);
        if (!refusal)
            continue;
        // The message has to name the cause and the ways out, not merely refuse.
        for (const char *part : { "root", "sandbox", "normal user", "QTWEBENGINE_DISABLE_SANDBOX=1", "scripts/run.sh" })
            EXPECT_TRUE(refusal->contains(QLatin1String(part))) << part << ": " << qPrintable(*refusal);
    }
}

} // namespace
