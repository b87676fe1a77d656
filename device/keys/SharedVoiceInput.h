#pragma once

#include "device/keys/VoiceInput.h"

// Voice input of the running application: the shared voice session, overlay and voice
// command component, each made on its first use.
class SharedVoiceInput : public VoiceInput
{
public:
    void startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType) override;
    void endSpeechRecognition(qint64 releaseCode) override;
    void showSpeechView(SpeechOverlayMode mode) override;
    void setTipText(const QString &text) override;
    void dismissWithFinishString(const QString &text) override;
    void dismissSpeechView() override;
    void openFile() override;
};
