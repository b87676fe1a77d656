#pragma once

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
