/*
 * Declares the adapter that gives the translation window a text-only completion over the action
 * manager's request.
 */
#pragma once

#include "translate/ports/TextTranslation.h"

class RVActionManager;

// The translation window's relay requests: the key actions'.
class TextTranslationBinding : public TextTranslation
{
public:
    explicit TextTranslationBinding(RVActionManager &actions);

    void requestTranslateText(
        const QString &text, const QString &fromLanguage, const QString &toLanguage, Completion completion) override;

private:
    // Borrowed, so it must outlive this object.
    RVActionManager &m_actions;
};
