/*
 * Hands permission checks and the opening of the permission page to the authorize manager,
 * returning its answer unchanged and caching nothing.
 */
#include "app/bindings/SystemPermissionsBinding.h"

#include "ui/RVAuthorizeManager.h"

SystemPermissionsBinding::SystemPermissionsBinding(RVAuthorizeManager &authorize)
    : m_authorize(authorize)
{
}

bool SystemPermissionsBinding::checkSystemPermission(quint64 index)
{
    return m_authorize.checkSystemPermission(index);
}

void SystemPermissionsBinding::openAuthWebView()
{
    m_authorize.openAuthWebView();
}
