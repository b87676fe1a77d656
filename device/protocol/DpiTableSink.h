#pragma once

#include <QtGlobal>

// Pointer resolution: picks the DPI table of the mouse's optical sensor type (0 to 15).
class DpiTableSink
{
public:
    virtual ~DpiTableSink() = default;

    virtual void setMouseDpiArrayWithType(qint64 sensorType) = 0;
};

// Until pointer resolution exists: the sensor type is not used.
class NullDpiTableSink : public DpiTableSink
{
public:
    void setMouseDpiArrayWithType(qint64) override { }
};
