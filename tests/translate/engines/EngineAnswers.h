#pragma once

#include "translate/engines/Translate.h"

#include <optional>

// What an engine answered through one completion, and how often it answered.
template<typename Value>
struct EngineAnswer {
    std::optional<Value> value;
    Translate::Error error;
    int calls = 0;

    auto completion()
    {
        return [this](const auto &answered, const Translate::Error &failure) {
            value = answered;
            error = failure;
            ++calls;
        };
    }
    // "type: description" of the error, or "none".
    QString errorText() const
    {
        return error ? QStringLiteral("%1: %2").arg(error->code).arg(error->localizedDescription())
                     : QStringLiteral("none");
    }
};

using TranslateAnswer = EngineAnswer<TranslateResult>;
using DetectAnswer = EngineAnswer<Language>;
using AudioAnswer = EngineAnswer<QString>;
using OcrAnswer = EngineAnswer<OCRResult>;
