/*
 * Routes voice requests to three shared objects: recognition to AudioMonitorServiceManger, the
 * overlay to RVSpeechViewShow and file opening to SearchCmdManager. It keeps no state and checks
 * no order, so pairing each start with an end is up to the caller.
 */
#include "device/keys/SharedVoiceInput.h"

#include "voice/commands/SearchCmdManager.h"
#include "voice/panels/RVSpeechViewShow.h"
#include "voice/session/AudioMonitorServiceManger.h"

#include <QLabel>

void SharedVoiceInput::startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType)
{
    AudioMonitorServiceManger::sharedAudioMonitorServiceManger().startSpeechRecognition(keyType, pressType);
}

void SharedVoiceInput::endSpeechRecognition(qint64 releaseCode)
{
    AudioMonitorServiceManger::sharedAudioMonitorServiceManger().endSpeechRecognition(releaseCode);
}

void SharedVoiceInput::showSpeechView(SpeechOverlayMode mode)
{
    RVSpeechViewShow::sharedRVSpeechViewShow().showSpeechView(mode);
}

void SharedVoiceInput::setTipText(const QString &text)
{
    // Sets only the label's text; showing the overlay is a separate call to showSpeechView.
    RVSpeechViewShow::sharedRVSpeechViewShow().tipTextView()->setText(text);
}

void SharedVoiceInput::dismissWithFinishString(const QString &text)
{
    RVSpeechViewShow::sharedRVSpeechViewShow().dismissWithFinishString(text);
}

void SharedVoiceInput::dismissSpeechView()
{
    RVSpeechViewShow::sharedRVSpeechViewShow().dismissSpeechView();
}

void SharedVoiceInput::openFile()
{
    SearchCmdManager::sharedSearchCmdManager().openFile();
}
