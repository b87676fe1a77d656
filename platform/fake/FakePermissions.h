#pragma once

#include "platform/Permissions.h"

#include <QList>
#include <QMap>

namespace platform
{

// Answers set by the test (granted unless set otherwise); counts the questions.
class FakePermissions : public Permissions
{
public:
    QMap<Permission, bool> answers;
    QList<ClientWindow> windows;
    int questions = 0;

    bool isGranted(Permission permission) override
    {
        ++questions;
        return answers.value(permission, true);
    }
    QList<ClientWindow> clientWindows() override { return windows; }
};

// Records the settings it was asked to open.
class FakeSettingsPanes : public SettingsPanes
{
public:
    QList<Permission> opened;

    void open(Permission permission) override { opened << permission; }
};

} // namespace platform
