/*
 * Splits a request text into a hash of names and values. parse picks one of three ways: the
 * content rule for an added command, special prefixes for a query of one piece, and plain pairs
 * for the rest. Pieces that do not form a pair are skipped without an error, and a request that
 * cannot be read gives an empty hash, so callers have to check for the names they need.
 */
#include "home/bridge/RequestParams.h"

#include "base/util/AppLog.h"

#include <QByteArray>
#include <QStringDecoder>

#include <optional>

namespace RequestParams
{
namespace
{

const QString AddKeyWord = QStringLiteral("voiceSearch/addKeyWord");
const QString Content = QStringLiteral("content=");

// A piece that splits at "=" into exactly two parts, not both empty.
bool storePair(const QString &piece, Params &params)
{
    const QStringList parts = piece.split(QLatin1Char('='));
    // "a=" is stored with an empty value, while "=", "a" and "a=b=c" are refused.
    if (parts.size() != 2 || (parts[0].isEmpty() && parts[1].isEmpty()))
        return false;
    // A repeated name keeps its last value: "a=1&a=2" gives 2.
    params.insert(parts[0], parts[1]);
    return true;
}

void storePairs(const QString &query, Params &params)
{
    for (const QString &piece : query.split(QLatin1Char('&')))
        storePair(piece, params);
}

// Standard Base64 where any character outside the alphabet (non-Latin-1 ones become "?"),
// or bytes that are no UTF-8, fail.
std::optional<QString> strictBase64Text(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Stateless makes a character cut off at the end count as an error instead of being held for
    // more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return result;
}

Params parseAddKeyWord(const QString &request, const CodeName &codeName)
{
    const qsizetype at = request.indexOf(Content);
    const QString content = request.mid(at + Content.size());
    // Removes the separator before "content=". In "voiceSearch/addKeyWord?x=1&content=a&b=c" the
    // head ends at "x=1" and the content is "a&b=c".
    const QString head = request.left(at).chopped(1);
    Params params;
    const QStringList headPieces = head.split(QLatin1Char('?'));
    if (headPieces.size() > 1)
        storePairs(headPieces[1], params);
    params.insert(QStringLiteral("content"), content);
    const auto typeText = params.constFind(QStringLiteral("keywordTypeDesc"));
    if (typeText != params.constEnd()) {
        // Without a lookup function, or with a text it does not know, the name is removed, so
        // callers never receive the untranslated text.
        const QString code = codeName ? codeName(*typeText) : QString();
        if (code.isEmpty())
            params.remove(QStringLiteral("keywordTypeDesc"));
        else
            params.insert(QStringLiteral("keywordTypeDesc"), code);
    }
    return params;
}

Params parseSinglePiece(const QString &piece)
{
    // Matching by prefix keeps an "=" inside the value, such as Base64 padding, which storePair
    // would refuse.
    for (const char *name : { "search_engine=", "list=" }) {
        const QString prefix = QString::fromLatin1(name);
        if (piece.startsWith(prefix))
            return { { prefix.chopped(1), QString(piece).remove(prefix) } };
    }
    const QString engine = QStringLiteral("mKey_searchEngine=");
    if (piece.startsWith(engine)) {
        if (const auto text = strictBase64Text(QString(piece).remove(engine)))
            return { { engine.chopped(1), *text } };
        // The piece then goes on as a plain pair: "mKey_searchEngine=@@" fails to decode and is
        // stored as "@@".
        AppLog("Failed to decode Base64 string.");
    }
    Params params;
    storePair(piece, params);
    return params;
}

} // namespace

Params parseWithContentRule(const QString &request, const CodeName &codeName)
{
    return request.contains(Content) ? parseAddKeyWord(request, codeName) : parse(request, codeName);
}

Params parse(const QString &request, const CodeName &codeName)
{
    if (request.isEmpty()) {
        AppLog("链接为空！");
        return {};
    }
    // Tested before the split at "?", because the content may hold that character itself.
    if (request.startsWith(AddKeyWord)) {
        if (request.contains(Content))
            return parseAddKeyWord(request, codeName);
        // Without "content=" the request continues under the general rules.
        AppLog("'o' character not found");
    }
    const QStringList pieces = request.split(QLatin1Char('?'));
    if (pieces.size() >= 3) {
        AppLog("链接不合法！链接包含多个\"?\"");
        return {};
    }
    if (pieces.size() == 1)
        return {};
    // The prefixes count for a lone piece only. Among several pieces each one must be a plain
    // pair.
    const QStringList query = pieces[1].split(QLatin1Char('&'));
    if (query.size() == 1)
        return parseSinglePiece(query[0]);
    Params params;
    storePairs(pieces[1], params);
    return params;
}

} // namespace RequestParams
