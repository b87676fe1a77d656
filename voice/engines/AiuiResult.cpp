/*
 * Turns a service message into a piece of text and its effect on the text shown: error codes and
 * other actions are turned away first, then the words are joined and the type is chosen.
 */
#include "voice/engines/AiuiResult.h"

#include "base/util/AppLog.h"
#include "base/util/JsonFields.h"
#include "base/util/LogExcerpt.h"

#include <QJsonArray>
#include <QJsonDocument>

std::optional<AiuiResult> aiuiResultFromMessage(const QJsonObject &message)
{
    // A number or a numeric text; a huge number is an error code too, not a success.
    const QJsonValue code = message.value(QStringLiteral("code"));
    if (code.isDouble() ? code.toDouble() != 0 : JsonFields::integer(code) != 0) {
        AppLog("解析出错: %s",
            qUtf8Printable(logExcerpt(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)))));
        return std::nullopt;
    }
    if (message.value(QStringLiteral("action")).toString() != QLatin1String("result"))
        return std::nullopt;

    const QJsonObject data = message.value(QStringLiteral("data")).toObject();
    const QJsonObject text = data.value(QStringLiteral("text")).toObject();
    AiuiResult result;
    // Missing or mistyped fields read as empty, so a result message without words still yields a
    // result, with an empty text.
    for (const QJsonValue &word : text.value(QStringLiteral("ws")).toArray()) {
        // Words with the candidates "今天", "金天" and then "好" give "今天好"; a word without candidates
        // adds nothing.
        const QJsonArray candidates = word.toObject().value(QStringLiteral("cw")).toArray();
        if (!candidates.isEmpty())
            result.text += candidates.first().toObject().value(QStringLiteral("w")).toString();
    }
    const QString pgs = text.value(QStringLiteral("pgs")).toString();
    if (pgs == QLatin1String("rpl"))
        result.type = 1;
    else if (pgs == QLatin1String("apd"))
        result.type = 2;
    // Checked last so that it overrides the type set above: a finished "rpl" message ends as 3,
    // not 1.
    if (data.value(QStringLiteral("is_finish")).toBool()) {
        result.type = 3;
        result.isFinish = true;
    }
    return result;
}
