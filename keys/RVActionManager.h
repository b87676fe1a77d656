#pragma once

#include <QObject>
#include <QString>

#include <functional>

class RVKeyboardEventManager;
class RVUserInfoData;
class SendDataManage;
class TranslationRelay;
class VoiceCommandMatcher;

namespace platform
{
class Pasteboard;
class Workspace;
} // namespace platform

// What key actions and voice input do to the front application and beyond: paste the
// recognised text, press Return, switch applications, translate a text, run a voice
// command. Holds no state of its own. Main thread only.
class RVActionManager
{
public:
    struct Collaborators {
        platform::Pasteboard &pasteboard;
        platform::Workspace &workspace;
        RVKeyboardEventManager &keyboard;
        SendDataManage &frames;
        RVUserInfoData &session;
        TranslationRelay &translationRelay;
        VoiceCommandMatcher &voiceCommands;
        // How recognised text is pasted: 1 the application types Control+V, anything else
        // the mouse does.
        std::function<qint32()> outMode;
    };
    // translated is false when result is the relay's message or the error's description.
    using TranslationCompletion = std::function<void(const QString &result, bool translated)>;

    static constexpr int ReturnDelayMs = 500;

    static RVActionManager &sharedRVActionManager();

    explicit RVActionManager(Collaborators collaborators);
    RVActionManager(const RVActionManager &) = delete;
    RVActionManager &operator=(const RVActionManager &) = delete;

    // Puts the text on the clipboard and pastes it into the front application; with
    // isEnter, Return follows half a second later. An empty text does nothing at all.
    void copyAndPasteResult(const QString &text, bool isEnter);
    // The completion receives the text to show: the translation, the relay's message or
    // the error's description. An empty text is dropped without calling it.
    void requestTranslateText(
        const QString &text, const QString &fromLanguage, const QString &toLanguage, TranslationCompletion success);
    void requestMatchingCmd(const QString &text);

    void sendEnterWithKeyBoard();
    void sendWindowTabWithKeyBoard();
    void simulateCommandTab();
    void sendDelWithKeyBoard();
    void sendLockScreeenKeyBoard();
    // The mouse types the key, over whichever link it is connected by.
    void sendEnterWithModeIsBlueTooth(bool isBlueTooth);
    void sendDelWithModeIsBlueTooth(bool isBlueTooth);
    void changeDpi();
    // Opens the connected mouse's product page, when it has one.
    void searchButtonShortClickAction();

private:
    Collaborators m_collaborators;
    // Delayed work ends with the manager.
    QObject m_lifetime;
};
