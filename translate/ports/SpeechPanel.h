#pragma once

#include <QString>

// The speech and translation panel, as the translation features show a text in it.
class SpeechPanel
{
public:
    // Who shows the text; it chooses the panel's layout and language lists.
    enum class TextSource {
        ScreenRegion = 2, // text found in a captured screen region
        Selection = 3, // text selected in another application
    };

    virtual ~SpeechPanel() = default;

    // Shows the panel in front with the text alone, then translates it there.
    virtual void showTextForTranslation(TextSource source, const QString &text) = 0;
    virtual void dismiss() = 0;
};
