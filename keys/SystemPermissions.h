#pragma once

#include "base/util/AppLog.h"

#include <QtGlobal>

// The system permissions a feature needs, and the page that explains how to grant them.
class SystemPermissions
{
public:
    // Indexes of checkSystemPermission.
    static constexpr quint64 ScreenRecording = 4;

    virtual ~SystemPermissions() = default;

    virtual bool checkSystemPermission(quint64 index) = 0;
    virtual void openAuthWebView() = 0;
};

// Until the permission checks exist: everything counts as granted, so features run and
// a missing permission shows as the feature's own failure.
class NullSystemPermissions : public SystemPermissions
{
public:
    bool checkSystemPermission(quint64) override { return true; }
    void openAuthWebView() override { AppLog("The permission page is not built yet"); }
};
