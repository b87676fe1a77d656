#pragma once

#include "translate/ports/SpeechPanel.h"

class SpeechParsingManager;

// The translation features' panel: the speech and translation panel.
class SpeechPanelBinding : public SpeechPanel
{
public:
    explicit SpeechPanelBinding(SpeechParsingManager &panel);

    void showTextForTranslation(TextSource source, const QString &text) override;
    void dismiss() override;
    quint64 voicePressMark() const override;

private:
    SpeechParsingManager &m_panel;
};
