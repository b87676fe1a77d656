/*
 * Sends translation requests through the action manager.
 */
#include "app/bindings/TextTranslationBinding.h"

#include "keys/RVActionManager.h"

TextTranslationBinding::TextTranslationBinding(RVActionManager &actions)
    : m_actions(actions)
{
}

void TextTranslationBinding::requestTranslateText(
    const QString &text, const QString &fromLanguage, const QString &toLanguage, Completion completion)
{
    // The bool beside the result is dropped, as Completion takes the text alone. It is called
    // unchecked, so callers must pass one.
    m_actions.requestTranslateText(text, fromLanguage, toLanguage,
        [completion = std::move(completion)](const QString &result, bool) { completion(result); });
}
