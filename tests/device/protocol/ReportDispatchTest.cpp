/*
 * Checks where the parser sends a report: to the device code, the audio decoder, the key sink or
 * the mouse record, or nowhere. Short reports and those with an empty prefix are dropped first,
 * device code and audio are recognised next, and only then does an open USB mouse with its own
 * protocol change how the rest is read. The fakes record what reaches them, so most tests also
 * check that the other receivers stayed untouched. Two pieces of state pass from report to report:
 * the pending PCM, which lasts until the next one, and the last-packet flag, which key events
 * switch.
 */
#include "tests/device/protocol/ReportParserTest.h"

namespace
{

using testsupport::reportFixture;
using testsupport::ReportParserTest;
using ReportParserDispatch = ReportParserTest;

const QString kRefreshView = QString::fromLatin1(NotificationName::RefreshView);
const QString kKeyboardEvent = QString::fromLatin1(NotificationName::KeyboardEvent);

TEST_F(ReportParserDispatch, DropsShortReportsAndReportsBeginningWithTwoZeroBytes)
{
    // Puts PCM into the pending buffer first; otherwise the emptiness checked in the loop would
    // prove nothing. The first dropped report empties it, and the later ones show that it stays
    // empty.
    audio.pcm = "pcm";
    receive(QStringLiteral("audio_sbc_9c31"));
    ASSERT_EQ(parser.noSendData(), "pcm");

    for (const bool overBluetooth : { false, true }) {
        for (const char *fixture : { "too_short", "empty_prefix" }) {
            SCOPED_TRACE(fixture);
            receive(QString::fromLatin1(fixture), overBluetooth);
            EXPECT_EQ(parser.isBooth(), overBluetooth) << "every report sets the link";
            EXPECT_TRUE(parser.noSendData().isEmpty()) << "every report empties the pending PCM";
        }
    }
    // The one report counted here is the audio report of the set-up.
    EXPECT_EQ(audio.reports.size(), 1);
    EXPECT_TRUE(keys.calls.isEmpty());
    EXPECT_TRUE(dpi.sensorTypes.isEmpty());
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(mouse().sn.isEmpty());
}

// The longer report gives the shorter code: 12 bytes leave eight after the first four, while 20
// bytes are cut to seven, bytes 4 to 10.
TEST_F(ReportParserDispatch, DeviceCodeReportSetsTheCodeOfTheCurrentRecord)
{
    const struct {
        const char *fixture;
        const char *code;
    } cases[] = {
        { "code_12_bytes", "1122334455667788" }, // bytes 4 to the end
        { "code_20_bytes", "11223344556677" }, // at most seven bytes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto record = session.mouseInfoItem();
        receive(QString::fromLatin1(c.fixture), true);
        EXPECT_EQ(session.mouseInfoItem(), record) << "the record is not replaced";
        EXPECT_EQ(mouse().code, QString::fromLatin1(c.code));
    }
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(keys.calls.isEmpty());
}

// The two hex digits of byte 5 are taken as a decimal number, so 0x21 becomes key 21 and not 33.
// The link must be announced before the key, which is why the recorded calls are compared in
// order.
TEST_F(ReportParserDispatch, KeyReportsReachKeyDispatchWithTheirCode)
{
    const struct {
        quint8 byte5;
        qint64 code;
    } cases[] = {
        { 0x21, 21 },
        { 0x22, 22 },
        { 0x23, 23 },
        { 0x24, 24 },
        { 0x25, 25 },
        { 0x26, 26 },
        { 0x27, 27 },
        { 0x28, 28 },
        { 0x31, 31 },
        { 0x32, 32 },
        { 0x41, 41 },
        { 0x42, 42 },
        { 0x43, 43 },
        { 0x51, 51 },
        { 0x52, 52 },
        { 0x54, 54 },
        // Read as a number they are not 0, so they are key events, but no key of the table.
        { 0x1f, 0 },
        { 0x20, 0 },
        { 0x33, 0 },
        { 0x5a, 0 },
        { 0x99, 0 },
        { 0x01, 0 },
    };
    for (const bool overBluetooth : { false, true }) {
        for (const auto &c : cases) {
            // The cast prints a number; a quint8 would be streamed as a character, 0x21 as an
            // exclamation mark.
            SCOPED_TRACE(testing::Message() << "byte 5 " << int(c.byte5) << " over Bluetooth " << overBluetooth);
            // Only byte 5 varies; the remaining bytes are those of a real key report.
            QByteArray report = reportFixture(QStringLiteral("key_voice_press"));
            report[5] = char(c.byte5);
            keys.calls.clear();
            parser.beginProcessingTheConnectionData(report, overBluetooth);
            EXPECT_EQ(keys.calls,
                QStringList({ QStringLiteral("setIsBluetooth(%1)").arg(overBluetooth ? 1 : 0),
                    QStringLiteral("pressEventHandle(%1)").arg(c.code) }));
        }
    }
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(mouse().sn.isEmpty()) << "a key report is not device information";
}

TEST_F(ReportParserDispatch, AudioReportsGoToTheDecoderWithTheirLink)
{
    const struct {
        const char *fixture;
        bool overBluetooth;
    } cases[] = {
        { "audio_sbc_9c31", true },
        { "audio_sbc_9c33", true },
        { "audio_sbc_usb", false },
        { "audio_msbc_usb", false },
        { "audio_msbc_ble", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        receive(QString::fromLatin1(c.fixture), c.overBluetooth);
        // Stops here if nothing was decoded, because last() must not be called on an empty list.
        ASSERT_FALSE(audio.reports.isEmpty());
        EXPECT_EQ(audio.reports.last(), reportFixture(QString::fromLatin1(c.fixture)));
        EXPECT_EQ(audio.overBluetooth.last(), c.overBluetooth);
    }
    // The count shows that each report was decoded exactly once.
    EXPECT_EQ(audio.reports.size(), int(std::size(cases)));
    EXPECT_TRUE(keys.calls.isEmpty());
    EXPECT_TRUE(posted.isEmpty());
}

// An audio prefix alone is not enough: at 31 bytes, one short of the limit, the report still
// counts as a key event, here 22.
TEST_F(ReportParserDispatch, ReportWithAudioPrefixButUnder32BytesIsReadByItsByte5)
{
    receive(QStringLiteral("audio_prefix_20_bytes"), true);
    receive(QStringLiteral("audio_prefix_31_bytes"), false);
    EXPECT_TRUE(audio.reports.isEmpty());
    EXPECT_EQ(keys.calls,
        QStringList({ "setIsBluetooth(1)", "pressEventHandle(21)", "setIsBluetooth(0)", "pressEventHandle(22)" }));
}

TEST_F(ReportParserDispatch, KeyPressesAndReleasesSetTheLastPacketFlagOfTheAudio)
{
    audio.pcm = QByteArray(256, '\x01');
    QList<bool> lastFlags;
    // The callback holds a reference to the local list, so no audio report may arrive once this
    // test has returned.
    parser.pcmAudioCallBack([&](const QByteArray &pcm, bool last) {
        EXPECT_EQ(pcm, audio.pcm);
        lastFlags << last;
    });
    // Seven audio reports give seven flags. A release sets the flag and a press clears it, and it
    // keeps its value over events that do neither: the click after the voice release leaves it
    // true, and key_1f after the short press leaves it false.
    const char *sequence[] = {
        "audio_sbc_9c31", // before any key: not last
        "key_voice_release", "audio_sbc_9c31", // stop
        "key_ai_click", "audio_sbc_9c31", // no effect
        "key_voice_press", "audio_sbc_9c31", // start
        "key_short_release", "audio_sbc_9c31", "key_short_press", "audio_sbc_9c31", "key_1f",
        "audio_sbc_9c31", // no key of the table: no effect
    };
    for (const char *fixture : sequence)
        receive(QString::fromLatin1(fixture), true);
    EXPECT_EQ(lastFlags, QList<bool>({ false, true, true, false, true, false, false }));
    EXPECT_FALSE(parser.theLastPcmPack());
}

// With no callback set, the decoded PCM can be fetched through noSendData() until another report
// arrives, even one that is dropped as too short.
TEST_F(ReportParserDispatch, PcmWithoutAConsumerWaitsOnlyUntilTheNextReport)
{
    audio.pcm = QByteArray(240, '\x02');
    receive(QStringLiteral("audio_msbc_ble"), true);
    EXPECT_EQ(parser.noSendData(), audio.pcm);
    receive(QStringLiteral("too_short"), true);
    EXPECT_TRUE(parser.noSendData().isEmpty());

    audio.pcm.clear();
    receive(QStringLiteral("audio_msbc_ble"), true);
    EXPECT_TRUE(parser.noSendData().isEmpty()) << "a report that decodes to nothing adds nothing";
}

TEST_F(ReportParserDispatch, TessikSerialReportNamesTheMouseAndRefreshesOneSecondLater)
{
    usb.openDevice(0x1EA7, 0x66, QStringLiteral("Tessik"), QStringLiteral("Tessik Mouse"));
    receive(QStringLiteral("tessik_serial"));
    EXPECT_EQ(mouse().sn, "4D3C2B1A-405E");
    EXPECT_EQ(mouse().deviceNum, 205);
    EXPECT_EQ(mouse().deviceConnectionMode, 0) << "the serial report does not set the link";
    EXPECT_EQ(posted, QStringList({ kKeyboardEvent }));

    // Stepping the scheduler by 999 and then by 1 pins the delay at exactly 1000 milliseconds.
    scheduler.advance(999);
    EXPECT_EQ(posted, QStringList({ kKeyboardEvent }));
    scheduler.advance(1);
    EXPECT_EQ(posted, QStringList({ kKeyboardEvent, kRefreshView }));
}

// While this mouse is open, key and device-info reports over USB are swallowed, as is its own
// report that carries no serial. Code and audio reports still get through because they are
// recognised earlier.
TEST_F(ReportParserDispatch, TessikMouseOnUsbSendsNoKeysAndNoDeviceInformation)
{
    usb.openDevice(0x1EA7, 0x66, QStringLiteral("Tessik"), QStringLiteral("Tessik Mouse"));
    for (const char *fixture : { "key_voice_press", "info_model_265", "tessik_other" })
        receive(QString::fromLatin1(fixture));
    EXPECT_TRUE(keys.calls.isEmpty());
    EXPECT_TRUE(dpi.sensorTypes.isEmpty());
    EXPECT_TRUE(mouse().sn.isEmpty());
    EXPECT_TRUE(posted.isEmpty());
    // Shows that no delayed view refresh was left waiting, which the empty list of notifications
    // alone could not tell.
    EXPECT_EQ(scheduler.pendingCount(), 0);

    receive(QStringLiteral("code_12_bytes"));
    receive(QStringLiteral("audio_sbc_usb"));
    EXPECT_EQ(mouse().code, "1122334455667788") << "device code and audio come first";
    EXPECT_EQ(audio.reports.size(), 1);

    // The USB mouse is still open here, so it is the link of the report that decides, not the open
    // device alone.
    receive(QStringLiteral("key_voice_press"), true);
    EXPECT_EQ(keys.calls, QStringList({ "setIsBluetooth(1)", "pressEventHandle(21)" }))
        << "reports over Bluetooth LE are read as usual";
}

} // namespace
