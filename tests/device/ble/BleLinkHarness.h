#pragma once

#include "base/session/RVUserInfoData.h"
#include "device/ble/BluetoothManager.h"
#include "device/ble/BluetoothService.h"
#include "device/protocol/ConnectionDataManager.h"
#include "tests/device/protocol/NullParserNeighbours.h"
#include "tests/device/protocol/ReportParserFakes.h"

namespace testsupport
{

// The parser's questions about the mouse's services, answered by a link set later.
struct RelayedBleLinkQuery : BleLinkQuery {
    QStringList serviceUuids() const override { return link->serviceUuids(); }
    bool isNewAgreement() const override { return link->isNewAgreement(); }
    QString writeCharacteristicUuid() const override { return link->writeCharacteristicUuid(); }

    const BleLinkQuery *link = nullptr;
};

// A Bluetooth LE link over the given central, with a report parser and a session of its
// own; the parser asks this link about the mouse, as the shared parser asks the shared link.
struct BleLinkHarness {
    explicit BleLinkHarness(platform::BleCentral &central)
        : service(central, manager, session)
    {
        query.link = &service;
        service.start();
    }

    RelayedBleLinkQuery query;
    RVUserInfoData session;
    RecordingKeyEventSink keys;
    testsupport::NullParserNeighbours nulls;
    ConnectionDataManager parser { nulls.around(session, nullptr, &query, &keys) };
    BluetoothManager manager { parser };
    BluetoothService service;
};

} // namespace testsupport
