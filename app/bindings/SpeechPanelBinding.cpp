/*
 * Drives the speech panel for text that comes from the screen or a selection.
 */
#include "app/bindings/SpeechPanelBinding.h"

#include "voice/panels/SpeechParsingManager.h"

SpeechPanelBinding::SpeechPanelBinding(SpeechParsingManager &panel)
    : m_panel(panel)
{
}

void SpeechPanelBinding::showTextForTranslation(TextSource source, const QString &text)
{
    m_panel.showWindow(
        source == TextSource::ScreenRegion ? SpeechWindow::ScreenText : SpeechWindow::SelectedText, false);
    // The text is set before the translators begin, so that they start with the new text.
    m_panel.setRpdText(text);
    m_panel.beginTranslators();
}

void SpeechPanelBinding::dismiss()
{
    m_panel.hiden();
}

quint64 SpeechPanelBinding::voicePressMark() const
{
    return m_panel.voiceShowings();
}
