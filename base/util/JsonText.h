#pragma once

#include <QJsonDocument>
#include <QString>

#include <optional>

// The JSON object or array written in the text; nothing when the text is not JSON.
// The top-level kind is the caller's to check.
std::optional<QJsonDocument> dictionaryWithJsonString(const QString &text);
