#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/protocol/DeviceAudioReportDecoder.h"
#include "device/protocol/SBCUtil.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/support/ManualScheduler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Audio reports through the report parser into the real decoder, which keeps its state
// from one input to the next as it does from report to report. One input is one report,
// after a first byte that sets the scene:
//   0x01 the report came over Bluetooth LE
//   0x02 the open USB mouse is the mSBC one (manufacturer "Pavex.QM.USB")
//   0x04 the Bluetooth LE write characteristic is "B03F" (mSBC)
//   0x08 a PCM consumer is registered
//   0x10 the voice key is released before the report (last-packet flag set)

namespace
{

struct Scene : testsupport::FakeReportParserNeighbours {
    ConnectionDataManager::Collaborators withRealDecoder() { return collaborators(session, &decoder); }

    // Key reports post notifications and schedule the refresh.
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerRegistration { scheduler };
    NotificationCenter notifications;
    SharedInstance<NotificationCenter>::Registration notificationsRegistration { notifications };
    RVUserInfoData session;
    SBCUtil codec;
    DeviceAudioReportDecoder decoder { usb, ble, codec };
    ConnectionDataManager parser { withRealDecoder() };
};

// Whatever the bytes, the consumer gets whole 16-bit samples, one mSBC frame's worth at
// most from an mSBC mouse, and the flag of the last key.
void checkPcm(const QByteArray &pcm, bool last, bool msbc, bool released)
{
    if (pcm.isEmpty() || pcm.size() % 2 != 0 || (msbc && pcm.size() != SBCUtil::kMsbcPcmLength) || last != released)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Scene scene;
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const bool msbc = flags & 0x06;
    const bool released = flags & 0x10;
    scene.usb.open = false;
    if (flags & 0x02)
        scene.usb.openDevice(0x1234, 0x5678, QStringLiteral("Pavex.QM.USB"), QStringLiteral("mouse"));
    scene.ble.writeCharacteristic = flags & 0x04 ? QStringLiteral("B03F") : QString();
    if (flags & 0x08) {
        scene.parser.pcmAudioCallBack(
            [msbc, released](const QByteArray &pcm, bool last) { checkPcm(pcm, last, msbc, released); });
    } else {
        scene.parser.pcmAudioCallBack({});
    }
    const QByteArray voiceKey = QByteArray::fromHex(released ? "0a02000000220000" : "0a02000000210000");
    scene.parser.beginProcessingTheConnectionData(voiceKey, false);
    scene.keys.calls.clear();

    const QByteArray report(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    scene.parser.beginProcessingTheConnectionData(report, flags & 0x01);
    return 0;
}
