#pragma once

#include <QByteArray>
#include <QString>

class ServiceSettings;

// The dictation service's account, from the settings; never logged.
struct IflyDictationAccount {
    // "iflytek/host", "appId", "apiKey" and "apiSecret".
    static IflyDictationAccount fromSettings(const ServiceSettings &settings);

    QString host; // host[:port], the same text in the signature, the address and its query
    QString appId;
    QString apiKey;
    QString apiSecret; // the signature's HMAC key

    bool isComplete() const;
};

// The texts the dictation service expects: the signed address of a connection and the
// frames of an utterance.
namespace IflyDictationRequest
{

// The address, already percent-encoded as it goes on the wire: the query's spaces become
// "%20", while ",", ":", "+", "/" and "=" stay. date is an RFC 1123 date.
QString signedUrlText(const QString &scheme, const IflyDictationAccount &account, const QString &date);

// "accent" and "rlang" of the first frame for the recognition language.
struct Accent {
    QString accent;
    QString rlang;
};
Accent accentForLanguage(const QString &audioLanguage);

// Pretty-printed JSON text of the frames; audio is 1280 bytes of PCM.
QByteArray firstFrame(const QString &appId, const QString &audioLanguage, bool punctuation, const QByteArray &audio);
QByteArray middleFrame(const QByteArray &audio);
QByteArray lastFrame();

} // namespace IflyDictationRequest
