#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <optional>

// Reading the replies of the translation services. A reply of the wrong form reads as no
// translation, never as a crash or a guess.
namespace TranslationReplies
{

// The "dst" texts of a Baidu reply's "trans_result" list joined with line feeds (empty for
// an empty list); nothing when the reply is not a JSON object with such a list.
std::optional<QString> baiduTranslation(const QByteArray &reply);

// The first element of every non-empty segment of the web endpoint's reply[0], joined in
// order; nothing when the reply has no such list of segments.
std::optional<QString> googleTranslation(const QJsonDocument &reply);

} // namespace TranslationReplies
