#include "app/bindings/SpeechPanelBinding.h"

#include "voice/panels/RVSpeechViewShow.h"

#include <QLabel>

SpeechPanelBinding::SpeechPanelBinding(RVSpeechViewShow &overlay)
    : m_overlay(overlay)
{
}

void SpeechPanelBinding::showTextForTranslation(TextSource, const QString &text)
{
    m_overlay.showSpeechView(SpeechOverlay::VoiceTranslation);
    m_overlay.tipTextView()->setText(text);
}

void SpeechPanelBinding::dismiss()
{
    m_overlay.dismissSpeechView();
}
