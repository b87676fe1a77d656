/*
 * Feeds SBC and mSBC reports to the report parser with the real decoder behind it and compares the
 * PCM that reaches the consumer, byte for byte, with a reference decode. AudioPath wires parser,
 * decoder and codec together and records every callback; the tests vary the packing, the
 * transport, the device identity and the damage. A codec carries filter state from one frame to
 * the next, so a reference only matches if it is given the same good frames in the same order.
 */
#include "base/session/RVUserInfoData.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/protocol/DeviceAudioReportDecoder.h"
#include "device/protocol/SBCUtil.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/device/protocol/SbcSineFixtures.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using testsupport::SbcFixtureCodec;

using testsupport::kMsbcFramePcm;
using testsupport::kSbcFramePcm;
// The syncword, the parameters and the bitpool take bytes 0 to 2 of an SBC frame, and the checksum
// follows; mSBC keeps it in the same place.
constexpr int kCrcByte = 3;

// The parser with the real decoder on a codec of its own, and the PCM its consumer got.
struct AudioPath : testsupport::FakeReportParserNeighbours {
    // Installs a recording consumer that also insists on being called on the main thread. Tests
    // that need a parser without a consumer remove it again with an empty callback.
    AudioPath()
    {
        parser.pcmAudioCallBack([this](const QByteArray &pcm, bool last) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            blocks << pcm;
            lastFlags << last;
        });
    }

    ConnectionDataManager::Collaborators withRealDecoder() { return collaborators(session, &decoder); }

    void receive(const QByteArray &report, bool overBluetooth)
    {
        parser.beginProcessingTheConnectionData(report, overBluetooth);
    }

    // Builds an 8-byte key report with the code at index 5, sent with the Bluetooth flag.
    void pressKey(quint8 code) { receive(QByteArray::fromHex("0a02000000") + char(code) + QByteArray(2, '\0'), true); }

    QByteArray pcm() const { return blocks.join(); }

    // Declaration order matters: the parser's initialiser passes on session and the address of
    // decoder, and decoder is built on codec, so parser has to come after all three.
    RVUserInfoData session;
    SBCUtil codec;
    DeviceAudioReportDecoder decoder { usb, ble, codec };
    ConnectionDataManager parser { withRealDecoder() };
    QList<QByteArray> blocks;
    QList<bool> lastFlags;
};

// XOR with a non-zero value always changes the byte, so the checksum is sure to mismatch while the
// audio data stays intact.
QByteArray corrupted(QByteArray frame)
{
    frame[kCrcByte] = char(frame[kCrcByte] ^ 0x5a);
    return frame;
}

// A 1 kHz tone crosses zero 2000 times a second: once every 8 samples at 16 kHz.
void expectOneKilohertzTone(const QByteArray &pcm)
{
    const QList<qint16> samples = testsupport::pcmSamples(pcm);
    ASSERT_GT(samples.size(), 200);
    int crossings = 0;
    // Counts sign changes between neighbours, with zero taken as positive, so a sample of exactly
    // 0 can't count twice in one crossing.
    for (qsizetype i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    // Allows ten percent either way: 1600 samples should give 200 crossings, and 180 to 220 pass.
    EXPECT_NEAR(crossings, samples.size() / 8.0, samples.size() / 80.0);
}

// One way a device packs audio into reports: pack turns framesPerReport frames into one report,
// and pcmPerReport is the PCM size that report has to yield. An empty manufacturer means that no
// USB device is opened.
struct ReportForm {
    const char *name;
    SbcFixtureCodec codec;
    int framesPerReport;
    bool overBluetooth;
    const char *manufacturer;
    const char *writeCharacteristic;
    std::function<QByteArray(const QList<QByteArray> &frames)> pack;
    qsizetype pcmPerReport;
};

TEST(DeviceAudioDecoding, EveryReportFormDecodesLikeLibsbc)
{
    // Starts with the SBC syncword, like a fourth frame cut off after four bytes; the report must
    // still yield exactly three frames of PCM.
    const QByteArray fourStrayBytes = QByteArray::fromHex("9c310c00");
    // The parser is never told the codec: the rows expect mSBC when the USB manufacturer or the
    // write characteristic calls for it, and SBC otherwise. The last row shows that the
    // manufacturer decides even when the report carries the Bluetooth flag.
    const ReportForm forms[] = {
        { "SBC over Bluetooth LE: three frames and four bytes", SbcFixtureCodec::SbcLoudness, 3, true, "", "",
            [&](const QList<QByteArray> &frames) { return frames.join() + fourStrayBytes; }, 3 * kSbcFramePcm },
        { "SBC with SNR allocation over Bluetooth LE", SbcFixtureCodec::SbcSnr, 1, true, "", "",
            [](const QList<QByteArray> &frames) { return frames.join(); }, kSbcFramePcm },
        { "SBC over USB: 64 bytes, one frame", SbcFixtureCodec::SbcLoudness, 1, false, "", "",
            [](const QList<QByteArray> &frames) { return testsupport::sbcReportOverUsb(frames.join()); },
            kSbcFramePcm },
        { "mSBC over USB", SbcFixtureCodec::Msbc, 1, false, "Pavex.QM.USB", "",
            [](const QList<QByteArray> &frames) { return testsupport::msbcReportOverUsb(frames.join()); },
            kMsbcFramePcm },
        { "mSBC over Bluetooth LE", SbcFixtureCodec::Msbc, 1, true, "", "B03F",
            [](const QList<QByteArray> &frames) { return frames.join(); }, kMsbcFramePcm },
        { "mSBC over Bluetooth LE, 60 bytes", SbcFixtureCodec::Msbc, 1, true, "", "B03F",
            [](const QList<QByteArray> &frames) { return frames.join() + QByteArray(3, '\x7f'); }, kMsbcFramePcm },
        { "mSBC of the USB mouse arriving with the Bluetooth LE flag", SbcFixtureCodec::Msbc, 1, true, "Pavex.QM.USB",
            "", [](const QList<QByteArray> &frames) { return frames.join(); }, kMsbcFramePcm },
    };
    constexpr int kReports = 12;
    for (const ReportForm &form : forms) {
        SCOPED_TRACE(form.name);
        // A new path for each form, so that neither codec state nor an opened device leaks into
        // the next one.
        AudioPath path;
        if (*form.manufacturer)
            path.usb.openDevice(0x1234, 0x5678, QString::fromLatin1(form.manufacturer), QStringLiteral("mouse"));
        path.ble.writeCharacteristic = QString::fromLatin1(form.writeCharacteristic);

        const QList<QByteArray> frames = testsupport::sineFrames(form.codec, kReports * form.framesPerReport);
        // Each report takes the next group of frames: with three per report, report 2 carries
        // frames 6 to 8.
        for (int report = 0; report < kReports; ++report)
            path.receive(
                form.pack(frames.mid(report * form.framesPerReport, form.framesPerReport)), form.overBluetooth);

        ASSERT_EQ(path.blocks.size(), kReports) << "one consumer call per report";
        for (const QByteArray &block : path.blocks)
            EXPECT_EQ(block.size(), form.pcmPerReport);
        // Equality over all twelve reports shows that the filter state survives the borders
        // between reports.
        EXPECT_EQ(path.pcm(), testsupport::referenceDecode(form.codec, frames));
        // Doesn't depend on the reference decoder, so it also catches fixtures or references that
        // agree with the result but hold no tone.
        expectOneKilohertzTone(path.pcm());
        EXPECT_EQ(path.lastFlags, QList<bool>(kReports, false));
    }
}

TEST(DeviceAudioDecoding, CorruptedSbcFrameLosesItsPieceOverBluetoothAndTheWholeReportOverUsb)
{
    const QList<QByteArray> frames = testsupport::sineFrames(SbcFixtureCodec::SbcLoudness, 4);
    const QList<QByteArray> withoutTheBadOne = { frames[0], frames[2], frames[3] };
    // Leaves out frame 1 altogether, because a rejected frame must not disturb the filter state
    // that the next good frame builds on.
    const QByteArray reference = testsupport::referenceDecode(SbcFixtureCodec::SbcLoudness, withoutTheBadOne);

    AudioPath overBluetooth;
    overBluetooth.receive(frames[0] + corrupted(frames[1]) + frames[2], true);
    overBluetooth.receive(frames[3], true);
    EXPECT_EQ(overBluetooth.blocks.size(), 2);
    EXPECT_EQ(overBluetooth.pcm(), reference) << "the pieces around the bad frame still decode";

    AudioPath overUsb;
    overUsb.receive(testsupport::sbcReportOverUsb(corrupted(frames[0])), false);
    // Here the good frame comes first and is decoded before the bad one is met, yet its PCM has to
    // be dropped with the rest of the report.
    overUsb.receive(testsupport::sbcReportOverUsb(frames[0] + corrupted(frames[1])), false);
    EXPECT_TRUE(overUsb.blocks.isEmpty()) << "a report with a bad frame gives nothing, not even its good frames";
    EXPECT_TRUE(overUsb.parser.noSendData().isEmpty());
    overUsb.receive(testsupport::sbcReportOverUsb(frames[2]), false);
    overUsb.receive(testsupport::sbcReportOverUsb(frames[3]), false);
    // The reference covers frames 0, 2 and 3, and the slice removes the PCM of frame 0. The match
    // shows that frame 0 did pass through the codec and left its filter state behind, although its
    // PCM was thrown away.
    EXPECT_EQ(overUsb.pcm(), reference.sliced(kSbcFramePcm)) << "the next reports decode as usual";
}

TEST(DeviceAudioDecoding, CorruptedMsbcFrameGivesNoPcm)
{
    const QList<QByteArray> frames = testsupport::sineFrames(SbcFixtureCodec::Msbc, 3);
    AudioPath path;
    path.usb.openDevice(0x1234, 0x5678, QStringLiteral("Pavex.QM.USB"), QStringLiteral("mouse"));
    path.receive(testsupport::msbcReportOverUsb(frames[0]), false);
    path.receive(testsupport::msbcReportOverUsb(corrupted(frames[1])), false);
    path.receive(testsupport::msbcReportOverUsb(frames[2]), false);

    ASSERT_EQ(path.blocks.size(), 2) << "no block of noise for the bad frame";
    // The third frame has to decode as if it directly followed the first.
    EXPECT_EQ(path.pcm(), testsupport::referenceDecode(SbcFixtureCodec::Msbc, { frames[0], frames[2] }));
}

TEST(DeviceAudioDecoding, MsbcReportTooShortForAFrameGivesNoPcm)
{
    const QByteArray frame = testsupport::sineFrames(SbcFixtureCodec::Msbc, 1).first();
    // An mSBC frame is 57 bytes long, so 56 is the longest input that must still be refused.
    for (const qsizetype length : { 32, 40, 56 }) {
        SCOPED_TRACE(length);
        AudioPath path;
        path.ble.writeCharacteristic = QStringLiteral("B03F");
        // Without a consumer, decoded PCM would be kept in noSendData(), so the check below would
        // see any that was produced.
        path.parser.pcmAudioCallBack({});
        // A report of exactly this size, so that a read past its end leaves the allocation.
        const QByteArray report = frame.first(length);
        path.receive(report, true);
        EXPECT_TRUE(path.parser.noSendData().isEmpty());
    }
    // The codec itself refuses the short frame too, without relying on a length check in the
    // parser.
    EXPECT_TRUE(SBCUtil().qm_sbcToPcm(frame.first(56)).isEmpty());
}

// libsbc sets up its filter from the first frame it sees, even one that fails.
TEST(DeviceAudioDecoding, UndecodableFirstReportDoesNotDistortTheAudioAfterIt)
{
    const QList<QByteArray> sbcFrames = testsupport::sineFrames(SbcFixtureCodec::SbcLoudness, 6);
    AudioPath sbc;
    sbc.receive(testsupport::msbcReportOverUsb(sbcFrames[0]), false); // 0A 01 39: no SBC syncword at byte 1
    for (const QByteArray &frame : sbcFrames)
        sbc.receive(frame, true);
    // Matches only if the first good frame meets a codec in its starting state, as the reference
    // decoder does.
    EXPECT_EQ(sbc.pcm(), testsupport::referenceDecode(SbcFixtureCodec::SbcLoudness, sbcFrames));

    const QList<QByteArray> msbcFrames = testsupport::sineFrames(SbcFixtureCodec::Msbc, 6);
    AudioPath msbc;
    msbc.usb.openDevice(0x1234, 0x5678, QStringLiteral("Pavex.QM.USB"), QStringLiteral("mouse"));
    msbc.receive(testsupport::sbcReportOverUsb(sbcFrames[0]), false); // an SBC report: no mSBC frame at byte 3
    for (const QByteArray &frame : msbcFrames)
        msbc.receive(testsupport::msbcReportOverUsb(frame), false);
    EXPECT_EQ(msbc.pcm(), testsupport::referenceDecode(SbcFixtureCodec::Msbc, msbcFrames));
}

TEST(DeviceAudioDecoding, KeyPressesClearAndReleasesSetTheLastPacketFlag)
{
    // The test uses 29 of these: one at the start and four for each of the seven key pairs.
    const QList<QByteArray> frames = testsupport::sineFrames(SbcFixtureCodec::SbcLoudness, 40);
    AudioPath path;
    int next = 0;
    const auto audio = [&] { path.receive(frames[next++], true); };

    audio();
    // Each row pairs a code that sets the flag with one that clears it. 0x51 and 0x52 are tested
    // only as clearing codes, so their rows borrow 0x22 to set the flag first.
    const struct {
        quint8 release;
        quint8 press;
    } keys[] = { { 0x22, 0x21 }, { 0x24, 0x23 }, { 0x26, 0x25 }, { 0x28, 0x27 }, { 0x32, 0x31 }, { 0x22, 0x51 },
        { 0x22, 0x52 } };
    QList<bool> expected = { false };
    for (const auto &key : keys) {
        path.pressKey(key.release);
        audio();
        audio();
        path.pressKey(0x41); // a click leaves the flag alone
        audio();
        path.pressKey(key.press);
        audio();
        // Two reports after the release show that the flag stays set, the third that the click
        // didn't touch it, and the fourth that the press cleared it.
        expected << true << true << true << false;
    }
    EXPECT_EQ(path.lastFlags, expected);
    EXPECT_EQ(path.pcm(), testsupport::referenceDecode(SbcFixtureCodec::SbcLoudness, frames.first(next)))
        << "key reports between audio reports leave the decoder alone";
}

TEST(DeviceAudioDecoding, AudioBeforeAConsumerWaitsOnlyUntilTheNextReport)
{
    const QList<QByteArray> frames = testsupport::sineFrames(SbcFixtureCodec::SbcLoudness, 3);
    const QByteArray reference = testsupport::referenceDecode(SbcFixtureCodec::SbcLoudness, frames);
    AudioPath path;
    path.parser.pcmAudioCallBack({});
    path.receive(frames[0], true);
    // With no consumer the PCM of the first report is held here.
    EXPECT_EQ(path.parser.noSendData(), reference.first(kSbcFramePcm));

    QList<QByteArray> received;
    path.parser.pcmAudioCallBack([&](const QByteArray &pcm, bool) { received << pcm; });
    path.receive(frames[1], true);
    path.receive(frames[2], true);
    // The held PCM is not delivered late: the consumer gets only the second and third frames. Both
    // are cut from a reference of all three, since frame 0 still went through the codec before
    // them.
    EXPECT_EQ(
        received, QList<QByteArray>({ reference.sliced(kSbcFramePcm, kSbcFramePcm), reference.last(kSbcFramePcm) }))
        << "the consumer gets the audio that arrives after it";
    EXPECT_TRUE(path.parser.noSendData().isEmpty());
}

TEST(DeviceAudioDecoding, Sbc2PcmDecodesWholeFramesOrNothing)
{
    const QList<QByteArray> mono = testsupport::sineFrames(SbcFixtureCodec::SbcLoudness, 2);
    const QByteArray stereo = testsupport::sineFrames(SbcFixtureCodec::SbcStereo, 1).first();
    // A stereo frame as long as a mono one makes sure that the case below is refused for its
    // channels and not for its size.
    ASSERT_EQ(stereo.size(), SBCUtil::kSbcFrameLength);
    const struct {
        const char *name;
        QByteArray input;
        qsizetype pcmLength;
    } cases[] = {
        { "nothing", {}, 0 },
        { "31 bytes", mono[0].first(31), 0 },
        { "two frames and 31 bytes", mono[0] + mono[1] + mono[0].first(31), 2 * kSbcFramePcm },
        { "a good frame, then a bad one", mono[0] + corrupted(mono[1]), 0 },
        { "a stereo frame: the consumer takes one channel", stereo, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reference starts from a fresh decoder, so each case needs a fresh codec as well.
        SBCUtil codec;
        const QByteArray pcm = codec.sbc2PCM(c.input);
        EXPECT_EQ(pcm.size(), c.pcmLength);
        // Only the case with two whole mono frames yields PCM, so one reference made from those
        // two is enough.
        if (c.pcmLength > 0) {
            EXPECT_EQ(pcm, testsupport::referenceDecode(SbcFixtureCodec::SbcLoudness, mono));
        }
    }
}

} // namespace
