#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// The web engine (Chromium) will not run as root with its sandbox on: it ends the process
// at the first page with only a line of its own. Why this start cannot go on, or nothing
// when it can: the process is not root's, or the sandbox is off (QTWEBENGINE_DISABLE_SANDBOX
// is set, or QTWEBENGINE_CHROMIUM_FLAGS holds --no-sandbox).
std::optional<QString> webEngineSandboxRefusal(bool runsAsRoot, const QProcessEnvironment &environment);
