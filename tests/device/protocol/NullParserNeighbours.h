#pragma once

#include "device/protocol/AudioReportDecoder.h"
#include "device/protocol/BleLinkQuery.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/protocol/DpiTableSink.h"
#include "device/protocol/IdentificationSource.h"
#include "device/protocol/KeyEventSink.h"
#include "device/protocol/UsbLinkQuery.h"

namespace testsupport
{

// The parser's neighbours that a link test leaves out: no links, nobody listening.
struct NullParserNeighbours {
    // The given links and sinks take part; the others are the Null ones.
    ConnectionDataManager::Collaborators around(RVUserInfoData &session, UsbLinkQuery *usbLink,
        BleLinkQuery *bleLink = nullptr, KeyEventSink *keyEvents = nullptr, DpiTableSink *dpiTable = nullptr)
    {
        return { .usbLink = usbLink ? *usbLink : noUsb,
            .bleLink = bleLink ? *bleLink : noBle,
            .keyEvents = keyEvents ? *keyEvents : noKeys,
            .audioDecoder = noAudio,
            .dpiTable = dpiTable ? *dpiTable : noDpi,
            .identifications = noIdentifications,
            .session = session };
    }

    NullUsbLinkQuery noUsb;
    NullBleLinkQuery noBle;
    NullKeyEventSink noKeys;
    NullAudioReportDecoder noAudio;
    NullDpiTableSink noDpi;
    NullIdentificationSource noIdentifications;
};

} // namespace testsupport
