/*
 * Decides from the user and two environment variables whether the web engine can start, and words
 * the refusal when it cannot.
 */
#include "app/shell/WebEngineSandbox.h"

#include <QStringList>

namespace
{

bool sandboxIsOff(const QProcessEnvironment &environment)
{
    // The engine reads the variable by its presence, whatever its value.
    if (environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return true;
    // Compares whole space-separated items: "--foo --no-sandbox" matches, "--no-sandbox=1" does
    // not. An unset variable gives an empty list.
    return environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))
        .split(QLatin1Char(' '), Qt::SkipEmptyParts)
        .contains(QStringLiteral("--no-sandbox"));
}

} // namespace

std::optional<QString> webEngineSandboxRefusal(bool runsAsRoot, const QProcessEnvironment &environment)
{
    if (!runsAsRoot || sandboxIsOff(environment))
        return std::nullopt;
    return QStringLiteral("The web engine cannot run as root with its sandbox on, so Morva AI does not start. "
                          "Start it as a normal user, or as root with QTWEBENGINE_DISABLE_SANDBOX=1 "
                          "(scripts/run.sh sets it when run as root).");
}
