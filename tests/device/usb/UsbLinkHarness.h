#pragma once

#include "base/session/RVUserInfoData.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/usb/UsbManager.h"
#include "platform/fake/FakeHidBackend.h"
#include "tests/device/protocol/NullParserNeighbours.h"

#include <QJsonObject>
#include <QList>

namespace testsupport
{

inline constexpr quint16 kPavexVendor = 0xABC8;
inline constexpr quint16 kDuoProduct = 0xC109;

inline platform::HidDeviceProperties hidInterface(const QString &path, quint16 usagePage,
    quint16 vendorId = kPavexVendor, quint16 productId = kDuoProduct, quint16 usage = 1)
{
    platform::HidDeviceProperties device;
    device.path = path;
    device.vendorId = vendorId;
    device.productId = productId;
    device.usagePage = usagePage;
    device.usage = usage;
    device.manufacturer = QStringLiteral("Pavex.AI");
    device.product = QStringLiteral("Morva Duo");
    return device;
}

// An "identification" entry of a device configuration; a null text leaves the key out.
inline QJsonObject identification(const QString &vid, const QString &pid)
{
    QJsonObject entry { { QStringLiteral("usagePage"), QStringLiteral("0xFF02") } };
    if (!vid.isNull())
        entry.insert(QStringLiteral("vid"), vid);
    if (!pid.isNull())
        entry.insert(QStringLiteral("pid"), pid);
    return entry;
}

// A USB link of its own on scripted HID interfaces, with its own session and a report
// parser that asks this link about the open mouse. Not started.
struct UsbLinkHarness {
    UsbLinkHarness() = default;
    explicit UsbLinkHarness(QList<QJsonObject> knownIdentifications)
        : pidList(std::move(knownIdentifications))
    {
    }

    RVMouseInfoItem &mouse() { return *session.mouseInfoItem(); }

    RVUserInfoData session;
    platform::FakeHidBackend backend;
    QList<QJsonObject> pidList { identification(QStringLiteral("0xABC8"), QStringLiteral("0xC109")) };
    testsupport::NullParserNeighbours nulls;
    ConnectionDataManager parser { nulls.around(session, &manager) };
    UsbManager manager { UsbManager::Collaborators {
        .backend = backend, .parser = parser, .session = session, .pidList = pidList } };
};

} // namespace testsupport
