#include "base/storage/ServiceSettings.h"
#include "base/util/NotificationCenter.h"
#include "base/util/SharedInstance.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/firmware/YSKBinFileCheck.h"
#include "tests/support/ManualScheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// One input is an update over USB: bytes 0 and 1 choose the image length (364 to 9363 bytes),
// then come the device's answers, each a length byte (0 to 15) and that many bytes. Every
// frame the engine sends must be one of the four forms, inside the pages of the image at
// the base address it took; every data frame must carry the image's own bytes. One frame is
// in flight: a frame follows only an answer that acknowledges the one before it, which is any
// answer of 8 bytes or more whose status is not the failure code 1.
// For long runs, libFuzzer's -close_fd_mask=1 silences the engine's log lines.

namespace
{

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "firmware frame fault: %s\n", what);
    std::abort();
}

struct FrameChecker : OtaLoaderWriter, OtaPeripheralWriter {
    void otaUpdateWith(const QByteArray &frame) override { frames << frame; }
    void sendData(const QByteArray &, const QString &, const platform::BleCharacteristic &) override
    {
        fault("a USB update wrote over Bluetooth LE");
    }

    void check(const QByteArray &image, quint32 base) const
    {
        const quint64 end = quint64(base) + quint64(image.size());
        const quint64 pagesEnd = base + ((quint64(image.size()) + 4095) / 4096) * 4096;
        for (const QByteArray &frame : frames) {
            if (frame.size() < 7)
                fault("short frame");
            const quint32 field = qFromLittleEndian<quint32>(frame.constData() + 3);
            switch (quint8(frame[0])) {
            case 0x01:
                if (frame != OTAManagerTest::buildCmdDataForBaseAddress())
                    fault("base-address frame");
                break;
            case 0x03:
                if (frame.size() != 7 || frame.left(3) != QByteArray("\x03\x04\x00", 3) || field < base
                    || field >= pagesEnd || (field - base) % 4096 != 0)
                    fault("erase frame");
                break;
            case 0x05: {
                const QByteArray piece = frame.mid(9);
                if (frame.size() > 64 || frame.left(3) != QByteArray("\x05\x3d\x00", 3)
                    || frame.mid(7, 2) != QByteArray("\x37\x00", 2) || field < base
                    || quint64(field) + quint64(piece.size()) > end || piece != image.mid(field - base, piece.size()))
                    fault("data frame");
                break;
            }
            case 0x09:
                if (frame.size() != 11 || frame.left(3) != QByteArray("\x09\x08\x00", 3)
                    || field != quint32(image.size())
                    || qFromLittleEndian<quint32>(frame.constData() + 7) != YSKBinFileCheck::crc32ForBinFile(image))
                    fault("reboot frame");
                break;
            default:
                fault("unknown frame");
            }
        }
    }

    QList<QByteArray> frames;
};

// Bytes 1 to 3 and, but for the base address, bytes 4 to 7 are the loader's own: the status
// alone judges an answer.
bool acknowledges(const QByteArray &answer)
{
    return answer.size() >= 8 && answer[0] != '\x01';
}

struct Scene {
    int argc = 1;
    char name[8] = "fuzzer";
    char *argv[2] = { name, nullptr };
    QCoreApplication application { argc, argv };
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerRegistration { scheduler };
    NotificationCenter notifications;
    SharedInstance<NotificationCenter>::Registration notificationsRegistration { notifications };
    ServiceSettings settings { QStringList() };
    FrameChecker links;
    OTAManagerTest engine { { .usb = links, .ble = links, .settings = settings } };
};

QByteArray markedImage(qsizetype length, quint8 seed)
{
    QByteArray image(length, '\0');
    for (qsizetype at = 0; at < length; ++at)
        image[at] = char(quint8(seed + at * 31));
    image.replace(359, 4, "QRRQ");
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Scene scene;
    if (size < 2)
        return 0;
    const QByteArray image = markedImage(364 + ((data[0] | (data[1] << 8)) % 9000), data[0]);
    scene.links.frames.clear();
    scene.engine.setBinData(image);
    scene.engine.startUpdateOTA(OTAManagerTest::Usb);
    // The first step runs on the engine's thread.
    const QDeadlineTimer deadline(5000);
    while (scene.links.frames.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QThread::yieldCurrentThread();
    }
    if (scene.links.frames.isEmpty())
        fault("no first frame");

    size_t at = 2;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at] % 16, size - at - 1);
        const QByteArray answer(reinterpret_cast<const char *>(data + at + 1), qsizetype(length));
        at += 1 + length;
        const qsizetype sent = scene.links.frames.size();
        scene.engine._handleCharacteristicResponseData(answer);
        QCoreApplication::sendPostedEvents();
        const qsizetype now = scene.links.frames.size();
        if (now > sent + 1)
            fault("two frames on one answer");
        if (now > sent && !acknowledges(answer))
            fault("a frame on an answer that acknowledges nothing");
    }
    scene.links.check(image, scene.engine.otaTrunk().base_addr);
    scene.engine.cancelOTAUpdate();
    return 0;
}
