/*
 * Declares the adapter that covers key dispatch's voice needs: session, overlay and file opening.
 * It keeps no state beyond its three references, so whether recognition is running or the overlay
 * is showing is known only to those objects.
 */
#pragma once

#include "keys/VoiceInput.h"

class AudioMonitorServiceManger;
class RVSpeechViewShow;
class SearchCmdManager;

// Key dispatch's voice input: the voice session, its overlay and the voice commands.
class VoiceInputBinding : public VoiceInput
{
public:
    VoiceInputBinding(AudioMonitorServiceManger &session, RVSpeechViewShow &overlay, SearchCmdManager &commands);

    void startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType) override;
    void endSpeechRecognition(qint64 releaseCode) override;
    bool engineNeedsNetwork() const override;
    void showSpeechView(SpeechOverlayMode mode) override;
    void setTipText(const QString &text) override;
    void dismissWithFinishString(const QString &text) override;
    void dismissSpeechView() override;
    void openFile() override;

private:
    // All three are borrowed and must outlive the binding.
    AudioMonitorServiceManger &m_session;
    RVSpeechViewShow &m_overlay;
    SearchCmdManager &m_commands;
};
