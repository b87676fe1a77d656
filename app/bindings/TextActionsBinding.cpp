/*
 * Forwards pasting and translation to the action manager.
 */
#include "app/bindings/TextActionsBinding.h"

#include "keys/RVActionManager.h"

TextActionsBinding::TextActionsBinding(RVActionManager &actions)
    : m_actions(actions)
{
}

void TextActionsBinding::copyAndPasteResult(const QString &text, bool isEnter)
{
    m_actions.copyAndPasteResult(text, isEnter);
}

void TextActionsBinding::requestTranslateText(
    const QString &text, const QString &fromLanguage, const QString &toLanguage, TranslationCompletion completion)
{
    // The completion is handed over unwrapped, unlike in TextTranslationBinding, which drops the
    // flag that comes with the result.
    m_actions.requestTranslateText(text, fromLanguage, toLanguage, std::move(completion));
}
