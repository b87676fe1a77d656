/*
 * Builds the addresses, queries and body fields for the OCR, translation and chat services, and
 * sends nothing itself. Except for the chat address, each address is a base setting joined to a
 * fixed path. The OCR and Google queries are encoded here and become part of the address, while
 * the other parameters are returned as maps for the caller to send.
 */
#include "base/net/OutsideServices.h"

#include "base/net/HttpParameters.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/Hashing.h"

#include <QRandomGenerator>

namespace OutsideServices
{

namespace
{

const QString AutoLanguage = QStringLiteral("auto");

QUrl addressOf(const ServiceSettings &settings, const QString &baseKey, const char *path)
{
    // Plain concatenation: the paths begin with a slash, so the base setting has to end without
    // one.
    return QUrl(settings.value(baseKey) + QLatin1String(path));
}

// The query goes in already encoded, so that "+" stays %2B instead of turning into a space.
QUrl withEncodedQuery(QUrl url, const QByteArray &query)
{
    // StrictMode takes percent signs as finished escapes and corrects nothing, so values have to
    // be encoded before they come here.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

} // namespace

QUrl ocrTokenUrl(const ServiceSettings &settings)
{
    return addressOf(settings, QStringLiteral("ocr/base"), OcrTokenPath);
}

QVariantMap ocrTokenParameters(const ServiceSettings &settings)
{
    return {
        { QStringLiteral("grant_type"), QStringLiteral("client_credentials") },
        { QStringLiteral("client_id"), settings.value(QStringLiteral("ocr/clientId")) },
        { QStringLiteral("client_secret"), settings.value(QStringLiteral("ocr/clientSecret")) },
    };
}

QUrl ocrUrl(const ServiceSettings &settings, const QString &accessToken)
{
    return withEncodedQuery(addressOf(settings, QStringLiteral("ocr/base"), OcrPath),
        HttpParameters::encoded({ { QStringLiteral("access_token"), accessToken } }));
}

QVariantMap ocrFields(const QString &image, const QString &orcFromLanguage)
{
    QVariantMap fields { { QStringLiteral("image"), image } };
    // The form carries either detect_language or language_type: "auto" gives detect_language=true,
    // any other non-empty code is passed on unchanged as language_type.
    if (orcFromLanguage.isEmpty() || orcFromLanguage == AutoLanguage)
        fields.insert(QStringLiteral("detect_language"), QStringLiteral("true"));
    else
        fields.insert(QStringLiteral("language_type"), orcFromLanguage);
    return fields;
}

QUrl relayUrl(const ServiceSettings &settings)
{
    return addressOf(settings, QStringLiteral("relay/base"), RelayPath);
}

QVariantMap relayBody(const ServiceSettings &settings, const QString &text, const QString &to)
{
    return {
        { QStringLiteral("q"), text },
        { QStringLiteral("format"), QStringLiteral("text") },
        { QStringLiteral("model"), QStringLiteral("base") },
        { QStringLiteral("target"), to },
        { QStringLiteral("key"), settings.value(QStringLiteral("relay/key")) },
    };
}

QUrl baiduTranslateUrl(const ServiceSettings &settings)
{
    return addressOf(settings, QStringLiteral("baiduTranslate/base"), BaiduTranslatePath);
}

QString baiduSalt()
{
    // The remainder lies in 0..500 and is shifted by 500: a generated 1000 leaves 499 and gives
    // "999".
    return QString::number(QRandomGenerator::global()->generate() % 501 + 500);
}

QString baiduSign(const ServiceSettings &settings, const QVariantMap &fields)
{
    // The order of the parts decides the hash: appid "1", q "hi", salt "500" and key "k" are
    // hashed as "1hi500k". The text goes in as typed, before any form encoding, and a missing
    // field counts as empty.
    return rv_md5(fields.value(QStringLiteral("appid")).toString() + fields.value(QStringLiteral("q")).toString()
        + fields.value(QStringLiteral("salt")).toString() + settings.value(QStringLiteral("baiduTranslate/secretKey")));
}

QVariantMap baiduTranslateFields(
    const ServiceSettings &settings, const QString &text, const QString &from, const QString &to)
{
    QVariantMap fields {
        { QStringLiteral("q"), text },
        { QStringLiteral("from"), from },
        { QStringLiteral("to"), to },
        { QStringLiteral("appid"), settings.value(QStringLiteral("baiduTranslate/appId")) },
        { QStringLiteral("salt"), baiduSalt() },
    };
    // Signed last, because the signature reads appid, q and salt back from the map; calling
    // baiduSalt() again for it could sign a different salt from the one sent.
    fields.insert(QStringLiteral("sign"), baiduSign(settings, fields));
    return fields;
}

QUrl googleTranslateUrl(const ServiceSettings &settings, const QString &text, const QString &from, const QString &to)
{
    // A list keeps the parameters in this order, where a QVariantMap would sort them by key.
    // Encoding each value separately keeps a "&" in the text from starting a new parameter: "a&b"
    // becomes "a%26b".
    const QByteArrayList pairs {
        "client=gtx",
        "sl=" + QUrl::toPercentEncoding(from),
        "tl=" + QUrl::toPercentEncoding(to),
        "dt=t",
        "q=" + QUrl::toPercentEncoding(text),
    };
    return withEncodedQuery(
        addressOf(settings, QStringLiteral("googleTranslate/base"), GoogleTranslatePath), pairs.join('&'));
}

QUrl chatUrl(const ServiceSettings &settings)
{
    int port = settings.intValue(QStringLiteral("chat/port"), FallbackChatPort);
    // 0, negative numbers and values such as 70000 are replaced by the fallback; 65535 is still
    // accepted.
    if (port <= 0 || port > 65535)
        port = FallbackChatPort;
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port) + QLatin1String(ChatPath));
}

} // namespace OutsideServices
