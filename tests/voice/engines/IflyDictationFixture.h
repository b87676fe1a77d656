/*
 * Runs the iFlytek dictation engine against a WebSocket peer in the same process, with the
 * settings and the clock in the test's hands. SetUp writes an ini file that names the peer's port
 * and account, then gives the engine its receiver. A test sends PCM through feed(), which keeps a
 * copy in fed to compare with the audio the peer decoded. Frames and results arrive while the Qt
 * event loop turns, so the wait helpers turn it until a count is reached. Timed steps wait until a
 * test advances scheduler.
 */
#pragma once

#include "base/prefs/NepLocalizedString.h"
#include "base/storage/ServiceSettings.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/protocol/DeviceAudioReportDecoder.h"
#include "device/protocol/SBCUtil.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/VoiceInputFixture.h"
#include "tests/voice/engines/IflyDictationPeer.h"
#include "tests/voice/engines/UnownedReceiver.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"
#include "voice/engines/IflyDictationPress.h"
#include "voice/engines/RViFlyWebApiAsrService.h"

#include <QCoreApplication>
#include <QSettings>

#include <stdexcept>
#include <thread>

namespace voicetest
{

struct ReceivedText {
    QString text;
    int type;
    bool operator==(const ReceivedText &) const = default;
};

// Every result an engine gives one receiver, in order.
class ResultReceiver : public AudioAsrSuperServiceDelegate
{
public:
    // No lock guards the list, so results must arrive on the thread that reads it, the one turning
    // the event loop.
    void backAudioIdentificationText(const QString &text, AsrResultType type) override
    {
        received << ReceivedText { text, int(type) };
    }
    QList<ReceivedText> received;
};

// Byte at is (at * 7 + seed * 13) mod 256, so seed 1 starts 13, 20, 27 and seed 2 starts 26, 33,
// 40. Chunks fed with different small seeds therefore differ, and a lost or swapped chunk shows up
// in a comparison.
inline QByteArray pcmPattern(int bytes, int seed)
{
    QByteArray pcm(bytes, Qt::Uninitialized);
    for (int at = 0; at < bytes; ++at)
        pcm[at] = char((at * 7 + seed * 13) & 0xff);
    return pcm;
}

// The tests' sums rest on 1280 bytes: of a 2000-byte chunk, one frame goes out and 720 bytes stay.
constexpr int Frame = RViFlyWebApiAsrService::FrameBytes;

// The engine on a mouse whose audio comes over Bluetooth LE, talking to a dictation peer on
// 127.0.0.1 with the peer's test account.
class IflyDictation : public voicetest::VoiceInputFixture
{
protected:
    void SetUp() override
    {
        VoiceInputFixture::SetUp();
        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->deviceConnectionMode = 2;
        session.setMouseInfoItem(mouse);
        // The port is known only once the peer listens, so this must come before useHost() writes
        // the address.
        ASSERT_TRUE(peer.listen());
        useHost(peer.host());
        engine.setDelagate(voicetest::unownedReceiver(receiver));
    }

    // Ends a press that a test left open, also after a failed ASSERT, while the peer and the
    // settings still exist.
    void TearDown() override { engine.endAsrRecognition(); }

    void useHost(const QString &host, const QString &scheme = QStringLiteral("ws"), const QString &caFile = {})
    {
        {
            // The inner scope destroys the QSettings object, which writes the file out, before
            // reload() reads it.
            QSettings ini(settingsFile, QSettings::IniFormat);
            ini.setValue(QStringLiteral("iflytek/scheme"), scheme);
            ini.setValue(QStringLiteral("iflytek/host"), host);
            ini.setValue(QStringLiteral("iflytek/appId"), peer.account.appId);
            ini.setValue(QStringLiteral("iflytek/apiKey"), peer.account.apiKey);
            ini.setValue(QStringLiteral("iflytek/apiSecret"), peer.account.apiSecret);
            ini.setValue(QStringLiteral("tls/extraCaCertificates"), caFile);
        }
        settings.reload();
    }

    void setSetting(const QString &key, const QString &value)
    {
        {
            QSettings ini(settingsFile, QSettings::IniFormat);
            ini.setValue(key, value);
        }
        settings.reload();
    }

    quint16 peerPort() const { return quint16(QUrl(QStringLiteral("ws://") + peer.host()).port()); }

    // A chunk of the mouse's audio, which comes in chunks of any size on the main thread;
    // or, as the computer's input does, on a thread of its own.
    void feed(const QByteArray &pcm, bool onOwnThread = false)
    {
        // The lambda holds pcm by reference, so the thread is joined before feed() returns; the
        // join also keeps the chunks in call order.
        if (onOwnThread)
            std::thread([&] { engine.pcmDataWorkWithPcm(pcm); }).join();
        else
            engine.pcmDataWorkWithPcm(pcm);
        fed += pcm;
    }

    // Waits for the connection to appear. A function that returns a reference cannot use
    // ASSERT_TRUE, so a missing connection throws and ends the test. The reference stays valid as
    // more connections arrive, because the vector holds pointers.
    PeerConnection &connection(size_t index)
    {
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return peer.connections.size() > index; }))
            << "connection " << index;
        if (peer.connections.size() <= index)
            throw std::runtime_error("no such connection");
        return *peer.connections[index];
    }

    bool waitForFrames(PeerConnection &seen, qsizetype count)
    {
        return testsupport::processEventsUntil([&] { return seen.frames.size() >= count; });
    }

    // The presses the engine still holds; one that has ended goes at the event loop's next turn,
    // which a test's own loop does not take for it.
    qsizetype pressesKept()
    {
        // Deferred deletions are delivered here by hand, so that an ended press is not counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return engine.findChildren<IflyDictationPress *>().size();
    }

    bool waitForResults(qsizetype count)
    {
        return testsupport::processEventsUntil([&] { return receiver.received.size() >= count; });
    }

    // The order of these members matters: each is built from those above it, so the file path
    // precedes settings, and the parser and settings precede the engine.
    QString settingsFile = testsupport::makeTemporaryFolder(QStringLiteral("settings")) + QStringLiteral("/ifly.ini");
    ServiceSettings settings { { settingsFile } };
    // The peer checks the signed date against the test's clock, so advancing scheduler does not
    // make a fresh signature look late.
    IflyDictationPeer peer { [this] { return scheduler.currentDateTime(); } };
    testsupport::FakeReportParserNeighbours links;
    SBCUtil codec;
    DeviceAudioReportDecoder decoder { links.usb, links.ble, codec };
    ConnectionDataManager parser { links.collaborators(session, &decoder) };
    RViFlyWebApiAsrService engine { { .session = session,
                                        .language = language,
                                        .deviceAudio = parser,
                                        .authorize = authorize,
                                        .audioInput = audioInput,
                                        .overlay = overlay,
                                        .toast = toast,
                                        .localized =
                                            [this](const QString &text) {
                                                return NepLocalizedString::nepAppLocalizedString(
                                                    text, language, tables);
                                            } },
        recorder, settings, scheduler };
    ResultReceiver receiver;
    QByteArray fed;
};

} // namespace voicetest
