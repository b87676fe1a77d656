#pragma once

#include "device/protocol/AudioReportDecoder.h"
#include "device/protocol/BleLinkQuery.h"
#include "device/protocol/ConnectedModelSink.h"
#include "device/protocol/DpiTableSink.h"
#include "device/protocol/IdentificationSource.h"
#include "device/protocol/KeyEventSink.h"
#include "device/protocol/UsbLinkQuery.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class RVUserInfoData;

// Reads every input report of the mouse, from both links, one at a time on the main
// thread: device code, audio, Tessik serial, key event or device information. Device
// information replaces the connected-mouse record of the session.
class ConnectionDataManager
{
public:
    using PcmCallback = std::function<void(const QByteArray &pcm, bool last)>;

    // The components the parser talks to; the Null ones of their headers stand for a
    // component that is not there.
    struct Collaborators {
        UsbLinkQuery &usbLink;
        BleLinkQuery &bleLink;
        KeyEventSink &keyEvents;
        AudioReportDecoder &audioDecoder;
        DpiTableSink &dpiTable;
        IdentificationSource &identifications;
        RVUserInfoData &session;
    };

    static ConnectionDataManager &sharedConnectionDataManager();

    explicit ConnectionDataManager(const Collaborators &collaborators);
    ConnectionDataManager(const ConnectionDataManager &) = delete;
    ConnectionDataManager &operator=(const ConnectionDataManager &) = delete;

    // Handles one report; isBlooth: it came over Bluetooth LE.
    void beginProcessingTheConnectionData(const QByteArray &report, bool isBlooth);

    // Whether the open USB mouse sends its microphone audio inside its HID reports
    // (devieType 6). Also run after a cloud configuration has loaded.
    void setUsbAudioInputMode();

    // HID strings of the open USB mouse, or empty.
    QString getManufacturer() const;
    QString getProduct() const;
    bool isTessik() const;

    // The one consumer of device audio; replaces an earlier one. It is called on the main
    // thread, within the report's handling, once per audio report that gives PCM, with the
    // last-packet flag. An empty callback stands for no consumer.
    void pcmAudioCallBack(PcmCallback callback);

    // Told the model of every mouse record the parser installs or renumbers; null for nobody.
    // Not owned.
    void setConnectedModelSink(ConnectedModelSink *sink) { m_modelSink = sink; }
    ConnectedModelSink *connectedModelSink() const { return m_modelSink; }

    bool isBooth() const { return m_isBooth; }
    bool theLastPcmPack() const { return m_theLastPcmPack; }
    const QByteArray &noSendData() const { return m_noSendData; }

    // "tovu" and the lower-case hex text of the serial bytes, the second byte written "00".
    static QString getSN(QByteArrayView serialBytes);

private:
    void setDeviceCodeFrom(const QByteArray &report);
    void setAudioDatas(const QByteArray &report);
    void setTessikMouseInfo(const QByteArray &report);
    qint64 getEventWith(quint8 keyByte);
    void setMouseInfo(const QByteArray &report);
    qint64 getDeviceNum(const QByteArray &report) const;
    bool isNewProtocol() const;
    QList<IdentificationModel> identifications() const;

    UsbLinkQuery &m_usbLink;
    BleLinkQuery &m_bleLink;
    KeyEventSink &m_keyEvents;
    AudioReportDecoder &m_audioDecoder;
    DpiTableSink &m_dpiTable;
    IdentificationSource &m_identifications;
    RVUserInfoData &m_session;

    bool m_isBooth = false;
    QByteArray m_noSendData;
    bool m_theLastPcmPack = false;
    PcmCallback m_pcmCallBack;
    ConnectedModelSink *m_modelSink = nullptr;
    QObject m_delayContext; // the delayed notification goes with the parser
};
