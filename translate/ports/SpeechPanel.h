#pragma once

#include <QString>
#include <QtGlobal>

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

    // Moves on each time a voice press takes the panel: a text asked for before it moved
    // would take the panel from that press.
    virtual quint64 voicePressMark() const = 0;

    // Shows the panel in front with the text alone, then translates it there.
    virtual void showTextForTranslation(TextSource source, const QString &text) = 0;
    virtual void dismiss() = 0;
};
