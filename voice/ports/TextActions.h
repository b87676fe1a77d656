#pragma once

#include <QString>

#include <functional>

// What voice input does with recognised text beyond its own windows: paste it into the
// front application, or translate it. Main thread.
class TextActions
{
public:
    // translated is false when result says why there is no translation.
    using TranslationCompletion = std::function<void(const QString &result, bool translated)>;

    virtual ~TextActions() = default;

    // Pastes the text into the front application; with isEnter, Return follows. An empty
    // text does nothing.
    virtual void copyAndPasteResult(const QString &text, bool isEnter) = 0;
    // The completion receives the text to show: the translation or why there is none. An
    // empty text is dropped without calling it.
    virtual void requestTranslateText(
        const QString &text, const QString &fromLanguage, const QString &toLanguage, TranslationCompletion completion)
        = 0;
};
