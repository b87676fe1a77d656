#pragma once

#include <QVariantMap>

// Usage events handed to the device home page.
class UsageStatistics
{
public:
    // The event of a finished function: its name, start, end and duration.
    static constexpr quint64 FunctionEvent = 2;

    virtual ~UsageStatistics() = default;

    virtual void deviceStatisticWtihState(quint64 state, const QVariantMap &datas) = 0;
};
