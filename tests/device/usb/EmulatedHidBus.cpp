/*
 * Builds each emulated device as a chain of USB device, interface, HID device and hidraw node in a
 * umockdev testbed, and lets the test act as the hardware. add() records the paths it made under
 * the caller's index, and readOutput(), writeInput() and unplug() find the device through that
 * record. waitUntil() runs the Qt event loop meanwhile, so that the application's side can react.
 */
#include <umockdev.h>

#include "tests/device/usb/EmulatedHidBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QThread>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace testsupport
{

struct EmulatedHidBus::State {
    struct Added {
        QByteArray usbSyspath;
        QByteArray nodeSyspath;
        QByteArray node;
    };

    UMockdevTestbed *testbed = nullptr;
    QHash<int, Added> devices;
};

namespace
{

QByteArray fourHexDigits(quint16 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0');
}

} // namespace

QByteArray EmulatedHidBus::vendorPageDescriptor()
{
    return QByteArray::fromHex("06 02ff 0901 a101 1500 26ff00 7508 9540 0901 8102 9508 0901 9102 c0");
}

QByteArray EmulatedHidBus::mouseDescriptor()
{
    return QByteArray::fromHex("0501 0902 a101 0901 a100 0509 1901 2903 1500 2501 9503 7501 8102 9501 7505 8103"
                               "0501 0930 0931 1581 257f 7508 9502 8106 c0 c0");
}

QByteArray EmulatedHidBus::loaderDescriptor()
{
    return QByteArray::fromHex("0501 0900 a101 1500 26ff00 7508 9540 0900 8102 9540 0900 9102 c0");
}

EmulatedHidBus::EmulatedHidBus()
    : m_state(std::make_unique<State>())
{
    m_state->testbed = umockdev_testbed_new();
}

EmulatedHidBus::~EmulatedHidBus()
{
    g_object_unref(m_state->testbed);
}

bool EmulatedHidBus::isAvailable()
{
    return umockdev_in_mock_environment();
}

QString EmulatedHidBus::add(int index, const Device &device, bool announce)
{
    UMockdevTestbed *testbed = m_state->testbed;
    const QByteArray number = QByteArray::number(index);
    const QByteArray vendor = fourHexDigits(device.vendorId);
    const QByteArray product = fourHexDigits(device.productId);
    const QByteArray usbName = "usb" + number;
    const QByteArray usbProduct = vendor + '/' + product + "/100";
    // The variable arguments are two lists, attributes and then properties, each closed by its own
    // nullptr. The HID device below has no attributes, so its first nullptr follows the parent at
    // once.
    gchar *usb
        = umockdev_testbed_add_device(testbed, "usb", usbName.constData(), nullptr, "idVendor", vendor.constData(),
            "idProduct", product.constData(), "manufacturer", device.manufacturer, "product", device.product, "serial",
            "X1", nullptr, "PRODUCT", usbProduct.constData(), "TYPE", "0/0/0", "DEVTYPE", "usb_device", nullptr);
    const QByteArray interfaceName = usbName + "-1.0";
    gchar *interface = umockdev_testbed_add_device(testbed, "usb", interfaceName.constData(), usb, "bInterfaceNumber",
        "00", nullptr, "DEVTYPE", "usb_interface", "INTERFACE", "3/0/0", nullptr);
    // Index 0 with ids 0x0A12 and 0x00B3 gives 0003:0A12:00B3.0000. The record's device link uses
    // the name again: three levels up from hidraw/hidraw0 is the interface directory, and this
    // name leads back down to the HID device.
    const QByteArray hidName
        = "0003:" + vendor.toUpper() + ':' + product.toUpper() + '.' + number.rightJustified(4, '0');
    const QByteArray hidId = "0003:0000" + vendor.toUpper() + ":0000" + product.toUpper();
    const QByteArray hidLabel = QByteArray(device.manufacturer) + ' ' + device.product;
    gchar *hid = umockdev_testbed_add_device(testbed, "hid", hidName.constData(), interface, nullptr, "HID_ID",
        hidId.constData(), "HID_NAME", hidLabel.constData(), "HID_UNIQ", "X1", nullptr);
    // A copy, because umockdev takes a non-const pointer and device is const.
    QByteArray descriptor = device.reportDescriptor;
    umockdev_testbed_set_attribute_binary(testbed, hid, "report_descriptor",
        reinterpret_cast<guint8 *>(descriptor.data()), static_cast<gint>(descriptor.size()));

    // QByteArray copies the texts here, so the three paths can be freed right after.
    State::Added added { usb, QByteArray(hid) + "/hidraw/hidraw" + number, "/dev/hidraw" + number };
    g_free(usb);
    g_free(interface);
    g_free(hid);
    // Only the record form makes the /dev node and the link hidapi follows to the descriptor.
    const QByteArray record = "P: " + added.nodeSyspath.mid(qstrlen("/sys")) + "\nN: hidraw" + number
        + "\nE: DEVNAME=" + added.node + "\nE: MAJOR=241\nE: MINOR=" + number
        + "\nE: SUBSYSTEM=hidraw\nA: dev=241:" + number + "\nL: device=../../../" + hidName + '\n';
    GError *error = nullptr;
    // On failure the caller gets a null path, and the steps below neither record the device nor
    // send its event.
    if (!umockdev_testbed_add_from_string(testbed, record.constData(), &error)) {
        qWarning("Cannot add %s: %s", added.node.constData(), error->message);
        g_error_free(error);
        return {};
    }
    m_state->devices.insert(index, added);
    if (announce)
        umockdev_testbed_uevent(testbed, added.nodeSyspath.constData(), "add");
    return QString::fromLatin1(added.node);
}

// The event is sent while the node is still in the testbed. Removing the USB device last also
// takes away the interface and HID device below it.
void EmulatedHidBus::unplug(int index)
{
    const State::Added added = m_state->devices.take(index);
    umockdev_testbed_uevent(m_state->testbed, added.nodeSyspath.constData(), "remove");
    umockdev_testbed_remove_device(m_state->testbed, added.nodeSyspath.constData());
    umockdev_testbed_remove_device(m_state->testbed, added.usbSyspath.constData());
}

// Returns what has come when the time is up, so the result can be shorter than length. A read
// never asks for more than is missing: for 200 bytes the first asks for 128 and, if that is
// filled, the next for 72. Later bytes stay for the next call.
QByteArray EmulatedHidBus::readOutput(int index, qsizetype length, int timeoutMs)
{
    const int fd = umockdev_testbed_get_dev_fd(m_state->testbed, m_state->devices.value(index).node.constData());
    QByteArray received;
    QDeadlineTimer deadline(timeoutMs);
    while (fd >= 0 && received.size() < length && !deadline.hasExpired()) {
        pollfd readable { fd, POLLIN, 0 };
        if (poll(&readable, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            break;
        char buffer[128];
        const ssize_t count = read(fd, buffer, static_cast<size_t>(std::min<qsizetype>(length - received.size(), 128)));
        // An interrupted read goes back to poll() with the time that is left.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        received.append(buffer, static_cast<qsizetype>(count));
    }
    return received;
}

bool EmulatedHidBus::writeInput(int index, const QByteArray &report)
{
    const int fd = umockdev_testbed_get_dev_fd(m_state->testbed, m_state->devices.value(index).node.constData());
    return fd >= 0 && write(fd, report.constData(), static_cast<size_t>(report.size())) == report.size();
}

// The condition is tested once more after the loop, so a change made by the last round of events
// still counts. It runs at least twice and must bear repeating. The short sleep keeps the loop
// from spinning when no events are pending.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return condition();
}

} // namespace testsupport
