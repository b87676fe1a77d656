/*
 * Drives the update engine against a scripted flash device and checks the frames it sends, the
 * errors and completions it reports and the state it ends in. The table tests build a fresh
 * harness for each row, start an update, deliver the device's answers one by one and then compare
 * what the device and the observer recorded. Time moves only when a test advances the harness's
 * scheduler, so a silent device times out on demand. Frame layout is checked apart from the
 * outcome, by one helper that is given the base address and the image length. Some tests skip the
 * harness's own start, because they must act before the first frame has left.
 */
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/firmware/YSKBinFileCheck.h"
#include "tests/device/firmware/EngineOverScriptedLoader.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

namespace
{

using testsupport::EngineOverScriptedLoader;
using testsupport::FlashDeviceScript;
using testsupport::markedImage;
using testsupport::ScriptedFlashDevice;

// Scripts that name no base address are expected to answer with this one, so the tests on a
// default device compare erased pages and flash contents against it.
constexpr quint32 kBase = 0x08001000;

// Reads four bytes, lowest first, with no length check: the frame must hold at least offset + 4
// bytes. The 7-byte minimum asserted in expectWellFormed covers its reads at offset 3.
quint32 fieldAt(const QByteArray &frame, qsizetype offset)
{
    return qFromLittleEndian<quint32>(frame.constData() + offset);
}

// Each frame is one of the four forms, and every address lies inside the image's pages.
void expectWellFormed(const QList<QByteArray> &frames, quint32 base, qsizetype imageLength)
{
    // Rounds the length up to whole 4096-byte pages: 4096 bytes give one page, 4097 give two. The
    // sum is 64 bits wide because an image in the top page, base 0xFFFFF000, has its end at 2^32,
    // which would wrap to 0 in 32 bits and fail the upper bound for a correct erase.
    const quint64 pagesEnd = base + ((quint64(imageLength) + 4095) / 4096) * 4096;
    for (const QByteArray &frame : frames) {
        SCOPED_TRACE(frame.toHex().constData());
        // A shorter frame ends the whole check, since the address at offset 3 could not be read
        // from it.
        ASSERT_GE(frame.size(), 7);
        switch (quint8(frame[0])) {
        case 0x01:
            EXPECT_EQ(frame.toHex(), "010004000000000000");
            break;
        case 0x03:
            EXPECT_EQ(frame.size(), 7);
            EXPECT_EQ(frame.left(3).toHex(), "030400");
            EXPECT_GE(fieldAt(frame, 3), base);
            EXPECT_LT(fieldAt(frame, 3), pagesEnd);
            // Alignment is measured from the base the device gave, so an erase must fall on base,
            // base + 4096 and so on, whatever the absolute address.
            EXPECT_EQ((fieldAt(frame, 3) - base) % 4096, 0u);
            break;
        case 0x05:
            EXPECT_EQ(frame.left(3).toHex(), "053d00");
            EXPECT_EQ(frame.mid(7, 2).toHex(), "3700");
            // Nine bytes of head and address leave room for at most 55 image bytes in a 64-byte
            // frame.
            EXPECT_LE(frame.size(), 64);
            EXPECT_GE(fieldAt(frame, 3), base);
            // The payload is what follows the first nine bytes, and it must end no later than the
            // image does, not merely inside the last page. For 4097 bytes the 75th data frame
            // carries 4097 - 74 * 55 = 27 bytes and is 36 bytes long.
            EXPECT_LE(quint64(fieldAt(frame, 3)) + quint64(frame.size() - 9), quint64(base) + quint64(imageLength));
            break;
        case 0x09:
            // Three fixed bytes and two 4-byte fields, the image length and its check value. Only
            // the form is tested here; expectOutcome compares the two values.
            EXPECT_EQ(frame.size(), 11);
            EXPECT_EQ(frame.left(3).toHex(), "090800");
            break;
        default:
            ADD_FAILURE() << "not a firmware frame";
        }
    }
}

struct ImageCase {
    const char *name;
    QByteArray image;
    // Empty where no digest is offered; such an image is judged by its marker and size alone.
    QByteArray sha256;
    int refusedWith; // 0: accepted
};

// No answer is delivered in this test, so an accepted image gets exactly as far as the
// base-address request, while a refused one must report one error and send nothing.
TEST(FirmwareUpdateEngine, AnImageIsCheckedBeforeAnythingReachesTheDevice)
{
    const QByteArray image = markedImage(364);
    const QByteArray digest = QCryptographicHash::hash(image, QCryptographicHash::Sha256);
    QByteArray unmarked = image;
    // Changing this single byte is enough to have the image refused, though its length still
    // passes.
    unmarked[360] = 'X';
    // The rows sit on both sides of each limit: 363 and 364 bytes, the cap and the cap plus one.
    // The last row offers the digest of the unmarked image with the good one, so the marker passes
    // and only the digest can refuse it.
    const ImageCase cases[] = {
        { "363 bytes with the marker", markedImage(364).left(363), {}, OtaErrorCode::ImageWithoutMarker },
        { "364 bytes with the marker", image, {}, 0 },
        { "no marker", unmarked, {}, OtaErrorCode::ImageWithoutMarker },
        { "empty", {}, {}, OtaErrorCode::ImageWithoutMarker },
        { "at the cap", markedImage(EngineOverScriptedLoader::kImageCap), {}, 0 },
        { "over the cap", markedImage(EngineOverScriptedLoader::kImageCap + 1), {}, OtaErrorCode::ImageTooLarge },
        { "the offered digest", image, digest, 0 },
        { "another digest", image, QCryptographicHash::hash(unmarked, QCryptographicHash::Sha256),
            OtaErrorCode::ImageDigestMismatch },
    };
    for (const ImageCase &test : cases) {
        SCOPED_TRACE(test.name);
        EngineOverScriptedLoader harness;
        harness.start(test.image, test.sha256);
        EXPECT_EQ(harness.observer.starts, 1);
        if (test.refusedWith == 0) {
            EXPECT_EQ(harness.device.frames(), QList<QByteArray> { OTAManagerTest::buildCmdDataForBaseAddress() });
            EXPECT_TRUE(harness.observer.errors.isEmpty());
            continue;
        }
        EXPECT_EQ(harness.observer.errors.size(), 1);
        // Leaves this row before errors[0] is read from an empty list; an ASSERT here would end
        // the remaining rows as well.
        if (harness.observer.errors.size() != 1)
            continue;
        EXPECT_EQ(harness.observer.errors[0].code, test.refusedWith);
        EXPECT_EQ(harness.engine.otaStatus(), OTAManagerTest::Failed);
        // Two time-outs' worth of time brings out a timer left running by a refused start: it
        // would add a second error or a frame.
        harness.scheduler.advance(EngineOverScriptedLoader::kTimeoutMs * 2);
        harness.settle();
        EXPECT_EQ(harness.device.frameCount(), 0) << "a refused image sends nothing";
        EXPECT_EQ(harness.observer.errors.size(), 1);
    }
}

// The outcome of an update against what the device does.
struct BehaviourCase {
    const char *name;
    qsizetype imageLength;
    FlashDeviceScript script;
    int errorCode; // 0: completed; -1: neither completed nor failed
    // The exact number expected. It also serves as the limit at which expectOutcome stops feeding
    // answers to an engine that sends too much.
    qsizetype framesSent;
    // Only Start and Transfer are acted on: Start cancels before the update begins, Transfer as
    // soon as the engine reaches that state. Without a value nothing is cancelled.
    std::optional<quint32> cancelInState = std::nullopt;
};

// Occurrences count from 1 and per opcode: failing(0x03, 2) lets the first erase pass and fails
// the second, so a 4097-byte image stops after three frames, the base-address request and two
// erases.
FlashDeviceScript failing(quint8 opcode, int occurrence)
{
    FlashDeviceScript script;
    script.failOpcode = opcode;
    script.failOccurrence = occurrence;
    return script;
}

// With an answer length of 4 the answer is too short for the engine to take, so that row ends in a
// time-out and not in a failure.
FlashDeviceScript answeringBase(quint32 base, int answerLength = 8)
{
    FlashDeviceScript script;
    script.baseAddress = base;
    script.baseAnswerLength = answerLength;
    return script;
}

// Frames count from 1 over all opcodes, and the silent frame itself is still recorded.
// silentFrom(3) with two pages therefore leaves three frames sent, the second erase being the
// unanswered one.
FlashDeviceScript silentFrom(int frame)
{
    FlashDeviceScript script;
    script.silentFromFrame = frame;
    return script;
}

// A loader whose success status is not 0 and whose unread bytes hold the fill.
FlashDeviceScript succeedingWith(quint8 status, char unreadFill)
{
    FlashDeviceScript script;
    script.successStatus = status;
    script.unreadFill = unreadFill;
    return script;
}

FlashDeviceScript failingWithFill(quint8 opcode, int occurrence, char unreadFill)
{
    // The fill goes on top of the failing script, to show that the failure is read from the status
    // byte whatever the other bytes hold.
    FlashDeviceScript script = failing(opcode, occurrence);
    script.unreadFill = unreadFill;
    return script;
}

// One case of the table below; an assertion ends only its own case.
void expectOutcome(const BehaviourCase &test)
{
    // The script decides the device's answers for the whole run, so it has to be given when the
    // harness is built.
    EngineOverScriptedLoader harness(test.script);
    const QByteArray image = markedImage(test.imageLength);
    // A cancel before the start must leave no trace: the state stays Start, and the update begun
    // afterwards runs to completion with its full count of frames.
    if (test.cancelInState == OTAManagerTest::Start) {
        harness.engine.cancelOTAUpdate();
        EXPECT_EQ(harness.engine.otaStatus(), OTAManagerTest::Start) << "nothing to cancel yet";
    }
    harness.start(image);
    // An engine that runs away from the image's pages stops at the first frame too many.
    const auto runaway = [&] { return harness.device.frameCount() > test.framesSent; };
    // Stopping at Transfer lets the cancel fall while the first data frame is still unanswered. In
    // the other rows the answers are delivered up to the end or up to the first surplus frame.
    harness.answerUntil([&] {
        return runaway()
            || (test.cancelInState == OTAManagerTest::Transfer
                && harness.engine.otaStatus() == OTAManagerTest::Transfer);
    });
    if (test.cancelInState == OTAManagerTest::Transfer) {
        harness.engine.cancelOTAUpdate();
        EXPECT_EQ(harness.engine.otaStatus(), OTAManagerTest::Cancelled);
        // Delivers the answer that was outstanding at the cancel. It must not call for another
        // frame, so the count stays at 4: base address, two erases and one write.
        harness.answerUntil(runaway);
    }
    // Time passes: a silent device meets its time-out; nothing else may happen.
    harness.scheduler.advance(EngineOverScriptedLoader::kTimeoutMs);
    harness.answerUntil(runaway);
    // The second wait shows that a time-out is reported once and that an update which has ended
    // leaves no timer behind.
    harness.scheduler.advance(EngineOverScriptedLoader::kTimeoutMs);
    harness.answerUntil(runaway);

    EXPECT_EQ(harness.device.frameCount(), test.framesSent);
    // The script's own base is passed, not kBase, because several rows move it close to 2^32.
    expectWellFormed(harness.device.frames(), test.script.baseAddress, test.imageLength);
    EXPECT_FALSE(harness.device.misplacedWrite());
    if (test.errorCode > 0) {
        // Guards the read of errors[0] and also rejects a failure that is reported twice.
        ASSERT_EQ(harness.observer.errors.size(), 1);
        EXPECT_EQ(harness.observer.errors[0].code, test.errorCode);
        EXPECT_EQ(harness.observer.completions, 0);
        EXPECT_EQ(harness.engine.otaStatus(), OTAManagerTest::Failed);
    } else if (test.errorCode == 0) {
        EXPECT_TRUE(harness.observer.errors.isEmpty());
        EXPECT_EQ(harness.observer.completions, 1);
        // The flash must match the image byte for byte, and the reboot frame must carry the same
        // image's length and CRC; an engine that skips or misplaces a data frame fails here even
        // when its frame count is right.
        EXPECT_EQ(harness.device.flash(test.script.baseAddress, test.imageLength), image);
        EXPECT_EQ(harness.device.rebootLength(), quint32(test.imageLength));
        EXPECT_EQ(harness.device.rebootCheckValue(), YSKBinFileCheck::crc32ForBinFile(image));
        EXPECT_EQ(harness.engine.otaStatus(), OTAManagerTest::Done);
    } else {
        EXPECT_FALSE(harness.observer.ended()) << "a cancel tells nobody";
    }
}

// The sums follow from 55 bytes to a data frame: 4096 and 4097 bytes both need 75, so the extra
// byte costs one erase only, and 364 bytes need 7. At the top of the address space the image's end
// decides, not the page's: 0xFFFFF000 + 4096 reaches 2^32 and is refused, while 364 bytes at the
// same base end at 0xFFFFF16C and are accepted.
TEST(FirmwareUpdateEngine, DeviceBehaviourDecidesTheOutcomeAndNothingFollowsTheEnd)
{
    // An image of L bytes takes 1 base-address frame, one erase frame per page, ceil(L / 55)
    // data frames and a reboot frame.
    const BehaviourCase cases[] = {
        { "4096 bytes: one page", 4096, {}, 0, 1 + 1 + 75 + 1 },
        { "4097 bytes: two pages", 4097, {}, 0, 1 + 2 + 75 + 1 },
        // Byte 0 fails only with 1; the other bytes, but the base address, are nobody's.
        { "success status 02", 4097, succeedingWith(0x02, 0x00), 0, 1 + 2 + 75 + 1 },
        { "success status FF, unread bytes FF", 4097, succeedingWith(0xFF, char(0xFF)), 0, 1 + 2 + 75 + 1 },
        { "success status 7F, unread bytes 03", 364, succeedingWith(0x7F, 0x03), 0, 1 + 1 + 7 + 1 },
        { "failure code at the base address", 364, failing(0x01, 1), OtaErrorCode::ResponseFailed, 1 },
        { "failure code at the second erase", 4097, failing(0x03, 2), OtaErrorCode::ResponseFailed, 3 },
        { "failure code at the third write, unread bytes 05", 364, failingWithFill(0x05, 3, 0x05),
            OtaErrorCode::ResponseFailed, 5 },
        { "failure code at reboot", 364, failing(0x09, 1), OtaErrorCode::ResponseFailed, 1 + 1 + 7 + 1 },
        { "base-address answer of 4 bytes", 364, answeringBase(kBase, 4), OtaErrorCode::ResponseTimedOut, 1 },
        { "base whose image passes 2^32", 364, answeringBase(0xFFFFFF00), OtaErrorCode::ResponseFailed, 1 },
        { "base whose last page ends at 2^32", 4096, answeringBase(0xFFFFF000), OtaErrorCode::ResponseFailed, 1 },
        { "base two pages below 2^32", 4096, answeringBase(0xFFFFE000), 0, 1 + 1 + 75 + 1 },
        { "image in the top page", 364, answeringBase(0xFFFFF000), 0, 1 + 1 + 7 + 1 },
        { "silence after the first erase", 4097, silentFrom(3), OtaErrorCode::ResponseTimedOut, 3 },
        { "cancel before the start", 364, {}, 0, 1 + 1 + 7 + 1, OTAManagerTest::Start },
        { "cancel during the transfer", 4097, {}, -1, 1 + 2 + 1, OTAManagerTest::Transfer },
    };
    for (const BehaviourCase &test : cases) {
        SCOPED_TRACE(test.name);
        expectOutcome(test);
    }
}

// When an answer that is not the device's own reaches the engine.
enum class StrayMoment {
    FrameInFlight, // the device's answers delivered first; the next frame waits for its answer
    BeforeTheFirstFrame, // the update started, its first frame not yet written
    RightAfterAnAnswer, // a second answer before the frame the first one called for is written
    EarlierRunLate, // the update starts again, and the earlier run's answer comes before its first frame
    AfterTheEnd, // the update completed
};

// An answer handed to the engine besides the device's own. An answer names neither the
// command nor the address it answers: the engine takes the first long enough answer after
// a frame has left, and drops every other.
struct StrayAnswerCase {
    const char *name;
    StrayMoment moment;
    // This picks the frame in flight. For the 4097-byte image, 0 leaves the base-address request
    // waiting, 1 the first erase, 3 the first write and 4 the second write.
    int answeredBefore; // the device's answers delivered first
    // Handed over in this order with no events run in between. It is empty for EarlierRunLate,
    // where the stray is the answer still held from the earlier run.
    QList<QByteArray> strays;
    bool fails = false; // a failure status for the frame in flight ends the update
};

// One case of the table below; an assertion ends only its own case.
void expectStrayAnswerDropped(const StrayAnswerCase &test)
{
    // Capturing begins before the engine exists, so the log line for a dropped answer is caught at
    // whichever moment it is written.
    testsupport::StdoutCapture log;
    EngineOverScriptedLoader harness;
    // With two pages, an engine that took a stray for a real answer would show it in the frame
    // count, the erased pages or the flash contents.
    const QByteArray image = markedImage(4097);
    // Calls the engine directly, past the harness's queue of device answers, so those stay in
    // place to be delivered later.
    const auto handStrays = [&] {
        for (const QByteArray &stray : test.strays)
            harness.engine._handleCharacteristicResponseData(stray);
    };
    // The harness's start returns with the first frame already sent, which is too late for this
    // moment. The update is started by hand, and the strays go in before this thread runs any
    // events.
    if (test.moment == StrayMoment::BeforeTheFirstFrame) {
        harness.engine.setBinData(image);
        harness.engine.startUpdateOTA(OTAManagerTest::Usb);
        handStrays();
        harness.settle();
        ASSERT_EQ(harness.device.frameCount(), 1);
    } else {
        harness.start(image);
    }
    for (int answered = 0; answered < test.answeredBefore; ++answered)
        ASSERT_TRUE(harness.deliverNextAnswer());
    // Lets the frame called for by the last delivered answer leave, so that the state and count
    // taken below describe an engine at rest.
    harness.settle();
    if (test.moment == StrayMoment::AfterTheEnd) {
        harness.answerUntil();
        ASSERT_EQ(harness.observer.completions, 1);
    }
    const quint32 status = harness.engine.otaStatus();
    const qsizetype sent = harness.device.frameCount();
    if (test.moment == StrayMoment::EarlierRunLate) {
        // The earlier run's answer waits while the new run takes its first step.
        harness.engine.startUpdateOTA(OTAManagerTest::Usb);
        // One answer was delivered before the restart, so the one still held belongs to the
        // earlier run's first erase. The image is not set again; the engine still has it.
        ASSERT_EQ(harness.heldAnswers(), 1);
        ASSERT_TRUE(harness.deliverNextAnswer());
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return harness.device.frameCount() > sent; }));
    } else if (test.moment == StrayMoment::RightAfterAnAnswer) {
        // The device's answer calls for the next frame; the stray comes before it is written.
        const std::optional<QByteArray> answer = harness.takeNextAnswer();
        ASSERT_TRUE(answer);
        // No events run between the device's answer and the strays, so the engine meets them with
        // its next frame not yet written. Settling in between would turn this into the
        // FrameInFlight case.
        harness.engine._handleCharacteristicResponseData(*answer);
        handStrays();
        harness.settle();
        ASSERT_EQ(harness.device.frameCount(), sent + 1) << "one frame for the device's answer";
    } else if (test.moment != StrayMoment::BeforeTheFirstFrame) {
        handStrays();
        harness.settle();
    }

    // A long enough answer with status 1 cannot be told from the device's own, so it ends the
    // update instead of being dropped.
    if (test.fails) {
        EXPECT_EQ(harness.device.frameCount(), sent) << "nothing is sent on a failure";
        EXPECT_EQ(harness.engine.otaStatus(), quint32(OTAManagerTest::Failed));
        ASSERT_EQ(harness.observer.errors.size(), 1);
        EXPECT_EQ(harness.observer.errors[0].code, OtaErrorCode::ResponseFailed);
        harness.answerUntil();
        EXPECT_EQ(harness.device.frameCount(), sent) << "nothing follows a failure";
        return;
    }
    EXPECT_TRUE(log.text().contains(QStringLiteral("丢弃"))) << "a dropped answer leaves a log line";
    if (test.moment == StrayMoment::AfterTheEnd) {
        EXPECT_EQ(harness.device.frameCount(), sent) << "nothing follows the end";
        EXPECT_EQ(harness.engine.otaStatus(), status);
        EXPECT_EQ(harness.observer.completions, 1);
        EXPECT_TRUE(harness.observer.errors.isEmpty());
        return;
    }
    // At the other moments a frame has properly left since the count was taken, so only here must
    // the count and the state be unchanged.
    if (test.moment == StrayMoment::FrameInFlight) {
        EXPECT_EQ(harness.device.frameCount(), sent) << "nothing is sent on a stray answer";
        EXPECT_EQ(harness.engine.otaStatus(), status);
    }

    // The device's own answers still carry the update to its end, at the right pages.
    harness.answerUntil();
    EXPECT_EQ(harness.observer.completions, 1);
    EXPECT_TRUE(harness.observer.errors.isEmpty());
    EXPECT_EQ(harness.device.flash(kBase, image.size()), image);
    // Membership is tested, not the exact list, because a restarted run erases kBase again after
    // the earlier run has already done so.
    for (const quint32 page : harness.device.erasedPages())
        EXPECT_TRUE(page == kBase || page == kBase + 4096) << page;
    expectWellFormed(harness.device.frames(), kBase, image.size());
}

TEST(FirmwareUpdateEngine, OnlyOneAnswerAfterEachFrameMovesTheUpdateOn)
{
    // A 4097-byte image: base address, erases at kBase and kBase + 4096, 75 writes, reboot.
    using enum StrayMoment;
    const QByteArray success = ScriptedFlashDevice::answer(0x00);
    const QByteArray failure = ScriptedFlashDevice::answer(0x01);
    // The stray base addresses are 0x10000000, so taking one would send the erases and writes far
    // from kBase. A seven-byte answer is dropped even with the failure status, which shows that
    // the length is judged before the status; at 64 bytes the same status counts.
    const StrayAnswerCase cases[] = {
        { "no bytes", FrameInFlight, 0, { QByteArray() } },
        { "one byte", FrameInFlight, 0, { QByteArray(1, '\0') } },
        { "seven bytes of a base-address answer", FrameInFlight, 0,
            { ScriptedFlashDevice::answer(0x00, 0x10000000).left(7) } },
        { "seven bytes with the failure status", FrameInFlight, 3, { failure.left(7) } },
        { "a base address before the first frame leaves", BeforeTheFirstFrame, 0,
            { ScriptedFlashDevice::answer(0x00, 0x10000000) } },
        { "a failure before the first frame leaves", BeforeTheFirstFrame, 0, { failure } },
        { "the base-address frame answered twice", RightAfterAnAnswer, 0,
            { ScriptedFlashDevice::answer(0x00, 0x10000000) } },
        { "the first erase answered three times", RightAfterAnAnswer, 1, { success, success } },
        { "a write answered twice, the second with the failure status", RightAfterAnAnswer, 4, { failure } },
        { "a late answer of an earlier run, before the new run's first frame leaves", EarlierRunLate, 1, {} },
        { "an answer after the end", AfterTheEnd, 0, { success } },
        { "a failure after the end", AfterTheEnd, 0, { failure } },
        { "status 1 to the base-address frame", FrameInFlight, 0, { ScriptedFlashDevice::answer(0x01, kBase) }, true },
        { "status 1 to an erase, unread bytes FF", FrameInFlight, 1,
            { ScriptedFlashDevice::answer(0x01, std::nullopt, char(0xFF)) }, true },
        { "status 1 to a write, 64 bytes", FrameInFlight, 3, { failure.leftJustified(64, '\0') }, true },
    };
    for (const StrayAnswerCase &test : cases) {
        SCOPED_TRACE(test.name);
        expectStrayAnswerDropped(test);
    }
}

// Unlike the stray-answer checks, this one fixes the order and number of the erases, and shows
// that the base address can still be read after the update has ended.
TEST(FirmwareUpdateEngine, TwoPagesAreErasedFromTheBaseAddress)
{
    EngineOverScriptedLoader harness;
    harness.start(markedImage(4097));
    harness.answerUntil();
    EXPECT_EQ(harness.device.erasedPages(), QList<quint32>({ kBase, kBase + 4096 }));
    EXPECT_EQ(harness.engine.otaTrunk().base_addr, kBase);
}

// Spells out the number and texts instead of using the OtaErrorCode names, so a changed value or
// wording is noticed even if the constant changes with it.
TEST(FirmwareUpdateEngine, TheFailureErrorCarriesItsCodeAndMessage)
{
    EngineOverScriptedLoader harness(failing(0x03, 1));
    harness.start(markedImage(364));
    harness.answerUntil();
    ASSERT_EQ(harness.observer.errors.size(), 1);
    const OTAUpdateError &error = harness.observer.errors[0];
    EXPECT_EQ(error.domain, "response data code failed");
    EXPECT_EQ(error.code, 10011);
    EXPECT_EQ(error.localizedFailureReason, "response data code failed");
    EXPECT_EQ(error.localizedDescription, "Code: 10011, response data code failed");
}

TEST(FirmwareUpdateEngine, TheFirstStepRunsOnTheEngineThreadWhileTheStateIsRead)
{
    testsupport::StdoutCapture log;
    EngineOverScriptedLoader harness;
    // The harness's start would wait for the first frame, and the state has to be read before that
    // frame is out.
    harness.engine.setBinData(markedImage(364));
    harness.engine.startUpdateOTA(OTAManagerTest::Usb);
    // The observer's thread reads the state while the engine's thread takes the first step.
    while (harness.device.frameCount() == 0) {
        // No answer has been delivered yet, so the engine can be no further than BaseAddressAsked
        // and its base address must still be 0.
        EXPECT_LE(harness.engine.otaStatus(), quint32(OTAManagerTest::BaseAddressAsked));
        EXPECT_EQ(harness.engine.otaTrunk().base_addr, 0u);
        QCoreApplication::processEvents();
    }
    harness.answerUntil();

    EXPECT_EQ(harness.observer.completions, 1);
    // Counts the base-address requests over the whole run: reading the state from another thread
    // must not make the first step run twice.
    EXPECT_EQ(harness.device.frames().count(OTAManagerTest::buildCmdDataForBaseAddress()), 1);
    EXPECT_EQ(harness.engine.otaThread()->objectName(), "com.pavex.ota.thread");
    // "0x" followed directly by " in thread" is the line for a response without bytes, and the
    // next check ties the log to the engine's named thread.
    EXPECT_TRUE(log.text().contains(QStringLiteral(">>> handle rsp hexString = 0x in thread: ")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("{name = com.pavex.ota.thread}!!!")));
}

TEST(FirmwareUpdateEngine, LostLinkEndsOnlyAnUpdateOverThatLink)
{
    EngineOverScriptedLoader harness;
    harness.start(markedImage(4097));
    // Stops with a data frame unanswered, so the notifications below meet an update in progress.
    harness.answerUntil([&] { return harness.engine.otaStatus() == OTAManagerTest::Transfer; });

    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::MouseLost));
    harness.settle();
    EXPECT_TRUE(harness.observer.errors.isEmpty()) << "a USB update goes to the loader, not the mouse";

    const qsizetype sent = harness.device.frameCount();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::OtaLoaderLost));
    // Delivers the answers still held after the loader is lost; the engine must ignore them, which
    // the unchanged frame count shows.
    harness.answerUntil();
    ASSERT_EQ(harness.observer.errors.size(), 1);
    EXPECT_EQ(harness.observer.errors[0].code, OtaErrorCode::LinkLost);
    EXPECT_EQ(harness.device.frameCount(), sent);
}

// Reuses one engine over both links: the second start names a peripheral and must write there,
// with the image set for the USB run and nothing more sent to the USB device.
TEST(FirmwareUpdateEngine, BluetoothStartAfterAUsbUpdateWritesToTheCommandCharacteristic)
{
    EngineOverScriptedLoader harness;
    harness.start(markedImage(364));
    harness.answerUntil();
    ASSERT_EQ(harness.observer.completions, 1);
    const qsizetype overUsb = harness.device.frameCount();

    const platform::BleCharacteristic command { QStringLiteral("c1"), QStringLiteral("FF01"), 0x04 };
    const platform::BleCharacteristic answers { QStringLiteral("c2"), QStringLiteral("FF02"), 0x10 };
    harness.engine.startUpdateOTA(QStringLiteral("mouse"), command, answers);
    testsupport::processEventsUntil([&] { return !harness.peripheral.writes.isEmpty(); });
    // A recorded write holds the frame in hex, then the peripheral, then the characteristic, in
    // that order.
    const QStringList firstWrite { QStringLiteral("010004000000000000"), QStringLiteral("mouse"),
        QStringLiteral("FF01") };
    EXPECT_EQ(harness.peripheral.writes, QList<QStringList> { firstWrite });
    EXPECT_EQ(harness.device.frameCount(), overUsb);

    // A new capture, so only output from the start below can satisfy the wait for the refusal's
    // log line.
    testsupport::StdoutCapture log;
    // Has the same UUID as the writable command characteristic and differs in its properties, so
    // the refusal must come from those.
    const platform::BleCharacteristic readOnly { QStringLiteral("c3"), QStringLiteral("FF01"), 0x02 };
    harness.engine.startUpdateOTA(QStringLiteral("mouse"), readOnly, answers);
    testsupport::processEventsUntil([&] { return log.text().contains(QStringLiteral("该字段不可写！")); });
    EXPECT_EQ(harness.peripheral.writes.size(), 1);
}

} // namespace
