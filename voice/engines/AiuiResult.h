#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <optional>

// One recognition result of the AIUI service: the text of the first candidate of every
// word, and what it does to the shown text (1 replaces, 2 appends, 0 neither, 3 final).
struct AiuiResult {
    QString text;
    qint64 type = 0;
    bool isFinish = false;
};

// The result a service message carries; nothing for an error (logged) or another action.
std::optional<AiuiResult> aiuiResultFromMessage(const QJsonObject &message);
