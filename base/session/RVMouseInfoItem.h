#pragma once

#include <QString>

// The connected mouse. A new record has every number 0, every flag false and every
// string empty; an empty serial number means that no mouse is connected.
struct RVMouseInfoItem {
    qint64 deviceConnectionMode = 0; // 1 USB HID, 2 Bluetooth LE, 0 none
    bool mousePowerOFF = false;
    bool isOpenDownUrl = false;
    quint16 vid = 0;
    quint16 pid = 0;
    QString sn;
    QString productURL;
    qint64 devieType = 0; // audio input kind: 6 = microphone audio inside the HID reports
    qint64 type = 0; // optical sensor type
    qint64 deviceNum = 0; // model number
    qint64 dpi = 0;
    qint64 led = 0;
    double power = 0;
    QString softwareVersion;
    quint64 dualModeDeviceType = 0;
    QString code;
};
