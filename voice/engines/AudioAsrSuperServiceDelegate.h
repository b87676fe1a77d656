#pragma once

#include <QString>
#include <QtGlobal>

// What a recognition result does to the text shown so far.
enum class AsrResultType : qint64 {
    ReplacePartialText = 1, // the text replaces the last partial piece
    AppendConfirmedText = 2, // the text is a confirmed piece that follows the shown text
    FinalResult = 3, // the end of an utterance; its text may be empty
};

// The receiver of an engine's recognised text. Engines call it on whatever thread produced
// the result, so an implementation moves the work to its own thread. A type outside the
// three above (engines send 0) is ignored.
class AudioAsrSuperServiceDelegate
{
public:
    virtual ~AudioAsrSuperServiceDelegate() = default;

    virtual void backAudioIdentificationText(const QString &text, AsrResultType type) = 0;
};
