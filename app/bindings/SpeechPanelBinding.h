#pragma once

#include "translate/ports/SpeechPanel.h"

class RVSpeechViewShow;

// The translation features' panel. Until the speech and translation panel exists, the
// voice overlay shows the text, untranslated.
class SpeechPanelBinding : public SpeechPanel
{
public:
    explicit SpeechPanelBinding(RVSpeechViewShow &overlay);

    void showTextForTranslation(TextSource source, const QString &text) override;
    void dismiss() override;

private:
    RVSpeechViewShow &m_overlay;
};
