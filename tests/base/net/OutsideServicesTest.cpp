/*
 * Drives the app's calls to OCR, translation, relay and chat services against a local test server
 * and checks both what is sent and what comes back. Requests start either from the static
 * HqHTTPRequest functions or from the fixture's RVHttpRequestManager; both take addresses and keys
 * from the scoped settings and the OCR token and language from the fixture's LanguageManger. A
 * test first sets the canned replies, then sends, and turns the event loop until the server has
 * recorded the request or the outcome callback has run. Where a call has no callback, or its log
 * matters, the captured standard output is searched instead.
 */
#include "base/net/OutsideServices.h"
#include "base/net/HqHTTPRequest.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/InterfaceTextTables.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/SharedInstance.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/base/net/RequestOutcome.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;
using testsupport::RecordedRequest;

// These six values are long and distinctive because the last test searches the whole log for them.
// They hold only letters, digits, dots, hyphens and underscores, which percent-encoding leaves
// alone, so a plain text search finds them inside an encoded address or form body too. A
// replacement value should keep to those characters.
const QString ClientId = QStringLiteral("TestClientId0123456789AB");
const QString ClientSecret = QStringLiteral("TestClientSecretZZ0123456789abcd");
const QString AppId = QStringLiteral("20240305000000001");
const QString SecretKey = QStringLiteral("TestSecretKey0123456");
const QString RelayKey = QStringLiteral("TestRelayKey-0123456789_abcdefghijklmno");
const QString Token = QStringLiteral("24.token-of-the-test.2592000.1700000000.282335-123");

const QString TokenPath = QStringLiteral("/oauth/2.0/token");
const QString OcrPath = QStringLiteral("/rest/2.0/ocr/v1/general_basic");
const QString RelayPath = QStringLiteral("/translate/gTranslateV2");
const QString BaiduPath = QStringLiteral("/api/trans/vip/translate");
const QString GooglePath = QStringLiteral("/translate_a/single");
const QString StatisticsPath = QStringLiteral("/api/api-product/statistics/save");

using ObjectOutcome = RequestOutcome<QJsonObject>;
using TextOutcome = RequestOutcome<QString>;

// The map sorts by key and keeps the last value of a repeated key, so neither order nor duplicates
// can be checked through it. QUrlQuery leaves a plus sign as it is and does not read it as a
// space.
QMap<QString, QString> decodedPairs(const QUrlQuery &query)
{
    QMap<QString, QString> pairs;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        pairs.insert(key, value);
    return pairs;
}

// A form body has the same syntax as a URL query, so the query parser can read it. Latin-1 is
// enough because non-ASCII text is percent-encoded in such a body, and decoding turns it back from
// UTF-8.
QMap<QString, QString> formFields(const RecordedRequest &request)
{
    return decodedPairs(QUrlQuery(QString::fromLatin1(request.body)));
}

// A body that is not a JSON object gives an empty object and no error. The request table relies on
// this: form posts and GET requests compare equal to an empty expected object.
QJsonObject jsonBody(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Hashes the UTF-8 bytes and gives lower-case hex. It is computed here independently of the code
// under test, so a signature is compared with a second calculation.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Every outside service on one local server: HTTPS for the OCR, Baidu and Google services
// (the test CA trusted), plain HTTP for the relay and the chat application; the maker's
// API (statistics) on the same server. The preferences live in a folder of the test's own.
class OutsideServicesTest : public ::testing::Test
{
protected:
    // The server must listen first, since the settings and the base address are built from its
    // host and port. The statistics reply is set for each test because a translation through the
    // manager posts there as a side effect.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        useSettings({});
        savedBase = RVHttpRequestManager::sharedRVHttpRequestManager().baseUrl();
        manager.setBaseUrl(QStringLiteral("https://%1/api").arg(server.hostAndPort()));
        server.setReply("POST", StatisticsPath, CannedReply { 200, "application/json", R"({"resp_code":"0"})" });
    }

    void TearDown() override { RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(savedBase); }

    // Each call starts again from the full set of defaults and lays the given entries over them,
    // so an override from an earlier call is gone unless it is passed again.
    void useSettings(const QMap<QString, QString> &more)
    {
        const QString https = QStringLiteral("https://") + server.hostAndPort();
        QMap<QString, QString> values {
            { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath },
            { "ocr/base", https },
            { "ocr/clientId", ClientId },
            { "ocr/clientSecret", ClientSecret },
            { "relay/base", QStringLiteral("http://") + server.hostAndPort() },
            { "relay/key", RelayKey },
            { "baiduTranslate/base", https },
            { "baiduTranslate/appId", AppId },
            { "baiduTranslate/secretKey", SecretKey },
            { "googleTranslate/base", https },
            { "chat/port", QString::number(server.port()) },
        };
        // Inserting a map replaces the values of keys already there, which is what lets a caller
        // redirect one service, such as relay/base, and keep the rest.
        values.insert(more);
        // The old scope ends before the new one is built, so two sets of scoped settings never
        // overlap.
        settings.reset();
        settings.emplace(values);
    }

    // Runs send and hands back the request it caused at the server (the statistics aside).
    RecordedRequest sent(const std::function<void()> &send)
    {
        // Only requests recorded after this point count, which lets one test call this helper
        // repeatedly. A request still under way from an earlier call would be taken for the new
        // one, so callers should let earlier work finish.
        const size_t before = server.requests().size();
        send();
        std::optional<RecordedRequest> found;
        // The wait ends when the server has the request, not when the client has handled the
        // reply. Callers that care about the result must wait for their outcome as well. For an
        // OCR call without a token the first match would be the token request, so tests set a
        // token beforehand.
        EXPECT_TRUE(testsupport::processEventsUntil([&] {
            for (size_t i = before; i < server.requests().size() && !found; ++i) {
                if (server.requests()[i].path != StatisticsPath)
                    found = server.requests()[i];
            }
            return found.has_value();
        }));
        // On a time-out the expectation above has already failed, and the empty request lets the
        // caller's checks run on without reading an empty optional.
        return found.value_or(RecordedRequest {});
    }

    // Counts from the start of the server and ignores the method, so GET and POST requests for the
    // token fall into one number. Tests that send several requests compare against a count taken
    // earlier.
    size_t countOf(const QString &path) const
    {
        return std::count_if(server.requests().cbegin(), server.requests().cend(),
            [&](const RecordedRequest &request) { return request.path == path; });
    }

    // Declaration order matters from here on: later members hold references to earlier ones, for
    // example config to session, defaults, database and texts. Members are destroyed in reverse
    // order, so the users go before what they use.
    HttpTestServer server;
    std::optional<testsupport::ScopedSettings> settings;
    platform::FakeSystemLocale locale;
    // The chat request takes its serial from the mouse set on this object. It starts without one.
    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("outside"))
        + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("outside-database"))
        + QStringLiteral("/database.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    // The static HqHTTPRequest functions are given no language manager, yet the tests steer their
    // token and OCR language through the language member. This registration is what makes it the
    // shared instance, and being declared after it, it is destroyed first.
    SharedInstance<LanguageManger>::Registration languageRegistration { language };
    platform::FakeReachability reachability;
    // Built once per test, before SetUp runs. The tests change settings afterwards, such as the
    // chat port, and expect this same object to follow them on its next request.
    RVHttpRequestManager manager { session, ServiceSettings::shared(), reachability };
    QString savedBase;
};

TEST_F(OutsideServicesTest, EveryRequestHasItsMethodAddressHeadersAndBody)
{
    // With a token in hand an OCR call sends the OCR request at once. Without one it would ask for
    // a token first, and sent would return that request.
    language.setAccessToken(Token);
    language.setOrcFromLanguage(QStringLiteral("auto"));
    server.setReply("GET", TokenPath, CannedReply { 200, "application/json", R"({"access_token":"t"})" });
    server.setReply("POST", TokenPath, CannedReply { 200, "application/json", R"({"access_token":"t"})" });
    server.setReply("POST", OcrPath, CannedReply { 200, "application/json", R"({"words_result":[]})" });
    server.setReply("POST", RelayPath, CannedReply { 200, "application/json", R"({"resp_code":"0"})" });
    server.setReply("POST", BaiduPath, CannedReply { 200, "application/json", R"({"trans_result":[]})" });
    server.setReply("GET", GooglePath, CannedReply { 200, "application/json", R"([[["Hallo","hello"]]])" });
    server.setReply("POST", QStringLiteral("/api"), CannedReply { 200, "application/json", "{}" });

    // Used twice: as the query of the GET token request and as the form body of the manager's
    // POST.
    const QMap<QString, QString> tokenFields {
        { "grant_type", "client_credentials" },
        { "client_id", ClientId },
        { "client_secret", ClientSecret },
    };
    const QMap<QString, QString> ocrFields { { "image", "aW1hZ2U=" }, { "detect_language", "true" } };
    // Salt and sign are listed with empty values because the salt is random and the signature
    // depends on it. The loop below blanks the received values before comparing, so the two fields
    // must be present but may hold anything except nothing.
    const QMap<QString, QString> baiduFields { { "q", "hello" }, { "from", "en" }, { "to", "zh" }, { "appid", AppId },
        { "salt", "" }, { "sign", "" } };
    // Takes any arguments, so it fits the failure callback whatever that is given. The two typed
    // variants below serve as success callbacks for a parsed object and for text.
    const auto ignore = [](const auto &...) {};
    const auto ignoreObject = [](const QJsonObject &) {};
    const auto ignoreText = [](const QString &) {};
    // One row describes one request in full. An empty accept means the header is not checked,
    // while an empty contentType is compared and so expects no such header. A filled json also
    // tells the loop not to read the body as a form.
    struct Case {
        const char *name;
        std::function<void()> send;
        QByteArray method;
        QString path;
        bool encrypted;
        QMap<QString, QString> query;
        QByteArray contentType;
        QByteArray accept;
        QMap<QString, QString> form; // salt and sign: present, checked elsewhere
        QJsonObject json;
    };
    const std::vector<Case> cases {
        { "OCR token", [] { HqHTTPRequest::getBaiduOcrToken(); }, "GET", TokenPath, true, tokenFields,
            "application/json", "application/json", {}, {} },
        { "OCR",
            [&] {
                // The earlier token rows are answered with the token "t", which may have replaced
                // the one set at the start of the test. Setting it again makes the expected
                // access_token certain; the manager's OCR row does the same for the same reason.
                language.setAccessToken(Token);
                HqHTTPRequest::baiduCharacterRecognitionWithImageUrlcode("aW1hZ2U=", ignoreObject, ignore);
            },
            "POST", OcrPath, true, { { "access_token", Token } }, "application/x-www-form-urlencoded", {}, ocrFields,
            {} },
        { "relay", [&] { HqHTTPRequest::httpGoogleTranslateRequestWithQ("hello", "en", "zh", ignoreObject, ignore); },
            "POST", RelayPath, false, {}, "application/json", {}, {},
            QJsonObject { { "q", "hello" }, { "format", "text" }, { "model", "base" }, { "target", "zh" },
                { "key", RelayKey } } },
        { "Baidu translation, shared client",
            [&] { HqHTTPRequest::httpBaiduTranslateRequestWithQ("hello", "en", "zh", ignoreObject, ignore); }, "POST",
            BaiduPath, true, {}, "application/x-www-form-urlencoded", {}, baiduFields, {} },
        { "Baidu translation, own client",
            [&] { manager.httpBaiduTranslateRequestWithQ("hello", "en", "zh", ignoreText, ignore); }, "POST", BaiduPath,
            true, {}, "application/x-www-form-urlencoded", {}, baiduFields, {} },
        { "Google web endpoint",
            [&] { manager.httpGoogleTranslateRequestWithQ("hello", "en", "de", ignoreText, ignore); }, "GET",
            GooglePath, true, { { "client", "gtx" }, { "sl", "en" }, { "tl", "de" }, { "dt", "t" }, { "q", "hello" } },
            {}, {}, {}, {} },
        { "manager: OCR token as a form", [&] { manager.getBaiduOcrTokenSuccess(ignoreObject, ignore); }, "POST",
            TokenPath, true, {}, "application/json", "application/json", tokenFields, {} },
        { "manager: OCR",
            [&] {
                language.setAccessToken(Token);
                manager.baiduCharacterRecognitionWithImageUrlcode("aW1hZ2U=", ignoreObject, ignore);
            },
            "POST", OcrPath, true, { { "access_token", Token } }, "application/x-www-form-urlencoded", {}, ocrFields,
            {} },
        { "chat application", [&] { manager.sendMessageBots("你好"); }, "POST", "/api", false, {},
            "application/json;charset=utf-8", {}, {},
            QJsonObject { { "snr", "" }, { "cmd", "voicetext" }, { "data", "你好" } } },
    };
    QByteArray googleTarget;
    for (const Case &item : cases) {
        const RecordedRequest request = sent(item.send);
        // Keeps the raw target of the one request whose parameter order is checked after the loop.
        if (request.path == GooglePath)
            googleTarget = request.target;
        EXPECT_EQ(request.method, item.method) << item.name;
        EXPECT_EQ(request.path, item.path) << item.name;
        EXPECT_EQ(request.encrypted, item.encrypted) << item.name;
        EXPECT_EQ(decodedPairs(request.query), item.query) << item.name;
        EXPECT_EQ(request.headers.value("content-type"), item.contentType) << item.name;
        if (!item.accept.isEmpty()) {
            EXPECT_EQ(request.headers.value("accept"), item.accept) << item.name;
        }
        // Only a POST without expected JSON is read as a form. A JSON body put through the query
        // parser would give a meaningless pair and fail the comparison with the row's empty form.
        QMap<QString, QString> form
            = item.json.isEmpty() && request.method == "POST" ? formFields(request) : QMap<QString, QString> {};
        // Checks that the two changing values are not empty, then blanks them so that the map can
        // be compared as a whole. A null and an empty QString compare equal, so the inserted
        // default matches the empty text in baiduFields.
        for (const QString &key : { QStringLiteral("salt"), QStringLiteral("sign") }) {
            if (form.contains(key)) {
                EXPECT_FALSE(form.value(key).isEmpty()) << item.name << " " << qPrintable(key);
                form.insert(key, {});
            }
        }
        EXPECT_EQ(form, item.form) << item.name;
        EXPECT_EQ(jsonBody(request), item.json) << item.name;
    }
    // The decoded maps above are sorted by key, so the order of the parameters shows only in the
    // raw target.
    EXPECT_EQ(googleTarget, "/translate_a/single?client=gtx&sl=en&tl=de&dt=t&q=hello")
        << "the five parameters in their order";
}

TEST_F(OutsideServicesTest, OcrDetectsTheLanguageForAutoOrNoneAndOtherwiseNamesIt)
{
    language.setAccessToken(Token);
    server.setReply("POST", OcrPath, CannedReply { 200, "application/json", R"({"words_result":[]})" });
    // The expected maps are complete, so each case also proves that the other field is absent: a
    // request has either detect_language or language_type, not both. A null and an empty choice
    // are tried separately, though both must act like "auto".
    const std::vector<std::pair<QString, QMap<QString, QString>>> cases {
        { QStringLiteral("auto"), { { "image", "x" }, { "detect_language", "true" } } },
        { QString(), { { "image", "x" }, { "detect_language", "true" } } },
        { QStringLiteral(""), { { "image", "x" }, { "detect_language", "true" } } },
        { QStringLiteral("CHN_ENG"), { { "image", "x" }, { "language_type", "CHN_ENG" } } },
        { QStringLiteral("JAP"), { { "image", "x" }, { "language_type", "JAP" } } },
    };
    for (const auto &[chosen, fields] : cases) {
        language.setOrcFromLanguage(chosen);
        ObjectOutcome outcome;
        const RecordedRequest request = sent([&] {
            HqHTTPRequest::baiduCharacterRecognitionWithImageUrlcode("x", outcome.success(), outcome.failure());
        });
        EXPECT_EQ(formFields(request), fields) << qPrintable(chosen);
        // Finishing the exchange here keeps this case's reply from running into the next case. The
        // empty words_result must still count as a success.
        ASSERT_TRUE(outcome.wait());
        EXPECT_TRUE(outcome.reply) << qPrintable(chosen);
    }
}

TEST_F(OutsideServicesTest, BinaryImagesAndTextsWithPlusArriveByteIdentical)
{
    language.setAccessToken(QStringLiteral("a+b/c=="));
    server.setReply("POST", OcrPath, CannedReply { 200, "application/json", R"({"words_result":[]})" });
    server.setReply("POST", BaiduPath, CannedReply { 200, "application/json", R"({"trans_result":[]})" });
    QByteArray picture;
    // Since 251 is odd, multiplying by it modulo 256 runs through all 256 byte values before
    // repeating; the sequence starts 7, 2, 253. The length is 3001, one more than a multiple of
    // three, so the Base64 text ends in two equals signs.
    for (int i = 0; i < 3001; ++i)
        picture.append(char((i * 251 + 7) % 256));
    const QString image = QString::fromLatin1(picture.toBase64());
    // Guards the test itself: without these three characters in the image, the checks on escaping
    // would prove nothing.
    ASSERT_TRUE(image.contains('+') && image.contains('/') && image.contains('='));

    const RecordedRequest ocr = sent([&] {
        HqHTTPRequest::baiduCharacterRecognitionWithImageUrlcode(
            image, [](const QJsonObject &) {}, [](const HttpError &) {});
    });
    EXPECT_EQ(formFields(ocr).value("image"), image);
    EXPECT_EQ(QByteArray::fromBase64(formFields(ocr).value("image").toLatin1()), picture);
    // Needed besides the comparison above, because the parser used here keeps a bare plus as a
    // plus and would not notice it. A form decoder that follows the usual rule would read it as a
    // space and damage the image.
    EXPECT_FALSE(ocr.body.contains('+')) << "every + is sent as %2B";
    EXPECT_EQ(ocr.query.queryItemValue("access_token", QUrl::FullyDecoded), QStringLiteral("a+b/c=="));

    // Holds the characters with a meaning in a form: an unescaped ampersand would end the field
    // early, and spaces, plus and equals signs must survive too.
    const QString text = QStringLiteral("1+1 = 2 & more");
    const RecordedRequest baidu = sent([&] {
        manager.httpBaiduTranslateRequestWithQ(
            text, "en", "zh", [](const QString &) {}, [](const HttpError &) {});
    });
    const QMap<QString, QString> fields = formFields(baidu);
    EXPECT_EQ(fields.value("q"), text);
    // The salt is read back from the request because it is drawn at random. Signing the
    // percent-encoded text would give another hash, so this fixes the order of work: sign first,
    // encode afterwards.
    EXPECT_EQ(fields.value("sign"), md5(AppId + text + fields.value("salt") + SecretKey))
        << "the signature covers the raw text";
}

TEST_F(OutsideServicesTest, TheSaltStaysWithin500And1000AndTheSignatureCoversItsInputsInOrder)
{
    // Both start at the opposite end of the range, so the first draw inside it already moves them.
    int lowest = 1000;
    int highest = 500;
    for (int i = 0; i < 20000; ++i) {
        // Text that is not a number would turn into 0 here and fail the lower bound.
        const int salt = OutsideServices::baiduSalt().toInt();
        lowest = std::min(lowest, salt);
        highest = std::max(highest, salt);
    }
    EXPECT_GE(lowest, 500);
    EXPECT_LE(highest, 1000);
    // There are 501 whole numbers from 500 to 1000, so with an even spread each comes up about 40
    // times in 20000 draws. Missing the lowest ten or the highest ten values altogether is then
    // practically impossible.
    EXPECT_LT(lowest, 510) << "the whole range is used";
    EXPECT_GT(highest, 990);

    const QVariantMap fields { { "appid", AppId }, { "q", "苹果" }, { "salt", "777" } };
    // The dictionary holds no secret key; the function under test adds it at the end. The hashed
    // text is therefore app id, query text, salt, secret key, with nothing in between.
    EXPECT_EQ(HqHTTPRequest::generateSignWithBaiduDict(fields), md5(AppId + QStringLiteral("苹果777") + SecretKey));
    EXPECT_EQ(manager.generateSignWithBaiduDict(fields), HqHTTPRequest::generateSignWithBaiduDict(fields));
}

TEST_F(OutsideServicesTest, BaiduTranslationJoinsTheResultsAndCountsTheTextEvenWhenItFails)
{
    struct Case {
        const char *name;
        CannedReply reply;
        std::optional<QString> text; // nothing: the failure callback
    };
    // Several results are joined by a newline with none at the end. An empty trans_result is a
    // success with empty text, whereas a missing one, or one that is not a list, is a failure even
    // though the HTTP status is 200.
    const std::vector<Case> cases {
        { "one", { 200, "application/json", R"({"trans_result":[{"src":"a","dst":"一"}]})" }, QStringLiteral("一") },
        { "three",
            { 200, "application/json",
                R"({"trans_result":[{"src":"a","dst":"一"},{"src":"b","dst":"二"},{"src":"c","dst":"三"}]})" },
            QStringLiteral("一\n二\n三") },
        { "none", { 200, "application/json", R"({"from":"en","to":"zh","trans_result":[]})" }, QString() },
        { "no trans_result", { 200, "application/json", R"({"error_code":"54001","error_msg":"Invalid Sign"})" },
            std::nullopt },
        { "trans_result not a list", { 200, "application/json", R"({"trans_result":{"dst":"x"}})" }, std::nullopt },
        { "a JSON list", { 200, "application/json", R"([{"dst":"x"}])" }, std::nullopt },
        { "not JSON", { 200, "text/html", "<html>busy</html>" }, std::nullopt },
    };
    size_t statistics = countOf(StatisticsPath);
    for (const Case &item : cases) {
        server.setReply("POST", BaiduPath, item.reply);
        TextOutcome outcome;
        manager.httpBaiduTranslateRequestWithQ(QStringLiteral("a😀b"), "en", "zh", outcome.success(), outcome.failure());
        ASSERT_TRUE(outcome.wait()) << item.name;
        // The statistics travel as a request of their own and may arrive after the translation's
        // outcome, so the count is polled and not read once.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return countOf(StatisticsPath) == statistics + 1; }))
            << item.name << ": the statistics go out with every request";
        ++statistics;
        // Searches from the end, since the list still holds the statistics of earlier cases and
        // the newest request need not be the statistics one.
        const auto counted = std::find_if(server.requests().crbegin(), server.requests().crend(),
            [](const RecordedRequest &request) { return request.path == StatisticsPath; });
        // The emoji lies outside the basic plane and takes a surrogate pair, so "a😀b" counts 1 + 2
        // + 1 = 4, although a reader sees three characters.
        EXPECT_EQ(jsonBody(*counted).value("total").toInt(), 4) << "UTF-16 code units";
        if (item.text) {
            ASSERT_TRUE(outcome.reply) << item.name;
            EXPECT_EQ(*outcome.reply, *item.text) << item.name;
        } else {
            ASSERT_TRUE(outcome.error) << item.name;
            EXPECT_EQ(outcome.error->kind, HttpError::Kind::UnexpectedJson) << item.name;
            EXPECT_EQ(outcome.error->body, item.reply.body) << item.name << ": the reply text goes to the caller";
        }
    }

    // Here no HTTP reply arrives, so the error is of kind Transport and not UnexpectedJson. The
    // statistics must still go out, which shows that they do not depend on a usable answer.
    server.setReply("POST", BaiduPath, CannedReply { .dropConnection = true });
    TextOutcome dropped;
    manager.httpBaiduTranslateRequestWithQ(QStringLiteral("x"), "en", "zh", dropped.success(), dropped.failure());
    ASSERT_TRUE(dropped.wait());
    ASSERT_TRUE(dropped.error);
    EXPECT_EQ(dropped.error->kind, HttpError::Kind::Transport);
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return countOf(StatisticsPath) == statistics + 1; }));
}

TEST_F(OutsideServicesTest, BaiduTranslationOnTheSharedClientHandsOnTheParsedReply)
{
    server.setReply("POST", BaiduPath, CannedReply { 200, "application/json", R"({"trans_result":[{"dst":"一"}]})" });
    testsupport::StdoutCapture capture;
    ObjectOutcome outcome;
    HqHTTPRequest::httpBaiduTranslateRequestWithQ(
        QStringLiteral("a"), "en", "zh", outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->value("trans_result").toArray().size(), 1);
    EXPECT_TRUE(capture.text().contains(QStringLiteral("翻译成功---")));
    // The same translation through the manager adds one statistics request; this route adds none.
    // The server is new for each test, so the count can be compared with zero.
    EXPECT_EQ(countOf(StatisticsPath), 0u) << "only the request manager's request counts";

    // The body is valid JSON, so it is the status 500 alone that sends this call to the failure
    // callback.
    server.setReply("POST", BaiduPath, CannedReply { 500, "application/json", "{}" });
    ObjectOutcome failed;
    HqHTTPRequest::httpBaiduTranslateRequestWithQ(QStringLiteral("a"), "en", "zh", failed.success(), failed.failure());
    ASSERT_TRUE(failed.wait());
    ASSERT_TRUE(failed.error);
    EXPECT_TRUE(capture.text().contains(QStringLiteral("翻译失败失败")));
}

TEST_F(OutsideServicesTest, TheRelayReplyReachesTheCallerUnjudged)
{
    // The HTTP status is 200 while the body reports an error of its own. The reply must still
    // reach the success callback, so judging resp_code is left to the caller.
    server.setReply("POST", RelayPath,
        CannedReply { 200, "application/json", R"({"resp_code":"500","resp_msg":"quota","datas":null})" });
    ObjectOutcome outcome;
    const RecordedRequest request = sent([&] {
        HqHTTPRequest::httpGoogleTranslateRequestWithQ(QStringLiteral("Guten Tag"), QStringLiteral("de"),
            QStringLiteral("en"), outcome.success(), outcome.failure());
    });
    EXPECT_FALSE(jsonBody(request).contains("source"));
    // Looks for the quoted value anywhere in the body, so it would also be found under another
    // key. The text and the target language do not contain it, which keeps the check unambiguous.
    EXPECT_FALSE(request.body.contains("\"de\"")) << "the source language is never sent";
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->value("resp_msg").toString(), QStringLiteral("quota"));

    // The scheme comes from the relay/base setting, and the change must take effect on the next
    // request without building anything anew.
    useSettings({ { "relay/base", QStringLiteral("https://") + server.hostAndPort() } });
    EXPECT_TRUE(sent([] {
        HqHTTPRequest::httpGoogleTranslateRequestWithQ(
            "a", "de", "en", [](const QJsonObject &) {}, [](const HttpError &) {});
    }).encrypted)
        << "https can be set";
}

TEST_F(OutsideServicesTest, TheGoogleReplyJoinsTheFirstTextOfEverySegment)
{
    struct Case {
        const char *name;
        QByteArray body;
        std::optional<QString> text;
    };
    // The first row joins "Hallo " and "Welt" and skips the empty segment between them. No
    // separator is added: the space comes from the reply. An empty segment list gives empty text
    // as a success, while a first element that is not a list is a failure.
    const std::vector<Case> cases {
        { "segments", R"([[["Hallo ","hello ",null],[],["Welt","world"]],null,"en"])", QStringLiteral("Hallo Welt") },
        { "no segments", R"([[],null,"en"])", QString() },
        { "first element not a list", R"([null,null,"en"])", std::nullopt },
        { "an object", R"({"sentences":[]})", std::nullopt },
    };
    for (const Case &item : cases) {
        // The reply is labelled text/javascript and must still be parsed as JSON.
        server.setReply("GET", GooglePath, CannedReply { 200, "text/javascript", item.body });
        TextOutcome outcome;
        manager.httpGoogleTranslateRequestWithQ("hello world", "en", "de", outcome.success(), outcome.failure());
        ASSERT_TRUE(outcome.wait()) << item.name;
        if (item.text) {
            ASSERT_TRUE(outcome.reply) << item.name;
            EXPECT_EQ(*outcome.reply, *item.text) << item.name;
        } else {
            ASSERT_TRUE(outcome.error) << item.name;
            EXPECT_EQ(outcome.error->kind, HttpError::Kind::UnexpectedJson) << item.name;
        }
    }
}

TEST_F(OutsideServicesTest, TheChatApplicationGetsTheTextWithTheSerialAndOnlyTheLogHearsBack)
{
    server.setReply("POST", QStringLiteral("/api"),
        CannedReply { 200, "application/json;charset=utf-8", R"({"code":0,"msg":"received"})" });
    testsupport::StdoutCapture capture;
    EXPECT_EQ(
        jsonBody(sent([&] { manager.sendMessageBots(QStringLiteral("打开日历")); })).value("snr").toString(), QString())
        << "no mouse: an empty serial";
    // The mouse is set after the manager was built and used, so the serial has to be looked up in
    // the session for each message.
    auto mouse = std::make_shared<RVMouseInfoItem>();
    mouse->sn = QStringLiteral("SN-7788");
    session.setMouseInfoItem(mouse);
    EXPECT_EQ(jsonBody(sent([&] { manager.sendMessageBots(QStringLiteral("打开日历")); })),
        QJsonObject({ { "snr", "SN-7788" }, { "cmd", "voicetext" }, { "data", "打开日历" } }));
    // The call has no callbacks, so the log is the only sign of the result. Both messages above
    // must have been answered, hence the count of two, and since sent returns before the replies
    // are handled this has to be waited for.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        return capture.text().count(QStringLiteral("发送消息成功---{\"code\":0,\"msg\":\"received\"}")) == 2;
    })) << "a reply of type application/json;charset=utf-8 is a success: "
        << qPrintable(capture.text());
    EXPECT_FALSE(capture.text().contains(QStringLiteral("发送消息失败")));

    // Points the chat at a port where no one listens. No request reaches the server in this case,
    // so sent cannot be used and the log is watched directly.
    useSettings({ { "chat/port", QString::number(HttpTestServer::closedPort()) } });
    manager.sendMessageBots(QStringLiteral("nobody listens"));
    EXPECT_TRUE(testsupport::processEventsUntil([&] {
        return capture.text().contains(QStringLiteral("发送消息失败---"));
    })) << "a refused connection is logged";
}

TEST_F(OutsideServicesTest, TheChatRequestEndsAtTheClientsDefaultTimeOut)
{
    // The limit of 300 ms is far below the 3000 given to the canned reply and the 2500 given to
    // the wait. The time-out entry must therefore come from this setting; sendMessageBots itself
    // is given no limit.
    useSettings({ { "http/requestTimeoutMs", "300" } });
    server.setReply("POST", QStringLiteral("/api"), CannedReply { 200, "application/json", "{}", 3000 });
    testsupport::StdoutCapture capture;
    manager.sendMessageBots(QStringLiteral("slow"));
    EXPECT_TRUE(testsupport::processEventsUntil(
        [&] { return capture.text().contains(QStringLiteral("发送消息失败---The request timed out")); }, 2500))
        << qPrintable(capture.text());
}

TEST_F(OutsideServicesTest, WithoutATokenTheOcrRequestAsksForOneFirstOnce)
{
    struct Case {
        const char *name;
        CannedReply token;
        QString sentToken;
    };
    // In sentToken an empty string means that no token was obtained. The one value then predicts
    // three things: the access_token in the OCR request, the token held afterwards, and whether
    // the failure is logged.
    const std::vector<Case> cases {
        { "a token arrives", { 200, "application/json", R"({"access_token":"fresh-token","expires_in":2592000})" },
            QStringLiteral("fresh-token") },
        { "the token service fails", { 401, "application/json", R"({"error":"invalid_client"})" }, QString() },
        { "a reply without a token", { 200, "application/json", R"({"error":"invalid_client"})" }, QString() },
        { "a reply of the wrong shape", { 200, "application/json", R"(["fresh-token"])" }, QString() },
    };
    server.setReply("POST", OcrPath, CannedReply { 200, "application/json", R"({"words_result":[]})" });
    for (const Case &item : cases) {
        // Clears what the previous case may have left, since a held token would suppress the token
        // request.
        language.setAccessToken(QString());
        server.setReply("GET", TokenPath, item.token);
        const size_t tokens = countOf(TokenPath);
        // A new capture for each case keeps a failure message of one case from counting in the
        // next.
        testsupport::StdoutCapture capture;
        ObjectOutcome outcome;
        HqHTTPRequest::baiduCharacterRecognitionWithImageUrlcode("eA==", outcome.success(), outcome.failure());
        // The OCR request goes out even if the token request failed, then with an empty
        // access_token. The outcome reports the OCR call, so waiting for it covers both requests.
        ASSERT_TRUE(outcome.wait()) << item.name;
        EXPECT_EQ(countOf(TokenPath), tokens + 1) << item.name;
        EXPECT_EQ(server.requests().back().path, OcrPath) << item.name << ": the OCR request goes out after it";
        EXPECT_EQ(server.requests().back().query.queryItemValue("access_token"), item.sentToken) << item.name;
        EXPECT_EQ(language.accessToken(), item.sentToken) << item.name;
        EXPECT_EQ(capture.text().contains(QStringLiteral("请求百度ocr token失败")), item.sentToken.isEmpty())
            << item.name;
    }

    server.setReply("GET", TokenPath, CannedReply { 200, "application/json", R"({"access_token":"kept"})" });
    const size_t tokens = countOf(TokenPath);
    ObjectOutcome withToken;
    // The last case above left no token, so this call has to fetch one. The second call below must
    // find "kept" still held, and the token count stays where it is.
    manager.baiduCharacterRecognitionWithImageUrlcode("eA==", withToken.success(), withToken.failure());
    ASSERT_TRUE(withToken.wait());
    EXPECT_EQ(countOf(TokenPath), tokens + 1) << "the request manager's OCR asks as well";
    EXPECT_EQ(server.requests().back().query.queryItemValue("access_token"), QStringLiteral("kept"));
    ObjectOutcome again;
    manager.baiduCharacterRecognitionWithImageUrlcode("eA==", again.success(), again.failure());
    ASSERT_TRUE(again.wait());
    EXPECT_EQ(countOf(TokenPath), tokens + 1) << "a held token is used";
}

TEST_F(OutsideServicesTest, OcrRepliesOfTheWrongShapeFailCleanly)
{
    language.setAccessToken(Token);
    // Valid JSON with status 200, but a list where an object is expected, so the failure comes
    // from the shape of the reply alone.
    server.setReply("POST", OcrPath, CannedReply { 200, "application/json", R"([{"words":"x"}])" });
    testsupport::StdoutCapture capture;
    ObjectOutcome outcome;
    HqHTTPRequest::baiduCharacterRecognitionWithImageUrlcode("eA==", outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::UnexpectedJson);
    EXPECT_TRUE(capture.text().contains(QStringLiteral("识别失败")));
}

TEST_F(OutsideServicesTest, TheLogHoldsNoSecretAndNoToken)
{
    testsupport::StdoutCapture capture;
    const auto quiet = [](const auto &) {};
    // Nine calls that make ten requests while a token is held, because the manager's Baidu
    // translation also posts statistics. With no token the OCR calls ask for one as well, and the
    // number is no longer fixed.
    const auto everyRequest = [&] {
        HqHTTPRequest::getBaiduOcrToken();
        HqHTTPRequest::baiduCharacterRecognitionWithImageUrlcode("eA==", quiet, quiet);
        HqHTTPRequest::httpGoogleTranslateRequestWithQ("a", "en", "zh", quiet, quiet);
        HqHTTPRequest::httpBaiduTranslateRequestWithQ("a", "en", "zh", quiet, quiet);
        manager.httpBaiduTranslateRequestWithQ("a", "en", "zh", quiet, quiet);
        manager.httpGoogleTranslateRequestWithQ("a", "en", "zh", quiet, quiet);
        manager.getBaiduOcrTokenSuccess(quiet, quiet);
        manager.baiduCharacterRecognitionWithImageUrlcode("eA==", quiet, quiet);
        manager.sendMessageBots("a");
    };

    // Successes, with the token in hand.
    server.setReply("GET", TokenPath,
        CannedReply { 200, "application/json", QJsonDocument(QJsonObject { { "access_token", Token } }).toJson() });
    server.setReply("POST", TokenPath,
        CannedReply { 200, "application/json", QJsonDocument(QJsonObject { { "access_token", Token } }).toJson() });
    server.setReply("POST", OcrPath, CannedReply { 200, "application/json", R"({"words_result":[{"words":"x"}]})" });
    server.setReply("POST", RelayPath, CannedReply { 200, "application/json", R"({"resp_code":"0"})" });
    server.setReply("POST", BaiduPath, CannedReply { 200, "application/json", R"({"trans_result":[]})" });
    server.setReply("GET", GooglePath, CannedReply { 200, "application/json", R"([[["x","a"]]])" });
    server.setReply("POST", QStringLiteral("/api"), CannedReply { 200, "application/json", "{}" });
    // Needed for the count of ten below. The token replies carry this same token, so storing them
    // changes nothing, and they also put the searched text into reply bodies that might be logged.
    language.setAccessToken(Token);
    size_t expected = server.requests().size() + 10;
    everyRequest();
    ASSERT_TRUE(server.waitForRequests(expected));

    // Failures: the server refuses every address, then nothing listens at all.
    server.setReply("GET", TokenPath, CannedReply { 404, "text/html", "no" });
    server.setReply("POST", TokenPath, CannedReply { 404, "text/html", "no" });
    server.setReply("POST", OcrPath, CannedReply { 403, "text/html", "no" });
    server.setReply("POST", RelayPath, CannedReply { 403, "text/html", "no" });
    server.setReply("POST", BaiduPath, CannedReply { 403, "text/html", "no" });
    server.setReply("GET", GooglePath, CannedReply { 403, "text/html", "no" });
    expected = server.requests().size() + 10;
    everyRequest();
    ASSERT_TRUE(server.waitForRequests(expected));
    const QString closed = QStringLiteral("https://127.0.0.1:%1").arg(HttpTestServer::closedPort());
    // The chat and the statistics keep their addresses, while the OCR, relay and translation
    // requests now fail before any HTTP reply. Errors of that sort are worth covering because the
    // token request carries the client id and secret in its query, and an error text may quote the
    // address.
    useSettings({ { "ocr/base", closed }, { "baiduTranslate/base", closed }, { "googleTranslate/base", closed },
        { "relay/base", closed } });
    // Without a token the OCR calls also go through the failing token request, which brings that
    // path's messages into the log.
    language.setAccessToken(QString());
    everyRequest();
    // Requests to the closed port never reach the server and cannot be counted, so the loop simply
    // runs for a fixed time to let the failures be logged.
    testsupport::processEventsFor(1500);

    const QString log = capture.text();
    // These two checks come first so that the search below means something: an empty log, or one
    // without the failure messages, would pass it without proving anything.
    ASSERT_TRUE(log.contains(QStringLiteral("请求失败---"))) << qPrintable(log);
    ASSERT_TRUE(log.contains(QStringLiteral("请求百度ocr token失败"))) << qPrintable(log);
    for (const QString &secret : { ClientId, ClientSecret, AppId, SecretKey, RelayKey, Token })
        EXPECT_FALSE(log.contains(secret)) << qPrintable(secret) << " in\n" << qPrintable(log);
}

} // namespace
