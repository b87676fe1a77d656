#pragma once

#include <QList>
#include <QString>

namespace platform
{

// What the application needs the desktop to allow.
enum class Permission {
    Bluetooth, // the mouse's Bluetooth LE link
    Microphone, // voice input from the computer's audio input
    SpeechRecognition, // the platform speech engine
    Accessibility, // synthesised keystrokes and watching the session's keyboard
    ScreenRecording, // the screen-region capture
};

// A top-level window of the desktop, as the screen-recording test sees it.
struct ClientWindow {
    qint64 pid = 0;
    QString applicationName;
    bool hasName = false;
};

// Whether the desktop lets the application do what each feature needs.
class Permissions
{
public:
    virtual ~Permissions() = default;

    virtual bool isGranted(Permission permission) = 0;
    // The desktop's top-level application windows, in the window manager's order.
    virtual QList<ClientWindow> clientWindows() = 0;
};

// The desktop's settings of a permission.
class SettingsPanes
{
public:
    virtual ~SettingsPanes() = default;

    // Opens the settings where the user can change the permission, when the desktop has them.
    virtual void open(Permission permission) = 0;
};

} // namespace platform
