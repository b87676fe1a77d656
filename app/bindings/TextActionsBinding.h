/*
 * Declares the adapter through which voice input pastes results and requests translations without
 * the action manager's header.
 */
#pragma once

#include "voice/ports/TextActions.h"

class RVActionManager;

// Voice input's paste and translation: the key actions.
class TextActionsBinding : public TextActions
{
public:
    explicit TextActionsBinding(RVActionManager &actions);

    void copyAndPasteResult(const QString &text, bool isEnter) override;
    void requestTranslateText(const QString &text, const QString &fromLanguage, const QString &toLanguage,
        TranslationCompletion completion) override;

private:
    // Borrowed, so it must outlive this object.
    RVActionManager &m_actions;
};
