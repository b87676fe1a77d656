/*
 * Maps a permission to an ordered list of candidate programs and starts the first one that is
 * installed. open() resolves each name to a full path and starts the program detached, so it
 * outlives this process. Failures go to the log, since the caller gets no result.
 */
#include "platform/linux/DesktopSettingsPanes.h"

#include "base/util/AppLog.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform
{

namespace
{

struct Command {
    const char *program;
    QStringList arguments;
};

// Order is preference. An empty list makes open() go straight to its closing log line.
QList<Command> commandsFor(Permission permission)
{
    switch (permission) {
    case Permission::Bluetooth:
        return { { "gnome-control-center", { QStringLiteral("bluetooth") } }, { "blueman-manager", {} } };
    case Permission::Microphone:
        return { { "gnome-control-center", { QStringLiteral("sound") } }, { "pavucontrol", {} } };
    case Permission::SpeechRecognition:
    case Permission::Accessibility:
    case Permission::ScreenRecording:
        // Nothing to switch on: these depend on the session (X11), not on a setting.
        return {};
    }
    return {};
}

} // namespace

DesktopSettingsPanes::DesktopSettingsPanes(QStringList searchPath)
    : m_searchPath(std::move(searchPath))
{
}

void DesktopSettingsPanes::open(Permission permission)
{
    for (const Command &command : commandsFor(permission)) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(command.program), m_searchPath);
        if (program.isEmpty())
            continue;
        if (!QProcess::startDetached(program, command.arguments))
            AppLog("Cannot start %s", command.program);
        // The search ends at the first program found, even if it did not start; later candidates
        // stand in for missing programs, not for failing ones.
        return;
    }
    AppLog("This desktop has no settings of permission %d to open", int(permission));
}

} // namespace platform
