#pragma once

#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/NotificationCenter.h"
#include "base/util/QtScheduler.h"
#include "base/util/SharedInstance.h"

namespace testsupport
{

// The foundation every test process has, registered as the application's root registers
// it, for as long as it lives. Build it after isolateFromUserFiles(), the application object
// and the platform's services, so no test reaches the user's files.
class SharedFoundation
{
public:
    SharedFoundation();
    SharedFoundation(const SharedFoundation &) = delete;
    SharedFoundation &operator=(const SharedFoundation &) = delete;

private:
    ServiceSettings m_settings;
    SharedInstance<ServiceSettings>::Registration m_settingsRegistration { m_settings };
    QtScheduler m_scheduler;
    SharedInstance<Scheduler>::Registration m_schedulerRegistration { m_scheduler };
    NotificationCenter m_notifications;
    SharedInstance<NotificationCenter>::Registration m_notificationsRegistration { m_notifications };
    UserDefaults m_defaults;
    SharedInstance<UserDefaults>::Registration m_defaultsRegistration { m_defaults };
    RVUserInfoData m_session;
    SharedInstance<RVUserInfoData>::Registration m_sessionRegistration { m_session };
    LocalizedStringTables m_stringTables;
    SharedInstance<LocalizedStringTables>::Registration m_stringTablesRegistration { m_stringTables };
    RVHttpRequestManager m_requests;
    SharedInstance<RVHttpRequestManager>::Registration m_requestsRegistration { m_requests };
};

} // namespace testsupport
