/*
 * Drives the AIUI speech engine against a local TLS WebSocket peer behind a local CONNECT proxy. A
 * test begins a session, waits until the connection is open, lets the peer send JSON answers, and
 * compares what reaches the recording delegate, the peer, the proxy and the log. The engine's
 * timers run on the fixture's scheduler, which tests advance by hand, while network traffic needs
 * the real event loop; many tests therefore switch between the two. In the expected results, type
 * 1 replaces text, 2 appends, 3 ends the press and 0 is neither.
 */
#include "voice/engines/RVAIUIWebApiAsrService.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestTls.h"
#include "tests/voice/engines/AiuiTestPeers.h"
#include "tests/voice/engines/EngineFixture.h"
#include "tests/voice/engines/UnownedReceiver.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QWebSocket>

#include <thread>

namespace
{

using Result = voicetest::RecordingDelegate::Result;

// The engine gets this key through its settings, and the URL test computes the expected checksum
// from the same value.
const QString TestKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString TestAppId = QStringLiteral("5f3e2d1c");

// The engine against a local AIUI peer reached through a local CONNECT proxy, trusting the
// test CA; the mouse on Bluetooth LE.
class AiuiEngine : public voicetest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The dashes in the serial number are deliberate: the signed URL must carry it without
        // them.
        connectMouse(2, 0, QStringLiteral("AB-CD-12"));
        engine.setDelagate(voicetest::unownedReceiver(delegate));
    }

    // Entries in the last argument replace defaults of the same name, because they are inserted
    // last. Without trustTestCa no path to the test CA is given, so the peer's certificate is
    // refused.
    ServiceSettings settingsFor(quint16 servicePort, bool trustTestCa, const QMap<QString, QString> &more = {})
    {
        QMap<QString, QString> values { { "aiui/host", "127.0.0.1" }, { "aiui/port", QString::number(servicePort) },
            { "aiui/appId", TestAppId }, { "aiui/apiKey", TestKey }, { "aiui/proxyHost", "127.0.0.1" },
            { "aiui/proxyPort", QString::number(proxy.port()) },
            { "tls/extraCaCertificates", trustTestCa ? testsupport::testTlsMaterial().caCertificatePath : QString() } };
        values.insert(more);
        return settingsOf(values);
    }

    // Begins a session and waits until the peer holds its connection open.
    void beginAndConnect() { beginAndConnect(engine); }
    void beginAndConnect(RVAIUIWebApiAsrService &started)
    {
        // Taken before the start, so the wait also works when earlier sessions have already
        // connected to the peer.
        const int before = peer.connectionCount();
        started.beginAsrRecognition();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.connectionCount() > before; }));
        // The peer can count the connection before the engine's own socket has become connected,
        // so both sides are awaited.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return isOpen(started); }));
    }

    bool engineIsOpen() const { return isOpen(engine); }
    static bool isOpen(const RVAIUIWebApiAsrService &service)
    {
        // The socket pointer can be null, so it is checked before its state is read.
        return service.webSocket() && service.webSocket()->state() == QAbstractSocket::ConnectedState;
    }

    void answer(const QJsonObject &message)
    {
        // Speaks on the newest connection, so after a reconnection the answers go to the new
        // socket.
        peer.latest().socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson()));
    }

    // The results a message gives: a sentinel result follows it, and what came before is its own.
    QList<Result> resultsOf(const QJsonObject &message)
    {
        // A message that should give nothing can't be awaited directly, so the sentinel shows that
        // it has been handled. The count is needed because an earlier call leaves its own sentinel
        // as the last result: without it the wait could end at once. An ignored message adds the
        // sentinel alone, and removing that leaves an empty list.
        const qsizetype before = delegate.results().size();
        answer(message);
        answer(resultMessage("rpl", QStringLiteral("·"), false));
        EXPECT_TRUE(testsupport::processEventsUntil([&] {
            const QList<Result> results = delegate.results();
            return results.size() > before && results.last() == Result { QStringLiteral("·"), 1 };
        }));
        QList<Result> results = delegate.results().mid(before);
        results.removeLast();
        return results;
    }

    // The code is a JSON value so that tests can send it as a number or as text.
    static QJsonObject resultMessage(
        const char *pgs, const QString &text, bool isFinish, const QJsonValue &code = 0, const char *action = "result")
    {
        // Words are split at spaces, and each gets a second candidate, x, that must not show up in
        // the result. The closing entry has no candidates at all, so the engine must cope with an
        // empty list. A text of two words is expected back joined without the space.
        QJsonArray words;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            words.append(
                QJsonObject { { "cw", QJsonArray { QJsonObject { { "w", word } }, QJsonObject { { "w", "x" } } } } });
        words.append(QJsonObject { { "cw", QJsonArray {} } });
        return QJsonObject { { "code", code }, { "action", action },
            { "data",
                QJsonObject {
                    { "is_finish", isFinish }, { "text", QJsonObject { { "ws", words }, { "pgs", pgs } } } } } };
    }

    // The order of these members matters: the initializer of settings reads the ports of the proxy
    // and the peer, and the engine is built from settings. Being last, the engine is also
    // destroyed first, while its peers still exist.
    voicetest::ConnectProxy proxy;
    voicetest::AiuiPeer peer;
    ServiceSettings settings = settingsFor(peer.port(), true);
    RVAIUIWebApiAsrService engine { collaborators(), recorder, settings, scheduler };
};

TEST_F(AiuiEngine, ConnectsThroughTheProxyWithASignedUrl)
{
    for (const bool punctuation : { true, false }) {
        SCOPED_TRACE(punctuation ? "punctuation on" : "punctuation off");
        // Set before the session begins, because the value travels in the URL that opens the
        // connection.
        language.setEnablePtt(punctuation);
        testsupport::StdoutCapture output;
        beginAndConnect();
        engine.endAsrRecognition();

        // The proxy's record proves that the engine did not connect to the peer directly.
        EXPECT_EQ(proxy.tunnels().last(), QStringLiteral("CONNECT 127.0.0.1:%1").arg(peer.port()));
        const QUrl url = peer.latest().requestUrl;
        EXPECT_EQ(url.path(), QStringLiteral("/v1/aiui"));
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItemValue("appid"), TestAppId);
        EXPECT_EQ(query.queryItemValue("signtype"), QStringLiteral("sha256"));
        const QString curtime = query.queryItemValue("curtime");
        // The time comes from the scheduler's clock, which stands still here, so the comparison
        // can be exact.
        EXPECT_EQ(curtime, QString::number(scheduler.currentDateTime().toSecsSinceEpoch()));
        // Full decoding turns percent-encoded characters such as + and = back into plain base64,
        // which both the checksum and the decoding below need.
        const QString param = query.queryItemValue("param", QUrl::FullyDecoded);
        EXPECT_EQ(query.queryItemValue("checksum"),
            QString::fromLatin1(
                QCryptographicHash::hash((TestKey + curtime + param).toUtf8(), QCryptographicHash::Sha256).toHex()));
        const QJsonObject parameter = QJsonDocument::fromJson(QByteArray::fromBase64(param.toLatin1())).object();
        EXPECT_EQ(parameter.value("scene").toString(), language.audioLanguage());
        // Six characters remain of the serial number, and 26 zeros in front bring it to 32.
        EXPECT_EQ(parameter.value("auth_id").toString(), QString(26, QLatin1Char('0')) + QStringLiteral("ABCD12"));
        EXPECT_EQ(parameter.value("data_type").toString(), QStringLiteral("audio"));
        EXPECT_EQ(parameter.value("result_level").toString(), QStringLiteral("complete"));
        EXPECT_EQ(parameter.value("dwa").toString(), QStringLiteral("wpgs"));
        EXPECT_EQ(parameter.value("ptt"), QJsonValue(punctuation ? "1" : "0")) << "a text, not a number";
        EXPECT_FALSE(output.text().contains(QStringLiteral("checksum"))) << "the signed URL is never logged";
        // The address is logged up to its path, without the query that holds the signature.
        EXPECT_TRUE(output.text().contains(
            QStringLiteral("【webSocket】connect success：wss://127.0.0.1:%1/v1/aiui").arg(peer.port())));
    }
}

TEST_F(AiuiEngine, AudioGoesInFramesOf1280BytesAndTheReleaseSendsTheRestThenTheEndMarker)
{
    recorder.beginRecord();
    beginAndConnect();
    // The chunks add up to 3160 bytes and do not line up with the frames. After two chunks there
    // are 2000 bytes, enough for one frame with 720 left; the third makes that 1880, which gives a
    // second frame and leaves 600.
    QByteArray pcm;
    for (const int size : { 1000, 1000, 1160 })
        pcm += QByteArray(size, char('a' + size % 7));
    // Chunks from a capture's thread.
    std::thread([&] {
        engine.pcmDataWorkWithPcm(pcm.first(1000));
        engine.pcmDataWorkWithPcm(pcm.mid(1000, 1000));
        engine.pcmDataWorkWithPcm(pcm.mid(2000));
    }).join();
    // Two messages at this point show that the 600 bytes left over are held back until the
    // release.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.latest().messages.size() == 2; }));
    engine.endAsrRecognition();
    recorder.endRecord();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.latest().messages.size() == 4; }));

    const QList<QByteArray> &messages = peer.latest().messages;
    EXPECT_EQ(messages.at(0).size(), 1280);
    EXPECT_EQ(messages.at(1).size(), 1280);
    // The remainder goes out at its own size, without padding, and the end marker is a message of
    // its own.
    EXPECT_EQ(messages.at(2).size(), 600);
    EXPECT_TRUE(messages.first(3).join() == pcm);
    EXPECT_EQ(messages.at(3), QByteArray("--end--"));
    // The recording must hold the same audio after its first 44 bytes, whatever frames were sent
    // to the peer.
    EXPECT_TRUE(readFile(recorder.filePath()).mid(44) == pcm);

    // Two full frames' worth, so an engine still sending would pass them on without waiting for
    // more.
    engine.pcmDataWorkWithPcm(QByteArray(2560, 'z'));
    testsupport::processEventsFor(100);
    EXPECT_EQ(peer.latest().messages.size(), 4) << "nothing follows the end marker";
}

TEST_F(AiuiEngine, ResultsReachTheDelegateByTheirKind)
{
    struct Case {
        const char *name;
        QJsonObject message;
        QList<Result> delivered;
    };
    // The first three rows differ in how the text is to be applied; the others vary the action and
    // the code. Codes count the same as number or text: "10110" is an error and "0" is success.
    const QList<Case> cases = {
        { "replacing", resultMessage("rpl", QStringLiteral("你好 世界"), false),
            { { QStringLiteral("你好世界"), 1 } } },
        { "appending", resultMessage("apd", QStringLiteral("今天"), false), { { QStringLiteral("今天"), 2 } } },
        { "neither", resultMessage("", QStringLiteral("天气"), false), { { QStringLiteral("天气"), 0 } } },
        { "another action", resultMessage("rpl", QStringLiteral("你好"), false, 0, "vad"), {} },
        { "an error", resultMessage("rpl", QStringLiteral("你好"), false, 10110), {} },
        { "an error code as text", resultMessage("rpl", QStringLiteral("你好"), false, "10110"), {} },
        { "success as text", resultMessage("apd", QStringLiteral("明天"), false, "0"),
            { { QStringLiteral("明天"), 2 } } },
        { "an empty object", QJsonObject(), {} },
    };
    beginAndConnect();
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        testsupport::StdoutCapture output;
        EXPECT_EQ(resultsOf(entry.message), entry.delivered);
        // An error is expected in the log when a result message delivers nothing. The row with
        // another action and the empty object deliver nothing either, but must stay silent. A new
        // row that drops a result without an error would need a different condition.
        const bool anError = entry.delivered.isEmpty() && entry.message.value("action") == QJsonValue("result");
        EXPECT_EQ(output.text().contains(QStringLiteral("解析出错: ")), anError);
    }
    // Text that isn't JSON must not upset the session: the final answer sent next still has to
    // arrive.
    peer.latest().socket->sendTextMessage(QStringLiteral("{not json"));

    // The last result closes the connection; while the key is held, a new one follows.
    answer(resultMessage("apd", QStringLiteral("好"), true));
    // No release has been sent yet, so the key counts as held. The new connection comes without
    // advancing the scheduler, unlike the delayed ones after the peer closes.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.connectionCount() == 2; }));
    EXPECT_TRUE(peer.connection(0).closed);
    EXPECT_EQ(delegate.results().last(), (Result { QStringLiteral("好"), 3 }));
    // The reconnection goes through the proxy too, with a tunnel of its own.
    EXPECT_EQ(proxy.tunnels().size(), 2);
    engine.endAsrRecognition();
}

TEST_F(AiuiEngine, TheClockClosesAfter55TicksAndAReconnectionFollowsOnlyWhileHeld)
{
    beginAndConnect();
    // 53.1 seconds give 54 ticks, which fits a first tick within 100 ms and one a second after
    // that. The next second brings the 55th, which closes the connection.
    scheduler.advance(100 + 53 * 1000);
    testsupport::processEventsFor(50);
    EXPECT_EQ(engine.timeIndex(), 54);
    EXPECT_FALSE(peer.latest().closed);

    testsupport::StdoutCapture output;
    scheduler.advance(1000);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.connectionCount() == 2; }));
    EXPECT_TRUE(peer.connection(0).closed);
    EXPECT_TRUE(output.text().contains(QStringLiteral("---55 秒主动断开连接---")));
    EXPECT_FALSE(peer.connection(0).messages.contains("--end--")) << "the clock's close sends no end marker";
    // The release below should meet an open connection, not one still being set up.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return engineIsOpen(); }));

    engine.endAsrRecognition();
    EXPECT_EQ(engine.timeIndex(), 0);
    // After the release neither a further minute on the clock nor a close by the peer may open a
    // connection.
    scheduler.advance(60 * 1000);
    peer.latest().socket->close();
    testsupport::processEventsFor(300);
    EXPECT_EQ(peer.connectionCount(), 2) << "no reconnection after the end";
    EXPECT_EQ(proxy.tunnels().size(), 2);
}

TEST_F(AiuiEngine, AFailedConnectionIsOneFailureNotAReconnectionLoop)
{
    struct Case {
        const char *name;
        quint16 servicePort;
        bool trustTestCa;
    };
    // The two rows fail at different stages: the first when the proxy can't reach the port, the
    // second in the TLS handshake with a peer that does listen.
    const QList<Case> cases = {
        { "nothing listens behind the proxy", testsupport::HttpTestServer::closedPort(), true },
        { "the peer's certificate is not trusted", peer.port(), false },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        const ServiceSettings failing = settingsFor(entry.servicePort, entry.trustTestCa);
        RVAIUIWebApiAsrService failingEngine(collaborators(), recorder, failing, scheduler);
        // Attempts are counted at the proxy, since a failed one need not show up at the peer as a
        // connection.
        const qsizetype tunnelsBefore = proxy.tunnels().size();
        testsupport::StdoutCapture output;
        failingEngine.beginAsrRecognition();
        // No connection ever opens here, so the logged error is the sign that the attempt is over.
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] { return output.text().contains(QStringLiteral(" error message: error:")); }));
        testsupport::processEventsFor(300);
        EXPECT_EQ(proxy.tunnels().size(), tunnelsBefore + 1);
        // A full frame and a release after the failure must be dropped quietly, without an attempt
        // to write to the dead socket.
        failingEngine.pcmDataWorkWithPcm(QByteArray(1280, 'a'));
        failingEngine.endAsrRecognition();
        EXPECT_FALSE(output.text().contains(QStringLiteral("WebSocket 发送失败")));
    }
    // The number of connections the peer saw may be zero; if there are some, none may carry a
    // message.
    for (int index = 0; index < peer.connectionCount(); ++index)
        EXPECT_TRUE(peer.connection(index).messages.isEmpty()) << "no audio reached an untrusted peer";
}

TEST_F(AiuiEngine, ANewSessionLeavesTheOldConnectionBehind)
{
    beginAndConnect();
    engine.endAsrRecognition();
    // Begins while the first session is still waiting for its final result.
    beginAndConnect();
    ASSERT_EQ(peer.connectionCount(), 2);
    // The engine drops the old socket itself, without the clock moving on to the end of that wait.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.connection(0).closed; }));
    testsupport::processEventsFor(300);
    EXPECT_EQ(peer.connectionCount(), 2) << "the old socket's close opens nothing";
    answer(resultMessage("rpl", QStringLiteral("新"), false));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !delegate.results().isEmpty(); }));
    // Exactly one result: the first press showed no text, so it leaves no final result of its own.
    EXPECT_EQ(delegate.results(), (QList<Result> { { QStringLiteral("新"), 1 } }));
    engine.endAsrRecognition();
}

TEST_F(AiuiEngine, AMessageOverTheLimitClosesTheConnectionForThePress)
{
    beginAndConnect();
    // Puts some text on show first, so that the release has something to finish.
    answer(resultMessage("rpl", QStringLiteral("你好"), false));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !delegate.results().isEmpty(); }));

    testsupport::StdoutCapture output;
    // 70 * 1024 is 71680 characters, which passes the limit of 65536 bytes on text alone.
    answer(resultMessage("apd", QString(70 * 1024, QLatin1Char('x')), false));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.latest().closed; }));
    EXPECT_TRUE(output.text().contains(QStringLiteral("sent a message of more than 65536 bytes")));
    testsupport::processEventsFor(300);
    // Long enough for the 250 and 500 ms delays used after a close by the peer, so a planned
    // reconnection would show up.
    scheduler.advance(10'000);
    testsupport::processEventsFor(100);
    EXPECT_EQ(peer.connectionCount(), 1) << "no new connection in this press";

    engine.endAsrRecognition();
    EXPECT_EQ(delegate.results(), (QList<Result> { { QStringLiteral("你好"), 1 }, { QString(), 3 } }))
        << "the large message is not read; the release ends the text shown";
}

// Past the press's cap on text the answers are dropped, with one line in the log and no
// more lines of their own; the final result still ends the press with the text shown so far.
TEST_F(AiuiEngine, ThePressKeepsNoMoreTextThanItsCap)
{
    // With a cap of 10, the first answer brings 4 characters and the second 3, 7 in all. The third
    // would make it 12, so it is dropped.
    const ServiceSettings capped = settingsFor(peer.port(), true, { { "aiui/maxPressCharacters", "10" } });
    RVAIUIWebApiAsrService cappedEngine(collaborators(), recorder, capped, scheduler);
    cappedEngine.setDelagate(voicetest::unownedReceiver(delegate));
    testsupport::StdoutCapture output;
    beginAndConnect(cappedEngine);
    answer(resultMessage("rpl", QStringLiteral("今天 天气"), false));
    answer(resultMessage("apd", QStringLiteral("很好，"), false));
    answer(resultMessage("apd", QStringLiteral("我们 去 公园"), false));
    // One character would fit as a replacement, yet it is dropped as well: once the cap is
    // reached, the press takes no more text.
    answer(resultMessage("rpl", QStringLiteral("好"), false));
    const QString longAnswer(3000, QChar(0x5b57));
    answer(resultMessage("apd", longAnswer, false));
    cappedEngine.endAsrRecognition();
    // The final answer must come after the release, while the engine is still waiting for it.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.latest().messages.contains("--end--"); }));
    answer(resultMessage("apd", QStringLiteral("。"), true));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return delegate.results().size() == 3; }));
    testsupport::processEventsFor(100);

    // The final result is empty although its message carried a full stop, because text past the
    // cap is not delivered even at the end.
    EXPECT_EQ(delegate.results(),
        (QList<Result> { { QStringLiteral("今天天气"), 1 }, { QStringLiteral("很好，"), 2 }, { QString(), 3 } }));
    const QString log = output.text();
    EXPECT_EQ(log.count(QStringLiteral("The AIUI service sent more text than one press shows (10 characters)")), 1);
    // The third message is still logged on receipt, as it is the one that reaches the cap; the
    // three after it are not.
    EXPECT_EQ(log.count(QStringLiteral(" 接收消息: ")), 3) << "up to the answer that reached the cap";
    EXPECT_TRUE(log.contains(QStringLiteral(">>> rpl结果 今天天气\n")));
    EXPECT_FALSE(log.contains(QStringLiteral(">>> apd结果 我们去公园")));
    EXPECT_FALSE(log.contains(longAnswer.left(10)));
}

TEST_F(AiuiEngine, EachAnswerIsLoggedAsAShortPrefixAndItsLength)
{
    beginAndConnect();
    testsupport::StdoutCapture output;
    const QString partial(3000, QChar(0x5b57));
    // The delegate gets all 3000 characters; the shortening applies to the log alone.
    EXPECT_EQ(resultsOf(resultMessage("rpl", partial, false)), (QList<Result> { { partial, 1 } }));
    EXPECT_EQ(resultsOf(resultMessage("rpl", partial, false, 10110)), QList<Result>());

    const QString log = output.text();
    EXPECT_TRUE(
        log.contains(QStringLiteral(">>> rpl结果 ") + partial.left(200) + QStringLiteral("... (3000 characters)\n")));
    // Two long answers and the sentinel that follows each make four messages.
    EXPECT_EQ(log.count(QStringLiteral(" 接收消息: ")), 4);
    EXPECT_EQ(log.count(QStringLiteral("解析出错: ")), 1);
    // A run of 201 characters would mean that some line went past the 200 character prefix.
    EXPECT_FALSE(log.contains(partial.left(201))) << "neither an answer nor an error is logged whole";
    engine.endAsrRecognition();
}

TEST_F(AiuiEngine, APeerThatClosesIsReconnectedAFewTimesAfterGrowingDelays)
{
    const ServiceSettings limited = settingsFor(peer.port(), true, { { "aiui/maxReconnects", "2" } });
    RVAIUIWebApiAsrService limitedEngine(collaborators(), recorder, limited, scheduler);
    testsupport::StdoutCapture output;
    limitedEngine.beginAsrRecognition();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.connectionCount() == 1; }));
    // The delay doubles from one reconnection to the next, and the loop uses up both that the
    // settings allow.
    for (const int delay : { 250, 500 }) {
        SCOPED_TRACE(delay);
        const int count = peer.connectionCount();
        peer.latest().socket->close();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.latest().closed; }));
        // Real time for the engine to notice the close and start its delay. If the clock moved
        // first, the delay would start late and the exact checks below would fail.
        testsupport::processEventsFor(100);
        EXPECT_EQ(peer.connectionCount(), count) << "not at once";
        // One millisecond short of the delay nothing may happen; the last one brings the
        // connection.
        scheduler.advance(delay - 1);
        testsupport::processEventsFor(50);
        EXPECT_EQ(peer.connectionCount(), count);
        scheduler.advance(1);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.connectionCount() == count + 1; }));
    }
    // The third close finds no reconnections left, so even 30 seconds bring none: the first
    // connection and two more make three.
    peer.latest().socket->close();
    testsupport::processEventsFor(200);
    scheduler.advance(30'000);
    testsupport::processEventsFor(200);
    EXPECT_EQ(peer.connectionCount(), 3) << "two reconnections in this press";
    EXPECT_TRUE(output.text().contains(QStringLiteral("keeps closing the connection")));
    limitedEngine.endAsrRecognition();
}

TEST_F(AiuiEngine, WithoutAFinalResultTheReleaseClosesTheConnectionSoon)
{
    struct Case {
        const char *name;
        bool peerCloses;
    };
    // Both rows end the same way, but a close by the peer must finish the press without any help
    // from the clock.
    for (const Case entry : { Case { "silence", false }, Case { "the peer closes", true } }) {
        SCOPED_TRACE(entry.name);
        const qsizetype before = delegate.results().size();
        beginAndConnect();
        answer(resultMessage("rpl", QStringLiteral("你好"), false));
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return delegate.results().size() == before + 1; }));
        engine.endAsrRecognition();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.latest().messages.contains("--end--"); }));
        if (entry.peerCloses) {
            peer.latest().socket->close();
        } else {
            // The wait for a final result lasts 5000 ms from the release: at 4999 the connection
            // is still open, and one more millisecond closes it.
            scheduler.advance(4999);
            testsupport::processEventsFor(100);
            EXPECT_FALSE(peer.latest().closed) << "still waiting for the final result";
            EXPECT_EQ(delegate.results().size(), before + 1);
            scheduler.advance(1);
        }
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.latest().closed; }));
        // The second result of this round is the empty final one, which the engine supplies itself
        // since the peer sent none.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return delegate.results().size() == before + 2; }));
        EXPECT_EQ(delegate.results().last(), (Result { QString(), 3 })) << "the text shown so far is final";
    }
}

TEST(AiuiAuthId, TheSerialNumberWithoutDashesPaddedTo32)
{
    const QString forty = QStringLiteral("0123456789abcdefghij0123456789ABCDEFGHIJ");
    // Padding goes in front and nothing is cut off, so 40 characters stay 40. The last row has 34
    // characters with its dashes and 32 without, so it needs no zeros.
    const QList<std::pair<QString, QString>> cases = {
        { "AB-CD-12", QString(26, QLatin1Char('0')) + "ABCD12" },
        { "", QString(32, QLatin1Char('0')) },
        { forty, forty },
        { "-" + forty.left(32) + "-", forty.left(32) },
    };
    for (const auto &[sn, authId] : cases)
        EXPECT_EQ(RVAIUIWebApiAsrService::authIdFromSerialNumber(sn), authId) << qPrintable(sn);
}

} // namespace
