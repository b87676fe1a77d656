#pragma once

#include <QJsonObject>
#include <QString>

// One USB identification of a mouse model, in built-in and cloud configurations alike.
struct IdentificationModel {
    QString reportId;
    QString vid; // hexadecimal, with or without "0x"
    QString pid; // hexadecimal, with or without "0x"
    QString model; // model number as decimal text
    QString usagePage;
    bool rawdata = false; // the model sends its microphone audio inside HID reports
    QString name; // the device's HID product string

    static IdentificationModel fromJson(const QJsonObject &object);
};
