/*
 * Joins three voice parts behind the one interface that key dispatch uses. Starting and ending
 * recognition and the network question go to the session, the speech view calls to the overlay,
 * and opening a file to the command manager. Nothing here links these calls: showing the overlay
 * does not start recognition, so the caller has to order them.
 */
#include "app/bindings/VoiceInputBinding.h"

#include "voice/commands/SearchCmdManager.h"
#include "voice/panels/RVSpeechViewShow.h"
#include "voice/session/AudioMonitorServiceManger.h"

#include <QLabel>

VoiceInputBinding::VoiceInputBinding(
    AudioMonitorServiceManger &session, RVSpeechViewShow &overlay, SearchCmdManager &commands)
    : m_session(session)
    , m_overlay(overlay)
    , m_commands(commands)
{
}

void VoiceInputBinding::startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType)
{
    m_session.startSpeechRecognition(keyType, pressType);
}

void VoiceInputBinding::endSpeechRecognition(qint64 releaseCode)
{
    m_session.endSpeechRecognition(releaseCode);
}

bool VoiceInputBinding::engineNeedsNetwork() const
{
    return m_session.engineNeedsNetwork();
}

void VoiceInputBinding::showSpeechView(SpeechOverlayMode mode)
{
    m_overlay.showSpeechView(mode);
}

void VoiceInputBinding::setTipText(const QString &text)
{
    // Writes straight to the overlay's label, which must exist by then.
    m_overlay.tipTextView()->setText(text);
}

void VoiceInputBinding::dismissWithFinishString(const QString &text)
{
    m_overlay.dismissWithFinishString(text);
}

void VoiceInputBinding::dismissSpeechView()
{
    m_overlay.dismissSpeechView();
}

void VoiceInputBinding::openFile()
{
    m_commands.openFile();
}
