#pragma once

#include "device/firmware/OtaLinks.h"
#include "device/protocol/UsbFrameWriter.h"
#include "device/protocol/UsbLinkQuery.h"
#include "platform/HidBackend.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ConnectionDataManager;
class RVUserInfoData;

// The USB side of the link to the mouse. Watches every HID interface of the computer and
// picks out the mouse's vendor-defined interface, which carries the byte protocol, and
// the firmware loader. Hands the mouse's input reports to the report parser, sends the
// command frames as output reports, asks a newly attached mouse for its information and
// empties the session's mouse record when the mouse is unplugged. Main thread, except
// otaUpdateWith(), which the firmware-update engine may call from its own thread.
class UsbManager : public UsbLinkQuery, public UsbFrameWriter, public OtaLoaderWriter
{
public:
    using ReportCallback = std::function<void(const QByteArray &report)>;

    // pidList: the known identifications of the built-in device configurations.
    struct Collaborators {
        platform::HidBackend &backend;
        ConnectionDataManager &parser;
        RVUserInfoData &session;
        const QList<QJsonObject> &pidList;
    };

    static UsbManager &sharedUsbManager();

    explicit UsbManager(const Collaborators &collaborators);
    UsbManager(const UsbManager &) = delete;
    UsbManager &operator=(const UsbManager &) = delete;

    // Starts watching the HID interfaces; later calls do nothing.
    void start();

    // Sends a command frame as output report 10, exactly 8 bytes.
    void sendHidData(const QByteArray &frame) override;
    // Asks the mouse for its device information, then for its device code.
    void initDeviceInfo();
    // Whether the interface's vendor and product belong to a known mouse.
    bool isCurrentDecive(const platform::HidDeviceProperties &device) const;
    // The "Product" string of the mouse interface (at most 99 characters), or "".
    QString getManufacturerName() const;

    // The firmware loader: its open frame, one firmware-update frame (unnumbered 64-byte
    // reports), and the receiver of its input reports (an empty callback removes it). Its
    // removal is posted as OtaLoaderLost.
    void otaStartsOpen();
    void otaUpdateWith(const QByteArray &frame) override;
    void hidOtaUpdateBlock(ReportCallback callback);

    // The mouse interface in use, and the firmware loader; none until one attaches.
    const std::optional<platform::HidDeviceProperties> &deviceRef() const { return m_deviceRef; }
    const std::optional<platform::HidDeviceProperties> &otaDeviceRef() const { return m_otaDeviceRef; }

    // UsbLinkQuery: the mouse interface in use.
    bool hasOpenDevice() const override;
    quint16 vendorId() const override;
    quint16 productId() const override;
    QString manufacturerString() const override;
    QString productString() const override;

private:
    void deviceMatched(const platform::HidDeviceProperties &device);
    void padLinkUSBConnectDevice(const platform::HidDeviceProperties &device);
    void padLinkOTAConnectDevice(const platform::HidDeviceProperties &device);
    void padLinkUSBRomveDevice(const platform::HidDeviceProperties &device);
    void padLinkUSBDataHandleWithDeviceRef(const QByteArray &report);
    void padLinkOtaDataHandleWithDeviceRef(const QByteArray &report);
    bool isKnownPair(quint16 vendorId, quint16 productId) const;
    bool sendToLoader(const QByteArray &payload);

    platform::HidBackend &m_backend;
    ConnectionDataManager &m_parser;
    RVUserInfoData &m_session;
    const QList<QJsonObject> &m_pidList;
    bool m_started = false;
    std::optional<platform::HidDeviceProperties> m_deviceRef;
    std::optional<platform::HidDeviceProperties> m_otaDeviceRef;
    ReportCallback m_otaBackBlock;
    QObject m_delayContext; // the delayed requests go with the link
};
