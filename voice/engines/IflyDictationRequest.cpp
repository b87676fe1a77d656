/*
 * Builds the texts sent to the dictation service without keeping state: the signed address that
 * opens a connection, then the JSON frames of an utterance. The account supplies the host and keys
 * for the address, and its app id goes into the first frame. Frames are told apart by the status
 * in their data part: 0 for the first, 1 for those between, 2 for the last.
 */
#include "voice/engines/IflyDictationRequest.h"

#include "base/storage/ServiceSettings.h"
#include "base/util/Hashing.h"
#include "base/util/TextEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>

IflyDictationAccount IflyDictationAccount::fromSettings(const ServiceSettings &settings)
{
    return { settings.value(QStringLiteral("iflytek/host")), settings.value(QStringLiteral("iflytek/appId")),
        settings.value(QStringLiteral("iflytek/apiKey")), settings.value(QStringLiteral("iflytek/apiSecret")) };
}

bool IflyDictationAccount::isComplete() const
{
    return !host.isEmpty() && !appId.isEmpty() && !apiKey.isEmpty() && !apiSecret.isEmpty();
}

namespace IflyDictationRequest
{

namespace
{

// Part of the signed text, so its path must stay equal to the one signedUrlText puts in the
// address.
const QString RequestLine = QStringLiteral("GET /v2/iat HTTP/1.1");

// The characters a URL query may hold as they are, besides letters, digits and "-._~".
constexpr char QueryAllowed[] = "!$&'()*+,/:;=?@";

// JSON cannot hold raw bytes, so the PCM travels as Base64: 1280 bytes become 1708 characters.
QJsonObject audioData(int status, const QByteArray &audio)
{
    return { { QStringLiteral("status"), status }, { QStringLiteral("format"), QStringLiteral("audio/L16;rate=16000") },
        { QStringLiteral("encoding"), QStringLiteral("raw") },
        { QStringLiteral("audio"), QString::fromLatin1(audio.toBase64()) } };
}

QByteArray frameText(const QJsonObject &frame)
{
    return QJsonDocument(frame).toJson(QJsonDocument::Indented);
}

} // namespace

// Signs three lines, host, date and request line, in the order the headers field names them. The
// service can only repeat the calculation if host and date in the query are the very texts signed
// here.
QString signedUrlText(const QString &scheme, const IflyDictationAccount &account, const QString &date)
{
    // The arguments go in with one arg() call, so a "%1" inside a value is not taken for a
    // placeholder.
    const QString origin = QStringLiteral("host: %1\ndate: %2\n%3").arg(account.host, date, RequestLine);
    const QString signature = hmacSHA256WithSecret(account.apiSecret, origin);
    const QString authorization = rv_base64EncodeString(
        QStringLiteral("api_key=\"%1\", algorithm=\"%2\", headers=\"%3\", signature=\"%4\"")
            .arg(account.apiKey, QStringLiteral("hmac-sha256"), QStringLiteral("host date request-line"), signature));
    const QString text = scheme + QStringLiteral("://") + account.host
        + QStringLiteral("/v2/iat?authorization=%1&date=%2&host=%3").arg(authorization, date, account.host);
    // Encodes the whole address in one pass; ":", "/", "?", "&" and "=" are in the allowed list,
    // so its structure survives while the spaces of the date are encoded.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QueryAllowed));
}

// Matches the whole setting, not its parts. An unlisted value is itself the accent: "mandarin"
// gives "mandarin" with "zh-cn".
Accent accentForLanguage(const QString &audioLanguage)
{
    if (audioLanguage == QLatin1String("yueyu"))
        return { QStringLiteral("cantonese"), QStringLiteral("zh-cn") };
    if (audioLanguage == QLatin1String("zh_cn,mandarin,zh-hk"))
        return { QStringLiteral("mandarin"), QStringLiteral("zh-hk") };
    if (audioLanguage == QLatin1String("zh_cn,taiwanese,zh-tw"))
        return { QStringLiteral("taiwanese"), QStringLiteral("zh-tw") };
    if (audioLanguage == QLatin1String("zh_cn,cantonese,zh-hk"))
        return { QStringLiteral("cantonese"), QStringLiteral("zh-hk") };
    return { audioLanguage, QStringLiteral("zh-cn") };
}

// Only this frame carries the app id and the recognition options, so they hold for the whole
// utterance.
QByteArray firstFrame(const QString &appId, const QString &audioLanguage, bool punctuation, const QByteArray &audio)
{
    const Accent accent = accentForLanguage(audioLanguage);
    const QJsonObject business { { QStringLiteral("language"), QStringLiteral("zh_cn") },
        { QStringLiteral("domain"), QStringLiteral("iat") }, { QStringLiteral("accent"), accent.accent },
        { QStringLiteral("vad_eos"), 60000 }, { QStringLiteral("ptt"), punctuation ? 1 : 0 },
        { QStringLiteral("dwa"), QStringLiteral("wpgs") }, { QStringLiteral("rlang"), accent.rlang } };
    return frameText({ { QStringLiteral("common"), QJsonObject { { QStringLiteral("app_id"), appId } } },
        { QStringLiteral("business"), business }, { QStringLiteral("data"), audioData(0, audio) } });
}

QByteArray middleFrame(const QByteArray &audio)
{
    return frameText({ { QStringLiteral("data"), audioData(1, audio) } });
}

// Carries an empty audio text; status 2 alone marks the end.
QByteArray lastFrame()
{
    return frameText({ { QStringLiteral("data"), audioData(2, {}) } });
}

} // namespace IflyDictationRequest
