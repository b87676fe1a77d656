#pragma once

#include "keys/UsageStatistics.h"

class StatisticManager;

// Key dispatch's usage events, handed to the device home page.
class UsageStatisticsBinding : public UsageStatistics
{
public:
    explicit UsageStatisticsBinding(StatisticManager &statistics);

    void deviceStatisticWtihState(quint64 state, const QVariantMap &datas) override;

private:
    StatisticManager &m_statistics;
};
