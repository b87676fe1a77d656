#pragma once

#include <QString>

// What the report parser asks of the USB link about the mouse it has open.
class UsbLinkQuery
{
public:
    virtual ~UsbLinkQuery() = default;

    virtual bool hasOpenDevice() const = 0;
    virtual quint16 vendorId() const = 0;
    virtual quint16 productId() const = 0;
    // The open device's HID "Manufacturer" and "Product" strings, read anew on every call;
    // empty without an open device or when a string cannot be converted.
    virtual QString manufacturerString() const = 0;
    virtual QString productString() const = 0;

    // The Tessik mouse reports its serial number in reports of its own.
    bool isTessik() const { return hasOpenDevice() && vendorId() == 0x1EA7 && productId() == 0x66; }
};

// Until the USB link exists: no open device.
class NullUsbLinkQuery : public UsbLinkQuery
{
public:
    bool hasOpenDevice() const override { return false; }
    quint16 vendorId() const override { return 0; }
    quint16 productId() const override { return 0; }
    QString manufacturerString() const override { return {}; }
    QString productString() const override { return {}; }
};
