#pragma once

#include "keys/SystemPermissions.h"

class RVAuthorizeManager;

// Key dispatch's permissions: the desktop's answers and the permission page.
class SystemPermissionsBinding : public SystemPermissions
{
public:
    explicit SystemPermissionsBinding(RVAuthorizeManager &authorize);

    bool checkSystemPermission(quint64 index) override;
    void openAuthWebView() override;

private:
    RVAuthorizeManager &m_authorize;
};
