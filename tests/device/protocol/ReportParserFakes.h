#pragma once

#include "device/protocol/ConnectionDataManager.h"

#include <QList>
#include <QStringList>

// Stand-ins for the components around the report parser; shared by its tests and its
// fuzz target, so they must not use the test framework.
namespace testsupport
{

class FakeUsbLinkQuery : public UsbLinkQuery
{
public:
    bool hasOpenDevice() const override { return open; }
    quint16 vendorId() const override { return open ? vid : 0; }
    quint16 productId() const override { return open ? pid : 0; }
    QString manufacturerString() const override { return open ? manufacturer : QString(); }
    QString productString() const override { return open ? product : QString(); }

    void openDevice(quint16 vendor, quint16 productId, const QString &manufacturerText, const QString &productText)
    {
        open = true;
        vid = vendor;
        pid = productId;
        manufacturer = manufacturerText;
        product = productText;
    }

    bool open = false;
    quint16 vid = 0;
    quint16 pid = 0;
    QString manufacturer;
    QString product;
};

class FakeBleLinkQuery : public BleLinkQuery
{
public:
    QStringList serviceUuids() const override { return services; }
    bool isNewAgreement() const override { return newAgreement; }
    QString writeCharacteristicUuid() const override { return writeCharacteristic; }

    QStringList services;
    bool newAgreement = false;
    QString writeCharacteristic;
};

// Records the calls in order: "setIsBluetooth(1)", "pressEventHandle(21)".
class RecordingKeyEventSink : public KeyEventSink
{
public:
    void setIsBluetooth(bool isBluetooth) override
    {
        calls << QStringLiteral("setIsBluetooth(%1)").arg(isBluetooth ? 1 : 0);
    }
    void pressEventHandle(qint64 keyCode) override { calls << QStringLiteral("pressEventHandle(%1)").arg(keyCode); }

    QStringList calls;
};

// Answers every report with the same PCM and remembers what it was given.
class FakeAudioReportDecoder : public AudioReportDecoder
{
public:
    QByteArray decodeAudioReport(const QByteArray &report, bool isBooth) override
    {
        reports << report;
        overBluetooth << isBooth;
        return pcm;
    }

    QByteArray pcm;
    QList<QByteArray> reports;
    QList<bool> overBluetooth;
};

class RecordingDpiTableSink : public DpiTableSink
{
public:
    void setMouseDpiArrayWithType(qint64 sensorType) override { sensorTypes << sensorType; }

    QList<qint64> sensorTypes;
};

class FakeIdentificationSource : public IdentificationSource
{
public:
    QList<IdentificationModel> cloudIdentifications() const override { return cloud; }
    QList<IdentificationModel> builtInIdentifications() const override { return builtIn; }
    // The built-in list comes with the first load, as the model's configuration brings it.
    void loadBuiltInConfigurationIfNone() override
    {
        ++loadRequests;
        if (builtIn.isEmpty())
            builtIn = builtInOnLoad;
    }

    QList<IdentificationModel> cloud;
    QList<IdentificationModel> builtIn;
    QList<IdentificationModel> builtInOnLoad;
    int loadRequests = 0;
};

// One of each, and the collaborators of a parser that talks to them.
struct FakeReportParserNeighbours {
    // decoder: the fake audio decoder unless given.
    ConnectionDataManager::Collaborators collaborators(RVUserInfoData &session, AudioReportDecoder *decoder = nullptr)
    {
        return {
            .usbLink = usb,
            .bleLink = ble,
            .keyEvents = keys,
            .audioDecoder = decoder ? *decoder : audio,
            .dpiTable = dpi,
            .identifications = identifications,
            .session = session,
        };
    }

    FakeUsbLinkQuery usb;
    FakeBleLinkQuery ble;
    RecordingKeyEventSink keys;
    FakeAudioReportDecoder audio;
    RecordingDpiTableSink dpi;
    FakeIdentificationSource identifications;
};

} // namespace testsupport
