#pragma once

#include <QHash>
#include <QString>

#include <functional>

// The parameters of a page request text: a path, optionally "?" and name=value pairs joined
// by "&". Names and values are kept exactly as they stand (no percent-decoding, trimming or
// case-folding); the pages encode what they need to.
namespace RequestParams
{
using Params = QHash<QString, QString>;
// The code of a command type's text; empty when the text names no type.
using CodeName = std::function<QString(const QString &typeText)>;

Params parse(const QString &request, const CodeName &codeName);
// The rule of an added command for any request: the whole text after "content=" is the
// content, so a target may hold "&", "=" and "?"; "keywordTypeDesc" becomes its code. A
// request without "content=" is parsed by the general rules.
Params parseWithContentRule(const QString &request, const CodeName &codeName);
} // namespace RequestParams
