#pragma once

#include "base/util/AppLog.h"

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

// Until usage statistics exist: events go nowhere.
class NullUsageStatistics : public UsageStatistics
{
public:
    void deviceStatisticWtihState(quint64 state, const QVariantMap &) override
    {
        AppLog("Usage statistics are not built yet: event %llu dropped", static_cast<unsigned long long>(state));
    }
};
