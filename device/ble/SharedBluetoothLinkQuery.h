#pragma once

#include "device/protocol/BleLinkQuery.h"

// The shared link as the shared report parser asks about it. It reaches the link only when
// asked, which happens for reports the link delivered, so creating the parser does not
// start the link.
class SharedBluetoothLinkQuery : public BleLinkQuery
{
public:
    QStringList serviceUuids() const override;
    bool isNewAgreement() const override;
    QString writeCharacteristicUuid() const override;
};
