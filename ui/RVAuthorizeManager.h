#pragma once

#include <QtGlobal>

class LanguageManger;
class PermissionPage;
class LocalizedStringTables;

namespace platform
{
class Permissions;
class SettingsPanes;
} // namespace platform

// Whether the desktop gives the application what each feature needs, the desktop's
// settings for it, the permission page, and the alerts that explain a missing one.
// Main thread only.
class RVAuthorizeManager
{
public:
    // Indexes of checkSystemPermission and openSystemAuthority; above ScreenRecording
    // everything counts as granted.
    enum SystemPermission : quint64 {
        Bluetooth = 0,
        Microphone = 1,
        SpeechRecognition = 2,
        Accessibility = 3,
        ScreenRecording = 4,
    };

    struct Collaborators {
        platform::Permissions &permissions;
        platform::SettingsPanes &settingsPanes;
        // The alerts' texts in the interface language.
        const LanguageManger &language;
        LocalizedStringTables &stringTables;
        PermissionPage &page;
    };

    static RVAuthorizeManager &sharedRVAuthorizeManager();

    explicit RVAuthorizeManager(const Collaborators &collaborators);

    bool checkSystemPermission(quint64 index);
    // Opens the desktop's settings of the index; other indexes do nothing.
    void openSystemAuthority(quint64 index);
    void openAuthWebView();
    // The desktop asks nothing: both log the answer there is.
    void requestSpeechRecognitionAuthorization();
    void requestMicrophoneAuthorization();
    // True when all five are granted; otherwise opens the permission page.
    bool checkAllSystemPermission();
    void showNoAllowRecognization();
    void doNotHaveMicrophonePermission();
    void showAccessibilityStateCloseTips();
    // True when every window of the desktop shows its name.
    bool canRecordScreen();

private:
    void showAlert(const char *title, const char *message, quint64 pane);

    Collaborators m_collaborators;
};
