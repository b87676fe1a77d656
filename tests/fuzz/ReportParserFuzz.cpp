#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "device/protocol/ConnectionDataManager.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/support/ManualScheduler.h"

#include <cstddef>
#include <cstdint>

// One input is one report, after a first byte that sets the scene:
//   0x01 the report came over Bluetooth LE
//   0x02 a USB mouse is open (new-layout manufacturer, product "Pavex.usbAudio", abc8:ca10)
//   0x04 ... and it is the Tessik mouse (1ea7:0066)
//   0x08 the Bluetooth LE peripheral speaks the new protocol
//   0x10 a PCM consumer is registered
//   0x20 the connected-mouse record is cleared first (a new connection)
// For long runs, libFuzzer's -close_fd_mask=1 silences the parser's log lines.

namespace
{

struct Scene : testsupport::FakeReportParserNeighbours {
    Scene()
    {
        IdentificationModel microphoneInReports;
        microphoneInReports.vid = QStringLiteral("0xABC8");
        microphoneInReports.pid = QStringLiteral("0xCA10");
        microphoneInReports.model = QStringLiteral("265");
        microphoneInReports.rawdata = true;
        microphoneInReports.name = QStringLiteral("Pavex.usbAudio");
        identifications.builtIn = { microphoneInReports };
        audio.pcm = QByteArray(240, '\0');
    }

    RVUserInfoData session;
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerRegistration { scheduler };
    NotificationCenter notifications;
    SharedInstance<NotificationCenter>::Registration notificationsRegistration { notifications };
    ConnectionDataManager parser { collaborators(session) };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Scene scene;
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const bool tessik = flags & 0x04;
    scene.usb.open = false;
    if (flags & 0x02) {
        scene.usb.openDevice(tessik ? 0x1EA7 : 0xABC8, tessik ? 0x66 : 0xCA10, QStringLiteral("Pavex.AI"),
            QStringLiteral("Pavex.usbAudio"));
    }
    scene.ble.newAgreement = flags & 0x08;
    if (flags & 0x10)
        scene.parser.pcmAudioCallBack([](const QByteArray &, bool) {});
    else
        scene.parser.pcmAudioCallBack({});
    if (flags & 0x20)
        scene.session.setMouseInfoItem(nullptr);

    // The recording neighbours would grow with every input.
    scene.keys.calls.clear();
    scene.audio.reports.clear();
    scene.audio.overBluetooth.clear();
    scene.dpi.sensorTypes.clear();

    const QByteArray report(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    scene.parser.beginProcessingTheConnectionData(report, flags & 0x01);
    scene.scheduler.advance(1000);
    return 0;
}
