/*
 * Checks the dictation engine from the press to the final result, over real sockets on the local
 * machine. A typical test begins a press, feeds PCM, waits for the frames at the peer, sends
 * answers and compares what the receiver got; many also read the log through StdoutCapture. Two
 * clocks are in play: processEventsFor() lets real time pass so that socket traffic arrives, while
 * scheduler.advance() moves the engine's ticks, reconnection delays and time-outs. Checks that
 * something does not happen therefore let the loop run for a while first.
 */
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestTls.h"
#include "tests/voice/engines/IflyDictationFixture.h"

#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

namespace
{

using voicetest::Frame;
using voicetest::IflyDictation;
using voicetest::IflyDictationPeer;
using voicetest::iflyResult;
using voicetest::pcmPattern;
using voicetest::PeerConnection;
using voicetest::ReceivedText;

// Follows one press from end to end: framing, the signed address, the mapping of results, the log
// and the recording.
TEST_F(IflyDictation, StreamsSignedBinaryFramesAndDeliversTheServicesResults)
{
    // The relay sees the handshake as raw bytes, so the request line can be checked before any URL
    // class has decoded it.
    voicetest::DelayingRelay relay(peerPort());
    ASSERT_TRUE(relay.listen());
    const QString relayHost = QStringLiteral("127.0.0.1:%1").arg(relay.port());
    // The engine signs the host it dials, here the relay's, and the peer must expect that one.
    peer.signedHost = relayHost;
    useHost(relayHost);
    // Neither value is expected to be a default: they must come out below as the accent cantonese
    // and a ptt of 0.
    language.setAudioLanguage(QStringLiteral("yueyu"));
    language.setEnablePtt(false);

    testsupport::StdoutCapture output;
    recorder.beginRecord();
    engine.beginAsrRecognition();
    feed(pcmPattern(Frame, 1));
    PeerConnection &seen = connection(0);
    ASSERT_TRUE(waitForFrames(seen, 1));
    // 2000 bytes make one frame of 1280 and leave 720.
    feed(pcmPattern(2000, 2));
    ASSERT_TRUE(waitForFrames(seen, 2));
    EXPECT_EQ(engine.bufferedBytes(), 720) << "a 2000-byte chunk sends one frame and keeps the rest";
    // 720 kept bytes and these 560 fill exactly one frame of 1280. The chunk comes from another
    // thread, as the computer's input does, and must still join on in order.
    feed(pcmPattern(560, 3), true);
    ASSERT_TRUE(waitForFrames(seen, 3));
    EXPECT_EQ(engine.bufferedBytes(), 0);
    // Too little for a frame, so it waits in the buffer; the release then sends an empty last
    // frame and not these bytes.
    feed(pcmPattern(300, 4));
    testsupport::processEventsFor(20);
    engine.endAsrRecognition();
    recorder.endRecord();
    ASSERT_TRUE(waitForFrames(seen, 4));

    EXPECT_EQ(seen.signatureFault, QString());
    EXPECT_TRUE(seen.allFramesBinary);
    // 0 opens the utterance, 1 continues it and 2 ends it.
    EXPECT_EQ(seen.statuses(), (QList<int> { 0, 1, 1, 2 }));
    // 1280 + 2000 + 560 + 300 bytes were fed, 4140 in all, of which the first 3840 go out.
    EXPECT_TRUE(seen.audio() == fed.left(3 * Frame)) << "the frames carry the PCM in order; the last 300 bytes stay";
    const QJsonObject first = seen.frames.first();
    EXPECT_EQ(first.value("common").toObject().value("app_id").toString(), peer.account.appId);
    const QJsonObject business = first.value("business").toObject();
    EXPECT_EQ(business.value("accent").toString(), "cantonese");
    EXPECT_EQ(business.value("rlang").toString(), "zh-cn");
    EXPECT_EQ(business.value("ptt").toInt(-1), 0);
    // The account and language parameters belong to the first frame; a later one carries no
    // business part.
    EXPECT_FALSE(seen.frames[1].contains("business"));
    EXPECT_EQ(seen.frames[3].value("data").toObject().value("audio").toString(), "");

    // The address goes on the wire encoded as the service signs it.
    const QString requestLine = QString::fromLatin1(relay.firstRequestLine());
    // Only the spaces of the date are percent-encoded; commas, colons and the base64 characters +,
    // / and = stay as they are.
    const QRegularExpression wire(QStringLiteral(
        R"(^GET /v2/iat\?authorization=[A-Za-z0-9+/=]+&date=[A-Z][a-z]{2},%20\d\d%20[A-Z][a-z]{2}%20\d{4}%20\d\d:\d\d:\d\d%20GMT&host=127\.0\.0\.1:\d+ HTTP/1\.1$)"));
    EXPECT_TRUE(wire.match(requestLine).hasMatch()) << qPrintable(requestLine);

    // These four cover the receiver's types: rpl gives 1, apd gives 2, a result without pgs gives
    // 0, and the last result gives 3 even though it says apd.
    peer.answer(seen, iflyResult({ "你好" }, "rpl", false));
    peer.answer(seen, iflyResult({ "你好", "世界" }, "apd", false));
    peer.answer(seen, iflyResult({}, "", false));
    peer.answer(seen, iflyResult({ "。" }, "apd", true));
    ASSERT_TRUE(waitForResults(4));
    EXPECT_EQ(receiver.received, (QList<ReceivedText> { { "你好", 1 }, { "你好世界", 2 }, { "", 0 }, { "。", 3 } }));
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return seen.closedByEngine; })) << "the last result closes";
    testsupport::processEventsFor(100);
    EXPECT_EQ(peer.connections.size(), 1u) << "no reconnection after the release";
    // The address is logged without its query, which holds the key and the signature.
    EXPECT_FALSE(output.text().contains(peer.account.apiKey));
    EXPECT_FALSE(output.text().contains("authorization"));
    EXPECT_TRUE(output.text().contains(QStringLiteral("【webSocket】连接成功：ws://%1/v2/iat\n").arg(relayHost)));

    // The PCM starts after the 44-byte WAV header. All 4140 bytes are here, including the 300 that
    // were never sent.
    const QByteArray wav = readFile(recorder.filePath());
    EXPECT_TRUE(wav.mid(44) == fed) << "the recording holds every chunk";
}

// The engine ticks once a second and closes the utterance itself at tick 55, while the press goes
// on.
TEST_F(IflyDictation, TheUtteranceEndsAtTheFiftyFifthTickAndGoesOnOverANewConnection)
{
    // The final result is awaited past the clock's next minute here.
    setSetting(QStringLiteral("iflytek/finalResultTimeoutMs"), QStringLiteral("120000"));
    engine.beginAsrRecognition();
    feed(pcmPattern(Frame, 1));
    PeerConnection &firstConnection = connection(0);
    ASSERT_TRUE(waitForFrames(firstConnection, 1));

    scheduler.advance(54'000);
    EXPECT_EQ(engine.timeIndex(), 54);
    // 700 bytes are less than a frame, so they are still in the buffer when the utterance ends.
    feed(pcmPattern(700, 2));
    testsupport::processEventsFor(20);
    // The 55th tick sends the last frame, which is why status 2 arrives with no release, and sets
    // the tick count back to 0.
    scheduler.advance(1'000);
    ASSERT_TRUE(waitForFrames(firstConnection, 2));
    EXPECT_EQ(firstConnection.statuses(), (QList<int> { 0, 2 }));
    EXPECT_EQ(engine.timeIndex(), 0);
    EXPECT_EQ(engine.bufferedBytes(), 0) << "the unsent part is dropped with the utterance";

    // Speech after the utterance's end waits for the next connection.
    const qsizetype afterTick = fed.size();
    // The first connection has had its last frame, so these 2560 bytes must stay buffered and not
    // follow it there.
    feed(pcmPattern(2 * Frame, 3));
    testsupport::processEventsFor(50);
    EXPECT_EQ(firstConnection.frames.size(), 2);
    EXPECT_EQ(engine.bufferedBytes(), 2 * Frame);

    // The final result closes the first connection and, since the key is still held, brings the
    // second.
    peer.answer(firstConnection, iflyResult({ "第一句" }, "apd", true));
    PeerConnection &secondConnection = connection(1);
    ASSERT_TRUE(waitForFrames(secondConnection, 2));
    EXPECT_EQ(receiver.received, (QList<ReceivedText> { { "第一句", 3 } }));
    EXPECT_TRUE(firstConnection.closedByEngine);
    EXPECT_EQ(secondConnection.signatureFault, QString()) << "signed afresh";
    // The new connection is a new utterance: it starts again at 0 with its own business part, and
    // the buffered speech goes out as two frames.
    EXPECT_EQ(secondConnection.statuses(), (QList<int> { 0, 1 }));
    EXPECT_TRUE(secondConnection.frames.first().contains("business"));
    EXPECT_TRUE(secondConnection.audio() == fed.mid(afterTick));

    engine.endAsrRecognition();
    ASSERT_TRUE(waitForFrames(secondConnection, 3));
    EXPECT_EQ(secondConnection.statuses().last(), 2);
    // The clock stops at the end: no second last frame while the final result is awaited.
    const qint64 ticksAtEnd = engine.timeIndex();
    // A minute passes the 55th tick, so a clock still running would send another last frame.
    scheduler.advance(60'000);
    testsupport::processEventsFor(50);
    EXPECT_EQ(secondConnection.frames.size(), 3);
    EXPECT_EQ(engine.timeIndex(), ticksAtEnd);
    feed(pcmPattern(2 * Frame, 4));
    testsupport::processEventsFor(50);
    EXPECT_EQ(secondConnection.frames.size(), 3) << "nothing is sent after the end";

    peer.answer(secondConnection, iflyResult({ "第二句" }, "apd", true));
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(receiver.received.last(), (ReceivedText { "第二句", 3 }));
    testsupport::processEventsFor(100);
    EXPECT_EQ(peer.connections.size(), 2u);
}

// The release comes while the handshake is still held up, so the engine must keep the speech and
// send it once the connection opens.
TEST_F(IflyDictation, AReleaseBeforeTheConnectionOpensStillSendsItsSpeech)
{
    struct Case {
        const char *name;
        int bytes;
        QList<int> statuses;
    };
    // 3 * 1280 + 500 bytes give three frames and then an empty last one, with the 500 left out.
    // 500 bytes alone make no frame, so not even a last one is sent.
    const QList<Case> cases = {
        { "three whole frames and a part", 3 * Frame + 500, { 0, 1, 1, 2 } },
        { "less than a frame", 500, {} },
    };
    voicetest::DelayingRelay relay(peerPort());
    ASSERT_TRUE(relay.listen());
    // 300 ms of real time is ample here, as the feed and the release follow without a turn of the
    // event loop.
    relay.setDelayMs(300);
    const QString relayHost = QStringLiteral("127.0.0.1:%1").arg(relay.port());
    peer.signedHost = relayHost;
    useHost(relayHost);
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        const size_t index = peer.connections.size();
        receiver.received.clear();
        fed.clear();
        engine.beginAsrRecognition();
        feed(pcmPattern(entry.bytes, 5));
        engine.endAsrRecognition();
        EXPECT_EQ(peer.connections.size(), index) << "released before the connection opened";

        PeerConnection &seen = connection(index);
        ASSERT_TRUE(waitForFrames(seen, entry.statuses.size()));
        // With no speech sent there is no result to wait for, so the engine closes by itself;
        // otherwise the final result makes it close.
        if (entry.statuses.isEmpty())
            EXPECT_TRUE(testsupport::processEventsUntil([&] { return seen.closedByEngine; }));
        else
            peer.answer(seen, iflyResult({ "短句" }, "apd", true));
        testsupport::processEventsFor(200);
        EXPECT_EQ(seen.statuses(), entry.statuses);
        // The bool acts as a factor: 3840 bytes for the first case and 0 for the second.
        EXPECT_TRUE(seen.audio() == fed.left(3 * Frame * !entry.statuses.isEmpty()));
        const QList<ReceivedText> expected
            = entry.statuses.isEmpty() ? QList<ReceivedText>() : QList<ReceivedText> { { "短句", 3 } };
        EXPECT_EQ(receiver.received, expected);
        EXPECT_TRUE(seen.closedByEngine);
        EXPECT_EQ(peer.connections.size(), index + 1) << "no reconnection after the release";
    }
}

// A connection that never opened is given up for the press, unlike one that opened and was then
// closed, which is tried again.
TEST_F(IflyDictation, AFailedConnectionIsNotRetried)
{
    struct Case {
        const char *name;
        QByteArray answer; // empty: closes at once
        bool listening;
        bool silent = false; // never answers the handshake
    };
    const QList<Case> cases = {
        { "closes at once", {}, true },
        { "refuses the signature", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", true },
        { "nothing listens", {}, false },
        { "never answers", {}, true, true },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        QTcpServer refusing;
        int attempts = 0;
        QObject::connect(&refusing, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *socket = refusing.nextPendingConnection()) {
                ++attempts;
                // The socket is accepted and left alone, so only the engine's own time-out can end
                // the attempt.
                if (entry.silent)
                    continue;
                // Waits for the handshake request, so that the refusal is an answer to it.
                QObject::connect(socket, &QTcpSocket::readyRead, [socket, answer = entry.answer] {
                    socket->write(answer);
                    socket->disconnectFromHost();
                });
                if (entry.answer.isEmpty())
                    socket->disconnectFromHost();
            }
        });
        // In the case where nothing listens, the && skips listen() and a port known to be closed
        // is used.
        const quint16 port = entry.listening && refusing.listen(QHostAddress::LocalHost)
            ? refusing.serverPort()
            : testsupport::HttpTestServer::closedPort();
        useHost(QStringLiteral("127.0.0.1:%1").arg(port));
        receiver.received.clear();

        testsupport::StdoutCapture output;
        engine.beginAsrRecognition();
        // Five frames of speech go on arriving during the failure; they must not set off another
        // attempt.
        for (int chunk = 0; chunk < 5; ++chunk)
            feed(pcmPattern(Frame, chunk));
        // The handshake time-out runs on the scheduler, so the clock must be moved past it. The
        // short real wait first lets the TCP connection come up.
        if (entry.silent) {
            testsupport::processEventsFor(100);
            scheduler.advance(60'000);
        }
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return output.text().contains("---didFailWithError:"); }));
        testsupport::processEventsFor(300);
        engine.endAsrRecognition();

        // Qt may report the close before the error, and an error twice: one connection
        // closes, whatever the order.
        EXPECT_LE(output.text().count("close socket ---"), 1);
        // Attempts are counted by the test's own server, which exists only in these cases.
        if (entry.listening) {
            EXPECT_EQ(attempts, 1);
        }
        EXPECT_TRUE(receiver.received.isEmpty());
    }
}

// A bad answer between two good ones must cost neither the connection, nor the audio that follows,
// nor the final result.
TEST_F(IflyDictation, AnUnusableAnswerIsDroppedAndTheSessionGoesOn)
{
    struct Case {
        const char *name;
        QByteArray answer;
        const char *logLine;
    };
    // The first case is marked as the last result and has text, yet its code is not 0, so neither
    // may count. The others fail before there is a code to read.
    const QList<Case> cases = {
        { "an error code", QJsonDocument(iflyResult({ "坏" }, "apd", true, 10165)).toJson(), "---识别异常---" },
        { "not JSON", "<html>busy</html>", "not a JSON object" },
        { "a JSON array", R"([{"code":0}])", "not a JSON object" },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The overlay outlives a case, so its text is emptied for the check at the end.
        overlay.changePromptString(QString());
        receiver.received.clear();
        const size_t index = peer.connections.size();
        testsupport::StdoutCapture output;
        engine.beginAsrRecognition();
        feed(pcmPattern(Frame, 1));
        PeerConnection &seen = connection(index);
        ASSERT_TRUE(waitForFrames(seen, 1));
        peer.answer(seen, iflyResult({ "你好" }, "rpl", false));

        peer.answerText(seen, entry.answer);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return output.text().contains(entry.logLine); }));
        // Two more frames after the bad answer make three in all, and the release adds the fourth.
        feed(pcmPattern(2 * Frame, 2));
        ASSERT_TRUE(waitForFrames(seen, 3)) << "the audio keeps going out";
        engine.endAsrRecognition();
        ASSERT_TRUE(waitForFrames(seen, 4));
        peer.answer(seen, iflyResult({ "你好", "。" }, "rpl", true));
        ASSERT_TRUE(waitForResults(2));

        EXPECT_EQ(seen.statuses(), (QList<int> { 0, 1, 1, 2 }));
        EXPECT_EQ(receiver.received, (QList<ReceivedText> { { "你好", 1 }, { "你好。", 3 } }));
        EXPECT_EQ(peer.connections.size(), index + 1);
        EXPECT_EQ(overlay.tipTextView()->text(), QString()) << "no notice: the network is fine";
    }
}

// Whatever the service does after the release, the press ends within the final-result
// time-out, and the text recognised so far still gets its final result.
TEST_F(IflyDictation, WithoutAFinalResultTheReleaseClosesTheConnectionAndEndsTheRecognitionSoon)
{
    struct Case {
        const char *name;
        QByteArray answer; // to the last frame; empty: none
        bool peerCloses;
        bool textShown;
        bool waitsForTheTimeOut;
    };
    // Only the last case ends without the time-out: there the peer's close already says that no
    // result will come. An error answer alone does not end the wait, even though it is marked as
    // last.
    const QList<Case> cases = {
        { "silence", {}, false, true, true },
        { "silence, nothing recognised", {}, false, false, true },
        { "an error answer", QJsonDocument(iflyResult({}, "", true, 10800)).toJson(), false, true, true },
        { "an error answer and a close", QJsonDocument(iflyResult({}, "", true, 10800)).toJson(), true, true, false },
    };
    // A short, round time-out lets the test stand 1 ms before it and then exactly on it.
    setSetting(QStringLiteral("iflytek/finalResultTimeoutMs"), QStringLiteral("3000"));
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        receiver.received.clear();
        const size_t index = peer.connections.size();
        testsupport::StdoutCapture output;
        engine.beginAsrRecognition();
        feed(pcmPattern(2 * Frame, 1));
        PeerConnection &seen = connection(index);
        ASSERT_TRUE(waitForFrames(seen, 2));
        if (entry.textShown) {
            peer.answer(seen, iflyResult({ "你好" }, "rpl", false));
            ASSERT_TRUE(waitForResults(1));
        }
        engine.endAsrRecognition();
        ASSERT_TRUE(waitForFrames(seen, 3));
        if (!entry.answer.isEmpty())
            peer.answerText(seen, entry.answer);
        if (entry.peerCloses)
            seen.socket->close();
        // Lets the answer and the close arrive before the clock moves, so that the time-out cannot
        // overtake them.
        testsupport::processEventsFor(100);

        if (entry.waitsForTheTimeOut) {
            // At 2999 ms the connection must still be open; the one further millisecond reaches
            // 3000 and closes it.
            scheduler.advance(2999);
            testsupport::processEventsFor(50);
            EXPECT_FALSE(seen.closedByEngine) << "still waiting for the final result";
            EXPECT_EQ(receiver.received.size(), entry.textShown ? 1 : 0);
            scheduler.advance(1);
            EXPECT_TRUE(testsupport::processEventsUntil([&] { return seen.closedByEngine; }));
            EXPECT_TRUE(output.text().contains("No final result came within 3000 ms of the release"));
        }
        testsupport::processEventsFor(100);
        // An empty text of type 3 makes the text shown so far final. With nothing recognised there
        // is nothing to finish, so the receiver gets no call.
        const QList<ReceivedText> expected
            = entry.textShown ? QList<ReceivedText> { { "你好", 1 }, { "", 3 } } : QList<ReceivedText>();
        EXPECT_EQ(receiver.received, expected) << "the text shown so far is final";
        EXPECT_EQ(peer.connections.size(), index + 1) << "no reconnection after the release";
    }
}

// An oversized message ends the connection but not the press: later speech opens no new
// connection, and the release still finishes the text already shown.
TEST_F(IflyDictation, AMessageOverTheLimitClosesTheConnectionForThePress)
{
    testsupport::StdoutCapture output;
    engine.beginAsrRecognition();
    feed(pcmPattern(Frame, 1));
    PeerConnection &seen = connection(0);
    ASSERT_TRUE(waitForFrames(seen, 1));
    peer.answer(seen, iflyResult({ "你好" }, "rpl", false));
    ASSERT_TRUE(waitForResults(1));

    // A valid answer whose text alone is larger than the default limit.
    peer.answer(seen, iflyResult({ QString(70 * 1024, QLatin1Char('x')) }, "apd", false));
    // 70 * 1024 is 71680 characters of one byte each, above the 65536 bytes allowed before the
    // JSON around them is even counted.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return seen.closedByEngine; }));
    EXPECT_TRUE(output.text().contains("sent a message of more than 65536 bytes"));
    // Three whole frames would be enough to send, so a reconnection would show here.
    feed(pcmPattern(3 * Frame, 2));
    testsupport::processEventsFor(200);
    EXPECT_EQ(peer.connections.size(), 1u) << "no new connection in this press";
    EXPECT_EQ(receiver.received, (QList<ReceivedText> { { "你好", 1 } })) << "the large message is not read";

    engine.endAsrRecognition();
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(receiver.received.last(), (ReceivedText { "", 3 })) << "the release ends the press's text";

    // The next press starts afresh.
    engine.beginAsrRecognition();
    feed(pcmPattern(Frame, 3));
    ASSERT_TRUE(waitForFrames(connection(1), 1));
    engine.endAsrRecognition();
}

// Past the press's cap on text the answers are dropped, with one line in the log; the final
// result still ends the press with the text shown so far. The next press starts afresh.
TEST_F(IflyDictation, ThePressKeepsNoMoreTextThanItsCap)
{
    // With a cap of 10, 今天天气 (4) and 很好，我们 (5) make 9 and still fit.
    setSetting(QStringLiteral("iflytek/maxPressCharacters"), QStringLiteral("10"));
    testsupport::StdoutCapture output;
    engine.beginAsrRecognition();
    feed(pcmPattern(Frame, 1));
    PeerConnection &seen = connection(0);
    ASSERT_TRUE(waitForFrames(seen, 1));
    peer.answer(seen, iflyResult({ "今天" }, "rpl", false));
    peer.answer(seen, iflyResult({ "今天", "天气" }, "rpl", false));
    peer.answer(seen, iflyResult({ "很好，" }, "apd", false));
    peer.answer(seen, iflyResult({ "很好，", "我们" }, "rpl", false)); // nine characters shown
    // 9 + 3 is 12, so this answer is dropped. The next two are short but are dropped as well: once
    // the cap is passed, the press takes no more text.
    peer.answer(seen, iflyResult({ "去公园" }, "apd", false));
    peer.answer(seen, iflyResult({ "好" }, "rpl", false));
    peer.answer(seen, iflyResult({ "吧" }, "apd", false));
    engine.endAsrRecognition();
    ASSERT_TRUE(waitForFrames(seen, 2));
    // The final result still counts, but its own text is left out: the receiver gets an empty text
    // of type 3.
    peer.answer(seen, iflyResult({ "。" }, "apd", true));
    ASSERT_TRUE(waitForResults(5));
    testsupport::processEventsFor(100);

    EXPECT_EQ(receiver.received,
        (QList<ReceivedText> { { "今天", 1 }, { "今天天气", 1 }, { "很好，", 2 }, { "很好，我们", 1 }, { "", 3 } }));
    // Three partial answers were dropped, yet the log has a single line, and it does not quote the
    // dropped text.
    EXPECT_EQ(output.text().count("The dictation service sent more text than one press shows (10 characters)"), 1);
    EXPECT_FALSE(output.text().contains("去公园"));

    engine.beginAsrRecognition();
    feed(pcmPattern(Frame, 2));
    PeerConnection &next = connection(1);
    ASSERT_TRUE(waitForFrames(next, 1));
    // Six characters fit a count that starts at 0; added to the 9 of the last press they would
    // pass the cap and be dropped.
    peer.answer(next, iflyResult({ "新的一次按键" }, "apd", false));
    ASSERT_TRUE(waitForResults(6));
    EXPECT_EQ(receiver.received.last(), (ReceivedText { "新的一次按键", 2 }));
}

// Long texts must reach the receiver whole while the log shows only their first 200 characters and
// the full length.
TEST_F(IflyDictation, EachAnswerIsLoggedAsAShortPrefixAndItsLength)
{
    testsupport::StdoutCapture output;
    engine.beginAsrRecognition();
    feed(pcmPattern(Frame, 1));
    PeerConnection &seen = connection(0);
    ASSERT_TRUE(waitForFrames(seen, 1));
    // One repeated character, so that any 201 of them in a row in the log prove that the prefix
    // was too long.
    const QString partial(3000, QChar(0x5b57));
    const QString confirmed(1000, QChar(0x8bcd));
    peer.answer(seen, iflyResult({ partial }, "rpl", false));
    peer.answer(seen, iflyResult({ confirmed }, "apd", false));
    ASSERT_TRUE(waitForResults(2));

    EXPECT_EQ(receiver.received, (QList<ReceivedText> { { partial, 1 }, { confirmed, 2 } }));
    EXPECT_TRUE(output.text().contains(
        QStringLiteral("---中间结果：") + partial.left(200) + QStringLiteral("... (3000 characters)---\n")));
    EXPECT_TRUE(output.text().contains(
        QStringLiteral("---确认结果：") + confirmed.left(200) + QStringLiteral("... (1000 characters)---\n")));
    EXPECT_FALSE(output.text().contains(partial.left(201)));
    EXPECT_FALSE(output.text().contains(confirmed.left(201)));
}

// The delay doubles from 250 ms, and the number of reconnections is limited for each press.
TEST_F(IflyDictation, APeerThatClosesAtOnceIsReconnectedAFewTimesAfterGrowingDelays)
{
    setSetting(QStringLiteral("iflytek/maxReconnects"), QStringLiteral("3"));
    testsupport::StdoutCapture output;
    engine.beginAsrRecognition();
    PeerConnection *current = &connection(0);
    for (const int delay : { 250, 500, 1000 }) {
        SCOPED_TRACE(delay);
        const size_t count = peer.connections.size();
        // The peer closes an open connection here, which is the case that the engine does try
        // again.
        current->socket->close();
        testsupport::processEventsFor(100);
        EXPECT_EQ(peer.connections.size(), count) << "not at once";
        // Stops 1 ms short of the delay, at 249 for the first round; the single millisecond below
        // must then bring the connection.
        scheduler.advance(delay - 1);
        testsupport::processEventsFor(50);
        EXPECT_EQ(peer.connections.size(), count);
        scheduler.advance(1);
        current = &connection(count);
    }
    feed(pcmPattern(Frame, 1));
    ASSERT_TRUE(waitForFrames(*current, 1)) << "recognition goes on over the new connection";
    // The fourth close finds all three reconnections used up. A minute is far beyond the next
    // doubled delay of 2000 ms, so a further attempt would show.
    current->socket->close();
    testsupport::processEventsFor(100);
    scheduler.advance(60'000);
    testsupport::processEventsFor(200);
    EXPECT_EQ(peer.connections.size(), 4u) << "three reconnections in this press";
    EXPECT_TRUE(output.text().contains("keeps closing the connection"));
    engine.endAsrRecognition();

    // The next press has reconnections of its own.
    engine.beginAsrRecognition();
    connection(4).socket->close();
    testsupport::processEventsFor(100);
    // 250 ms is enough again, so the new press starts both the count and the delay afresh.
    scheduler.advance(250);
    connection(5);
    engine.endAsrRecognition();
}

// The release must first take over what the capture thread has already read, and only then send
// the last frame.
TEST_F(IflyDictation, TheComputersInputReachesTheServiceInItsOrderAtTheRelease)
{
    // A mouse item without the Bluetooth connection mode makes the engine listen to the computer's
    // input in place of the mouse.
    session.setMouseInfoItem(std::make_shared<RVMouseInfoItem>());
    engine.beginAsrRecognition();
    const QByteArray opening = pcmPattern(Frame, 1);
    ASSERT_TRUE(audioInput.deliver(opening));
    PeerConnection &seen = connection(0);
    ASSERT_TRUE(waitForFrames(seen, 1));

    // Read on the capture's thread, with no turn of the main thread before the release.
    const QByteArray a = pcmPattern(Frame, 2);
    const QByteArray b = pcmPattern(Frame, 3);
    const QByteArray c = pcmPattern(600, 4);
    // No event loop turns between these reads and the release, so anything merely posted to the
    // main thread would still be waiting.
    for (const QByteArray &read : { a, b, c })
        ASSERT_TRUE(audioInput.deliver(read));
    engine.endAsrRecognition();
    ASSERT_TRUE(waitForFrames(seen, 5));

    // The opening frame, A, B and the filled-up C make four frames, and the empty last one is the
    // fifth.
    EXPECT_EQ(seen.statuses(), (QList<int> { 0, 1, 1, 1, 2 }));
    // C has 600 bytes and gets 680 zeros to reach 1280. The mouse's audio differs: there a part of
    // a frame is not sent.
    EXPECT_TRUE(seen.audio() == opening + a + b + c + QByteArray(Frame - 600, '\0'))
        << "A, B, then C filled up with silence";
}

// The press must still run its course without an account: the overlay explains, the recording is
// kept and no socket opens.
TEST_F(IflyDictation, WithoutAnAccountTheOverlaySaysTheLanguageHasNoServiceAndNothingConnects)
{
    setSetting(QStringLiteral("iflytek/apiSecret"), QString());
    language.setAudioLanguage(QStringLiteral("main"));
    struct Case {
        const char *uiLanguage;
        QString notice;
    };
    const QList<Case> cases = {
        { "zh", QStringLiteral("该语言的语音识别服务未设置，英语可离线使用") },
        { "en", QStringLiteral("Speech recognition for this language is not set up. English works offline.") },
    };
    // One capture spans both presses, so the count below shows that the second press does not
    // repeat the log line.
    testsupport::StdoutCapture output;
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.uiLanguage);
        language.setUiLanguageCode(QString::fromLatin1(entry.uiLanguage));
        recorder.beginRecord();
        engine.beginAsrRecognition();
        feed(pcmPattern(3 * Frame, 1));
        testsupport::processEventsFor(200);
        EXPECT_EQ(overlay.tipTextView()->text(), entry.notice);
        engine.endAsrRecognition();
        recorder.endRecord();
        // A minute on the scheduler would set off a reconnection or a tick, if any had been
        // started.
        scheduler.advance(60'000);
        testsupport::processEventsFor(100);
        // More than the 44 bytes of the WAV header means that there is audio in the file.
        EXPECT_TRUE(readFile(recorder.filePath()).size() > 44) << "the speech is still recorded";
    }
    EXPECT_TRUE(peer.connections.empty()) << "no connection without an account";
    EXPECT_TRUE(receiver.received.isEmpty());
    EXPECT_EQ(output.text().count("The settings name no iFlytek dictation account"), 1) << "told once per run";
    EXPECT_FALSE(output.text().contains(peer.account.apiKey));
}

// The same TLS peer is dialled twice, and only the CA file in the settings differs. With it the
// dictation works; without it the handshake must fail.
TEST_F(IflyDictation, TheServiceIsReachedOnlyOverVerifiedTls)
{
    IflyDictationPeer securePeer([this] { return scheduler.currentDateTime(); }, QWebSocketServer::SecureMode);
    ASSERT_TRUE(securePeer.listen());
    for (const bool trusted : { true, false }) {
        SCOPED_TRACE(trusted ? "the test CA is trusted" : "the test CA is not trusted");
        receiver.received.clear();
        useHost(securePeer.host(), QStringLiteral("wss"),
            trusted ? testsupport::testTlsMaterial().caCertificatePath : QString());
        testsupport::StdoutCapture output;
        engine.beginAsrRecognition();
        feed(pcmPattern(Frame, 1));
        if (trusted) {
            // The lambda is called on the spot to wait first and then yield the reference; the
            // fixture's connection() looks only at the plain peer.
            PeerConnection &seen = *[&] {
                EXPECT_TRUE(testsupport::processEventsUntil([&] { return !securePeer.connections.empty(); }));
                return securePeer.connections.back().get();
            }();
            ASSERT_TRUE(waitForFrames(seen, 1));
            EXPECT_EQ(seen.signatureFault, QString());
            securePeer.answer(seen, iflyResult({ "安全" }, "apd", true));
            EXPECT_TRUE(waitForResults(1));
            EXPECT_EQ(receiver.received, (QList<ReceivedText> { { "安全", 3 } }));
        } else {
            // The first round left a connection in the list, so the check compares counts and does
            // not expect an empty list.
            const size_t before = securePeer.connections.size();
            EXPECT_TRUE(
                testsupport::processEventsUntil([&] { return output.text().contains("---didFailWithError:"); }));
            testsupport::processEventsFor(200);
            // The engine breaks off during the TLS handshake, so the peer's WebSocket server has
            // no new connection to report.
            EXPECT_EQ(securePeer.connections.size(), before) << "no WebSocket over an unverified peer";
            EXPECT_TRUE(receiver.received.isEmpty());
        }
        engine.endAsrRecognition();
    }
}

} // namespace
