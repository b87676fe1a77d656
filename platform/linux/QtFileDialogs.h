#pragma once

#include "platform/FileDialogs.h"

namespace platform
{

// Qt's own dialogs rather than the desktop's: only they can accept a file or a folder in
// one dialog. Window-modal to the request's parent, application-modal without one.
class QtFileDialogs : public FileDialogs
{
public:
    void chooseOpenItem(const FileDialogRequest &request, Answer answer) override;
    void chooseOpenItems(const FileDialogRequest &request, Answers answers) override;
    void chooseSavePath(const FileDialogRequest &request, Answer answer) override;
};

} // namespace platform
