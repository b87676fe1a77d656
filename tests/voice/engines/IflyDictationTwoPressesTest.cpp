/*
 * Runs two presses that overlap on one engine, each with its own peer connection and its own
 * receiver. A press is begun, fed audio and released, and the peer's answers are then timed so
 * that the earlier press is still waiting for its final result when the next one starts. The tests
 * then compare what each receiver got, what audio and statuses each connection carried, and how
 * many presses and connections remain. Each step waits for frames or texts to arrive before the
 * next, which keeps the order of events fixed.
 */
#include "tests/support/EventLoopWait.h"
#include "tests/voice/engines/IflyDictationFixture.h"
#include "voice/engines/ServiceSocketLimits.h"

#include <QJsonDocument>
#include <QWebSocket>

#include <functional>

namespace
{

using voicetest::Frame;
using voicetest::IflyDictation;
using voicetest::iflyResult;
using voicetest::pcmPattern;
using voicetest::PeerConnection;
using voicetest::ReceivedText;
using voicetest::ResultReceiver;

// Press 1 is released and press 2 begins before press 1's final result. Whatever the peer
// then does on press 1's connection, press 1's text goes to press 1's receiver alone, within
// press 1's own deadline and cap, and press 2 streams on over its own connection to its own
// receiver.
TEST_F(IflyDictation, AnEarlierPressEndsOnItsOwnConnectionWhileTheNextRunsOn)
{
    struct Case {
        const char *name;
        std::function<void(PeerConnection &)> peerDoes; // on press 1's connection
        bool waitsForTheDeadline;
        QList<ReceivedText> firstReceives;
    };
    // One word of 70 * 1024 = 71,680 ASCII characters, so the message is larger than that in
    // bytes. The case needs the engine's message limit to stay below this size.
    const QByteArray tooLarge
        = QJsonDocument(iflyResult({ QString(70 * 1024, QLatin1Char('x')) }, "apd", false)).toJson();
    const QList<Case> cases = {
        { "the final result comes late",
            [&](PeerConnection &seen) {
                peer.answer(seen, iflyResult({ "旧的", "话" }, "rpl", true));
            },
            false, { { "旧的", 1 }, { "旧的话", 3 } } },
        { "no answer at all", [](PeerConnection &) {}, true, { { "旧的", 1 }, { "", 3 } } },
        { "closed without an answer", [](PeerConnection &seen) { seen.socket->close(); }, false,
            { { "旧的", 1 }, { "", 3 } } },
        { "a message over the limit", [&](PeerConnection &seen) { peer.answerText(seen, tooLarge); }, false,
            { { "旧的", 1 }, { "", 3 } } },
        { "a flood past the press's cap",
            [&](PeerConnection &seen) {
                // With the cap of 10 set below, 旧的 counts 2 and the first of these answers brings
                // the total to 7. The second would make 12, so the press ends there with an empty
                // final result, and neither the other answers nor the closing 。 reach the
                // receiver.
                for (int answer = 0; answer < 200; ++answer)
                    peer.answer(seen, iflyResult({ "一二三四五" }, "apd", false));
                peer.answer(seen, iflyResult({ "。" }, "apd", true));
            },
            false, { { "旧的", 1 }, { "一二三四五", 2 }, { "", 3 } } },
    };
    // Press 2 receives 6 + 1 = 7 characters, which fits the cap only if each press counts its own.
    setSetting(QStringLiteral("iflytek/maxPressCharacters"), QStringLiteral("10"));
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Connections pile up over the cases, so press 1 is found at the count taken before it
        // begins and press 2 at the next index.
        const size_t index = peer.connections.size();
        ResultReceiver first;
        ResultReceiver second;
        const QByteArray firstAudio = pcmPattern(Frame, 1);
        const QByteArray secondAudio = pcmPattern(2 * Frame, 2);

        engine.setDelagate(voicetest::unownedReceiver(first));
        engine.beginAsrRecognition();
        engine.pcmDataWorkWithPcm(firstAudio);
        PeerConnection &earlier = connection(index);
        ASSERT_TRUE(waitForFrames(earlier, 1));
        peer.answer(earlier, iflyResult({ "旧的" }, "rpl", false));
        // The partial text must be in before the release, so that it is the first entry in each
        // case's expected list.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !first.received.isEmpty(); }));
        engine.endAsrRecognition();
        // The second frame is the closing one, with status 2. Once it has arrived, press 1 is
        // waiting only for the peer.
        ASSERT_TRUE(waitForFrames(earlier, 2));

        // Replacing the delegate while press 1 is unfinished must not redirect press 1's remaining
        // results.
        engine.setDelagate(voicetest::unownedReceiver(second));
        engine.beginAsrRecognition();
        engine.pcmDataWorkWithPcm(secondAudio.left(Frame));
        PeerConnection &current = connection(index + 1);
        ASSERT_TRUE(waitForFrames(current, 1));

        entry.peerDoes(earlier);
        if (entry.waitsForTheDeadline)
            scheduler.advance(ServiceSocketLimits().finalResultTimeoutMs);
        // Waiting for at least the expected number lets surplus results through to the exact
        // comparison at the end of the loop.
        ASSERT_TRUE(
            testsupport::processEventsUntil([&] { return first.received.size() >= entry.firstReceives.size(); }));
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return earlier.closedByEngine; }));
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return pressesKept() == 1; }))
            << "the earlier press goes once it has ended";
        EXPECT_FALSE(engine.isEnd()) << "press 2 is still held";

        // Sent only after press 1 has gone, so it shows that press 2 still receives, and that its
        // remaining audio is still sent.
        peer.answer(current, iflyResult({ "新的一次按键" }, "apd", false));
        engine.pcmDataWorkWithPcm(secondAudio.mid(Frame));
        ASSERT_TRUE(waitForFrames(current, 2));
        engine.endAsrRecognition();
        ASSERT_TRUE(waitForFrames(current, 3));
        peer.answer(current, iflyResult({ "。" }, "apd", true));
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return second.received.size() >= 2; }));
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return current.closedByEngine; }));

        EXPECT_EQ(first.received, entry.firstReceives);
        EXPECT_EQ(second.received, (QList<ReceivedText> { { "新的一次按键", 2 }, { "。", 3 } }));
        EXPECT_TRUE(earlier.audio() == firstAudio) << "each connection carries its own press's audio";
        EXPECT_TRUE(current.audio() == secondAudio);
        // Press 1 had one frame of audio, so its opening frame is followed directly by the closing
        // one. Press 2 had two, which adds a middle frame with status 1.
        EXPECT_EQ(earlier.statuses(), (QList<int> { 0, 2 }));
        EXPECT_EQ(current.statuses(), (QList<int> { 0, 1, 2 }));
        EXPECT_EQ(peer.connections.size(), index + 2) << "no reconnection for either press";
    }
}

// Both presses are released before either final result, and the answers of the two
// connections cross: each receiver gets its own press's text, and each press ends once.
TEST_F(IflyDictation, TheAnswersOfTwoReleasedPressesReachTheirOwnReceiversInAnyOrder)
{
    ResultReceiver first;
    ResultReceiver second;
    engine.setDelagate(voicetest::unownedReceiver(first));
    engine.beginAsrRecognition();
    feed(pcmPattern(Frame, 1));
    PeerConnection &earlier = connection(0);
    ASSERT_TRUE(waitForFrames(earlier, 1));
    engine.endAsrRecognition();
    ASSERT_TRUE(waitForFrames(earlier, 2));

    engine.setDelagate(voicetest::unownedReceiver(second));
    engine.beginAsrRecognition();
    feed(pcmPattern(Frame, 2));
    PeerConnection &later = connection(1);
    ASSERT_TRUE(waitForFrames(later, 1));
    // Press 1 is already released and press 2 still held, yet both take partial results. The later
    // connection answers first here and again with the final results.
    peer.answer(later, iflyResult({ "新" }, "rpl", false));
    peer.answer(earlier, iflyResult({ "旧" }, "rpl", false));
    engine.endAsrRecognition();
    ASSERT_TRUE(waitForFrames(later, 2));
    peer.answer(later, iflyResult({ "新的" }, "rpl", true));
    peer.answer(earlier, iflyResult({ "旧的" }, "rpl", true));
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return first.received.size() >= 2 && second.received.size() >= 2; }));
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return earlier.closedByEngine && later.closedByEngine; }));

    // Past both deadlines: neither press reports a second final result.
    scheduler.advance(ServiceSocketLimits().finalResultTimeoutMs);
    // One press stays kept although both have ended, so the count settles at 1, not 0.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return pressesKept() == 1; }));
    EXPECT_EQ(first.received, (QList<ReceivedText> { { "旧", 1 }, { "旧的", 3 } }));
    EXPECT_EQ(second.received, (QList<ReceivedText> { { "新", 1 }, { "新的", 3 } }));
    // The fixture's own receiver was replaced before the first press began, so nothing may reach
    // it.
    EXPECT_TRUE(receiver.received.isEmpty());
    EXPECT_EQ(peer.connections.size(), 2u);
}

} // namespace
