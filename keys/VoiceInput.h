#pragma once

#include "device/config/KeyFunctionNumber.h"
#include "ui/SpeechOverlayMode.h"

#include <QString>

// What key dispatch asks of voice input: the voice session, its overlay and the voice
// command component's file opener.
class VoiceInput
{
public:
    virtual ~VoiceInput() = default;

    // The session of a held key: its function decides where the final text goes.
    virtual void startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType) = 0;
    // Safe without a running session.
    virtual void endSpeechRecognition(qint64 releaseCode) = 0;
    // Whether a session that started now would need the network: an offline engine does not.
    virtual bool engineNeedsNetwork() const = 0;

    virtual void showSpeechView(SpeechOverlayMode mode) = 0;
    // The overlay's prompt (its tipTextView).
    virtual void setTipText(const QString &text) = 0;
    // Shows the text as the prompt and hides the overlay half a second later; an empty
    // text hides it at once.
    virtual void dismissWithFinishString(const QString &text) = 0;
    virtual void dismissSpeechView() = 0;

    // Opens the file or folder chosen for the M key.
    virtual void openFile() = 0;
};
