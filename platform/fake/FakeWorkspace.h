#pragma once

#include "platform/Workspace.h"

#include <QList>

namespace platform
{

class FakeWorkspace : public Workspace
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }

    QList<QUrl> opened;
};

} // namespace platform
