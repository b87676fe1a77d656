#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// One answer of the dictation service, as far as the engine reads it.
struct IflyDictationResult {
    qint64 code = 0; // 0 for success; the service's error code otherwise
    QString text; // the first candidate of every word, in order
    qint64 type = 0; // 1 replaces the partial text, 2 appends to it, 3 is final, 0 neither
    bool last = false; // the last answer of the utterance
};

// The answer in the message, or nothing when the message is not a JSON object. Fields of
// the wrong kind count as absent; a "code" that is absent or not an integer is an error.
std::optional<IflyDictationResult> parseIflyDictationResult(const QByteArray &message);
