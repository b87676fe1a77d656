#pragma once

#include <QString>
#include <QStringList>

// What the report parser and the audio decoder ask of the Bluetooth LE link about the
// peripheral it is connected to.
class BleLinkQuery
{
public:
    virtual ~BleLinkQuery() = default;

    // UUID texts of the connected peripheral's services; empty without a peripheral.
    virtual QStringList serviceUuids() const = 0;
    // The peripheral speaks the new protocol (model number in bytes 6 and 9).
    virtual bool isNewAgreement() const = 0;
    // UUID text of the write characteristic ("B03F"); empty without one.
    virtual QString writeCharacteristicUuid() const = 0;
};

// Until the Bluetooth LE link exists: no peripheral.
class NullBleLinkQuery : public BleLinkQuery
{
public:
    QStringList serviceUuids() const override { return {}; }
    bool isNewAgreement() const override { return false; }
    QString writeCharacteristicUuid() const override { return {}; }
};
