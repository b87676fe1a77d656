#pragma once

#include <QString>

#include <functional>

// The maker's text translation relay as the translation window asks it. Main thread.
class TextTranslation
{
public:
    // The text to show: the translation, the relay's message or why the request failed.
    using Completion = std::function<void(const QString &result)>;

    virtual ~TextTranslation() = default;
    // An empty text is dropped without calling the completion.
    virtual void requestTranslateText(
        const QString &text, const QString &fromLanguage, const QString &toLanguage, Completion completion)
        = 0;
};
