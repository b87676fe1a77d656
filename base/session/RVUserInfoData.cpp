/*
 * Gives out the shared session object and makes its mouse record on first reading.
 */
#include "base/session/RVUserInfoData.h"
#include "base/util/SharedInstance.h"

RVUserInfoData &RVUserInfoData::sharedRVUserInfoData()
{
    return SharedInstance<RVUserInfoData>::get();
}

std::shared_ptr<RVMouseInfoItem> RVUserInfoData::mouseInfoItem()
{
    // After null was set, the next read makes a fresh record; holders of the old one keep theirs.
    if (!m_mouseInfoItem)
        m_mouseInfoItem = std::make_shared<RVMouseInfoItem>();
    return m_mouseInfoItem;
}

void RVUserInfoData::setMouseInfoItem(std::shared_ptr<RVMouseInfoItem> item)
{
    m_mouseInfoItem = std::move(item);
}
