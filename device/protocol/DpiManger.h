#pragma once

#include "device/protocol/DpiTableSink.h"

#include <QStringList>

class RVUserInfoData;
class SendDataManage;

// The pointer-resolution levels of the connected mouse's sensor type: their names, the
// conversions between the mouse's raw values and list positions, and setting a level on
// the mouse. Main thread only.
class DpiManger : public DpiTableSink
{
public:
    static constexpr qint64 NotFound = -1;

    static DpiManger &sharedDpiManger();

    DpiManger(RVUserInfoData &session, SendDataManage &frames);
    DpiManger(const DpiManger &) = delete;
    DpiManger &operator=(const DpiManger &) = delete;

    // Types 1 to 12 replace the list; any other type keeps the one there is.
    void setMouseDpiArrayWithType(qint64 sensorType) override;
    // The type's list, or the default names while no report has set one.
    QStringList getMouseDpiArray() const;

    // By the sensor type of the connected mouse.
    qint64 getIndexWithDpiNum(qint64 rawDpi) const;
    qint64 getDpiNumWithIndex(qint64 index) const;
    qint64 getIndexWithDpiString(const QString &name) const;
    // The name of the connected mouse's level; "" when its raw value has none.
    QString getDpiStringWithDpiNum() const;
    // Sends the level at a position of the list; any other index is refused.
    void setDpiNumByIndex(qint64 index);

private:
    qint64 mouseType() const;

    RVUserInfoData &m_session;
    SendDataManage &m_frames;
    QStringList m_dpiArray;
};
