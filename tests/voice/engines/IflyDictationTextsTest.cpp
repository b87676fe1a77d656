/*
 * Checks the texts exchanged with the dictation service without opening a socket: the signed
 * address, the frames sent for a press and the answers read back. Expected values are built here
 * from literals with Qt's own HMAC, Base64 and JSON classes, so a change in the wording, order or
 * encoding of a signed part shows up as a mismatch. Frames are compared as parsed objects, which
 * makes key order irrelevant but lets a missing or additional key fail the test.
 */
#include "voice/engines/IflyDictationRequest.h"
#include "voice/engines/IflyDictationResult.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

namespace
{

// A frame that does not parse is recorded as a failure and comes back as an empty object, so the
// caller's comparison fails as well. The check is an EXPECT because gtest's ASSERT macros cannot
// be used in a function that returns a value.
QJsonObject parsed(const QByteArray &frame)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    return document.object();
}

TEST(IflyDictationTexts, TheSignedAddressCarriesAVerifiableSignatureEncodedAsSigned)
{
    const IflyDictationAccount account { QStringLiteral("iat.example.test:8443"), QStringLiteral("5f3a9c1e"),
        QStringLiteral("0b6876153a624f80d7044d91b2c8f7c3"), QStringLiteral("9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b") };
    const QString date = QStringLiteral("Thu, 17 Dec 2026 02:50:00 GMT");
    // The signature covers these exact bytes: three lines joined by a bare newline, none after the
    // last, with the port kept in the host. The date must match the one passed in below, character
    // for character.
    const QByteArray origin = "host: iat.example.test:8443\ndate: Thu, 17 Dec 2026 02:50:00 GMT\nGET /v2/iat HTTP/1.1";
    const QByteArray signature
        = QMessageAuthenticationCode::hash(origin, account.apiSecret.toUtf8(), QCryptographicHash::Sha256).toBase64();
    // Base64 is applied twice: first to the raw 32-byte digest, giving 44 characters, then to the
    // whole header text that quotes it.
    const QByteArray authorization
        = QByteArray("api_key=\"0b6876153a624f80d7044d91b2c8f7c3\", algorithm=\"hmac-sha256\", "
                     "headers=\"host date request-line\", signature=\"")
              .append(signature)
              .append('"')
              .toBase64();

    // In the date only the spaces are escaped, as %20; the comma and the colons stay as they were
    // signed.
    EXPECT_EQ(IflyDictationRequest::signedUrlText(QStringLiteral("wss"), account, date),
        QStringLiteral("wss://iat.example.test:8443/v2/iat?authorization=") + QString::fromLatin1(authorization)
            + QStringLiteral("&date=Thu,%2017%20Dec%202026%2002:50:00%20GMT&host=iat.example.test:8443"));
}

TEST(IflyDictationTexts, TheFirstFrameFollowsTheRecognitionLanguageAndThePunctuationSwitch)
{
    struct Case {
        const char *language;
        const char *accent;
        const char *rlang;
    };
    // A value with commas supplies the accent and rlang from its second and third parts. The
    // single words fall back to zh-cn, and yueyu becomes the accent cantonese. The language sent
    // is zh_cn in each case.
    const QList<Case> cases = {
        { "yueyu", "cantonese", "zh-cn" },
        { "zh_cn,mandarin,zh-hk", "mandarin", "zh-hk" },
        { "zh_cn,taiwanese,zh-tw", "taiwanese", "zh-tw" },
        { "zh_cn,cantonese,zh-hk", "cantonese", "zh-hk" },
        { "mandarin", "mandarin", "zh-cn" },
    };
    const QByteArray audio(1280, '\x5a');
    for (const Case &entry : cases) {
        for (const bool punctuation : { true, false }) {
            SCOPED_TRACE(std::string(entry.language) + (punctuation ? " with" : " without") + " punctuation");
            const QByteArray text
                = IflyDictationRequest::firstFrame(QStringLiteral("5f3a9c1e"), entry.language, punctuation, audio);
            // Parsing accepts compact JSON too, so this is the check that holds the indented
            // layout.
            EXPECT_TRUE(text.contains("\n    ")) << "pretty-printed";
            const QJsonObject frame = parsed(text);
            EXPECT_EQ(frame.value("common").toObject(), (QJsonObject { { "app_id", "5f3a9c1e" } }));
            // The switch is sent as the number 1 or 0; a JSON true or false would not compare
            // equal. The outer parentheses keep the macro from splitting the braces at their
            // commas.
            EXPECT_EQ(frame.value("business").toObject(),
                (QJsonObject { { "language", "zh_cn" }, { "domain", "iat" }, { "accent", entry.accent },
                    { "vad_eos", 60000 }, { "ptt", punctuation ? 1 : 0 }, { "dwa", "wpgs" },
                    { "rlang", entry.rlang } }));
            EXPECT_EQ(frame.value("data").toObject(),
                (QJsonObject { { "status", 0 }, { "format", "audio/L16;rate=16000" }, { "encoding", "raw" },
                    { "audio", QString::fromLatin1(audio.toBase64()) } }));
        }
    }
}

// Whole-object equality proves that common and business are absent after the first frame. The last
// frame still has the audio key, with an empty string.
TEST(IflyDictationTexts, MiddleAndLastFramesCarryOnlyTheirData)
{
    const QByteArray audio(1280, '\x01');
    EXPECT_EQ(parsed(IflyDictationRequest::middleFrame(audio)),
        (QJsonObject { { "data",
            QJsonObject { { "status", 1 }, { "format", "audio/L16;rate=16000" }, { "encoding", "raw" },
                { "audio", QString::fromLatin1(audio.toBase64()) } } } }));
    EXPECT_EQ(parsed(IflyDictationRequest::lastFrame()),
        (QJsonObject { { "data",
            QJsonObject {
                { "status", 2 }, { "format", "audio/L16;rate=16000" }, { "encoding", "raw" }, { "audio", "" } } } }));
}

TEST(IflyDictationTexts, AnswersAreReadIntoTextAndResultType)
{
    struct Case {
        const char *name;
        QByteArray message;
        bool isObject;
        qint64 code;
        QString text;
        qint64 type;
    };
    // In the append case the first candidates of each word are joined and the empty cw is skipped:
    // 世, nothing, 界 gives 世界. A true ls outranks pgs, so apd with ls is type 3, not 2. A code that
    // is missing or is not a number reads as -1, and an error code leaves text and type empty even
    // with ls set.
    const QList<Case> cases = {
        { "replace", R"({"code":0,"data":{"result":{"pgs":"rpl","ws":[{"cw":[{"w":"你"}]},{"cw":[{"w":"好"}]}]}}})",
            true, 0, "你好", 1 },
        { "append, first candidate only",
            R"({"code":0,"data":{"result":{"pgs":"apd","ws":[{"cw":[{"w":"世"},{"w":"是"}]},{"cw":[]},{"cw":[{"w":"界"}]}]}}})",
            true, 0, "世界", 2 },
        { "last with append", R"({"code":0,"data":{"result":{"pgs":"apd","ls":true,"ws":[{"cw":[{"w":"。"}]}]}}})",
            true, 0, "。", 3 },
        { "no pgs", R"({"code":0,"data":{"result":{"ls":false,"ws":[{"cw":[{"w":"嗯"}]}]}}})", true, 0, "嗯", 0 },
        { "error code", R"({"code":10165,"message":"invalid handle","data":{"result":{"ls":true}}})", true, 10165, "",
            0 },
        { "no code", R"({"data":{"result":{"pgs":"rpl"}}})", true, -1, "", 0 },
        { "code as text", R"({"code":"0"})", true, -1, "", 0 },
        { "wrong kinds", R"({"code":0,"data":{"result":{"ws":{"cw":1},"pgs":7,"ls":"yes"}}})", true, 0, "", 0 },
        { "array", R"([{"code":0}])", false, 0, "", 0 },
        { "not JSON", "<html>busy</html>", false, 0, "", 0 },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::optional<IflyDictationResult> result = parseIflyDictationResult(entry.message);
        // Input that is not a JSON object must give no result at all, which differs from an object
        // with unusable fields. A mismatch ends the test here, before the optional is read.
        ASSERT_EQ(result.has_value(), entry.isObject);
        if (!result)
            continue;
        EXPECT_EQ(result->code, entry.code);
        EXPECT_EQ(result->text, entry.text);
        EXPECT_EQ(result->type, entry.type);
        EXPECT_EQ(result->last, entry.type == 3);
    }
}

} // namespace
