#pragma once

#include "device/protocol/BleFrameWriter.h"
#include "device/protocol/UsbFrameWriter.h"

#include <QByteArray>

class RVUserInfoData;

// Builds the command frames for the mouse and sends them over the link of the connected
// mouse, which the connection mode of the session's record names. Main thread only.
class SendDataManage
{
public:
    // Null pointers: the shared USB link, no Bluetooth LE link, the shared session.
    struct Collaborators {
        UsbFrameWriter &usb;
        BleFrameWriter &ble;
        RVUserInfoData &session;
    };

    static SendDataManage &sharedManager();

    explicit SendDataManage(const Collaborators &collaborators);
    SendDataManage(const SendDataManage &) = delete;
    SendDataManage &operator=(const SendDataManage &) = delete;

    // The two requests a link sends by itself once a mouse is connected: built, not sent.
    static QByteArray sendGetBleInfo();
    static QByteArray getDeviceCode();

    void sendDpiNum(quint64 rawDpi);
    void sendURLState(qint64 state);
    void sendControlV();
    void sendEnter();
    void sendDel();

    // 1 USB, 2 Bluetooth LE; in any other mode the frame is dropped.
    void sendData(const QByteArray &frame);

private:
    UsbFrameWriter &m_usb;
    BleFrameWriter &m_ble;
    RVUserInfoData &m_session;
};
