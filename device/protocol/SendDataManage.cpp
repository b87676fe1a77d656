/*
 * Builds each command frame through DeviceCommandFrame, logs it as hexadecimal text and, for the
 * commands, passes it to sendData(), which picks the link from the session's mouse record at the
 * moment of sending. The two request builders are static and stop after logging, so their caller
 * has to send what they return.
 */
#include "device/protocol/SendDataManage.h"
#include "base/util/SharedInstance.h"

#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "device/protocol/DeviceCommandFrame.h"
#include "device/protocol/ReportBytes.h"

namespace
{

constexpr qint64 kUsbMode = 1;
constexpr qint64 kBluetoothMode = 2;

QByteArray hex(const QByteArray &frame)
{
    // The log format takes bytes through %s. The returned temporary lives to the end of the
    // logging statement, which keeps its constData() valid there.
    return ReportBytes::hexText(frame).toUtf8();
}

} // namespace

SendDataManage &SendDataManage::sharedManager()
{
    return SharedInstance<SendDataManage>::get();
}

SendDataManage::SendDataManage(const Collaborators &collaborators)
    : m_usb(collaborators.usb)
    , m_ble(collaborators.ble)
    , m_session(collaborators.session)
{
}

QByteArray SendDataManage::sendGetBleInfo()
{
    const QByteArray frame = DeviceCommandFrame::getInfo();
    AppLog("---- ↑ 发送获取鼠标数据:%s", hex(frame).constData());
    return frame;
}

QByteArray SendDataManage::getDeviceCode()
{
    const QByteArray frame = DeviceCommandFrame::getCode();
    AppLog("---- ↑ 发送获取code:%s", hex(frame).constData());
    return frame;
}

void SendDataManage::sendDpiNum(quint64 rawDpi)
{
    const QByteArray frame = DeviceCommandFrame::setDpi(rawDpi);
    AppLog("---- ↑ 发送设置dpi:%s", hex(frame).constData());
    sendData(frame);
}

void SendDataManage::sendURLState(qint64 state)
{
    const QByteArray frame = DeviceCommandFrame::setUrlState(state);
    AppLog("---- ↑ 发送设置弹URL开关:%s", hex(frame).constData());
    sendData(frame);
}

void SendDataManage::sendControlV()
{
    const QByteArray frame = DeviceCommandFrame::controlV();
    AppLog("---- ↑ 发送粘贴指令:%s", hex(frame).constData());
    sendData(frame);
}

void SendDataManage::sendEnter()
{
    const QByteArray frame = DeviceCommandFrame::enter();
    AppLog("---- ↑ 发送模拟回车键 :%s", hex(frame).constData());
    sendData(frame);
}

void SendDataManage::sendDel()
{
    const QByteArray frame = DeviceCommandFrame::backspace();
    AppLog("---- ↑ 发送模拟删除键:%s", hex(frame).constData());
    sendData(frame);
}

void SendDataManage::sendData(const QByteArray &frame)
{
    // Read anew for each frame, so a change of link takes effect with the next command.
    switch (m_session.mouseInfoItem()->deviceConnectionMode) {
    case kUsbMode:
        // Resolved here, so building a request frame never starts the USB link.
        m_usb.sendHidData(frame);
        break;
    case kBluetoothMode:
        m_ble.sendData(frame);
        break;
    // The command methods have already logged the frame, so a log line alone does not prove that
    // it was sent.
    default:
        break;
    }
}
