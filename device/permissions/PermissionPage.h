#pragma once

#include "base/util/AppLog.h"

// The application's page that explains how to grant the system permissions, opened when
// a feature finds one missing.
class PermissionPage
{
public:
    virtual ~PermissionPage() = default;

    virtual void openAuthWebView() = 0;
};

// Until the page's window exists: opening it only logs.
class NullPermissionPage : public PermissionPage
{
public:
    void openAuthWebView() override { AppLog("The permission page is not built yet"); }
};
