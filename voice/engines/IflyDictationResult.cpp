/*
 * Turns one JSON answer into the few fields the engine needs. Qt's conversions give empty values
 * for missing or mistyped fields, so a partial answer needs no checks of its own.
 */
#include "voice/engines/IflyDictationResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace
{

// Differs from 0, so an unreadable code takes the same path as an error from the service.
constexpr qint64 NotAnIntegerCode = -1;

// A number such as 10.5, the string "0" and a missing code all give NotAnIntegerCode; 0.0 gives 0.
qint64 codeOf(const QJsonObject &answer)
{
    const QJsonValue code = answer.value(QLatin1String("code"));
    const double number = code.toDouble(std::nan(""));
    // Outside this range the conversion to an integer is not defined.
    if (!code.isDouble() || number != std::trunc(number) || std::abs(number) > 9.0e15)
        return NotAnIntegerCode;
    return static_cast<qint64>(number);
}

QString textOf(const QJsonArray &words)
{
    QString text;
    // A word without candidates adds nothing.
    for (const QJsonValue &word : words) {
        const QJsonArray candidates = word.toObject().value(QLatin1String("cw")).toArray();
        if (!candidates.isEmpty())
            text += candidates.first().toObject().value(QLatin1String("w")).toString();
    }
    return text;
}

} // namespace

std::optional<IflyDictationResult> parseIflyDictationResult(const QByteArray &message)
{
    const QJsonDocument document = QJsonDocument::fromJson(message);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject answer = document.object();
    IflyDictationResult parsed;
    parsed.code = codeOf(answer);
    // The text of an error answer is not read.
    if (parsed.code != 0)
        return parsed;
    const QJsonObject result = answer.value(QLatin1String("data")).toObject().value(QLatin1String("result")).toObject();
    parsed.text = textOf(result.value(QLatin1String("ws")).toArray());
    const QString pgs = result.value(QLatin1String("pgs")).toString();
    parsed.type = pgs == QLatin1String("rpl") ? 1 : pgs == QLatin1String("apd") ? 2 : 0;
    parsed.last = result.value(QLatin1String("ls")).toBool();
    // Overrides pgs: an answer with "rpl" and a true "ls" has type 3 and keeps its text.
    if (parsed.last)
        parsed.type = 3;
    return parsed;
}
