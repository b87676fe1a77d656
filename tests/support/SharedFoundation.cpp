/*
 * Builds the services in the header's order of declaration; the request manager comes last because
 * it takes the session, the settings and the platform's reachability.
 */
#include "tests/support/SharedFoundation.h"
#include "base/storage/AppPaths.h"
#include "platform/PlatformServices.h"

namespace testsupport
{

SharedFoundation::SharedFoundation()
    : m_settings(ServiceSettings::standardSettings())
    , m_defaults(UserDefaults::standardFilePath())
    , m_stringTables(AppPaths::resourceDirectory())
    , m_requests(m_session, m_settings, *platform::services().reachability)
{
}

} // namespace testsupport
