/*
 * Hands each usage event, its state number and data unchanged, to the statistic manager it
 * borrows.
 */
#include "app/bindings/UsageStatisticsBinding.h"

#include "device/stats/StatisticManager.h"

UsageStatisticsBinding::UsageStatisticsBinding(StatisticManager &statistics)
    : m_statistics(statistics)
{
}

void UsageStatisticsBinding::deviceStatisticWtihState(quint64 state, const QVariantMap &datas)
{
    m_statistics.deviceStatisticWtihState(state, datas);
}
