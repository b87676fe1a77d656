#pragma once

#include "platform/FileDialogs.h"

namespace platform
{

// QFileDialog, opened window-modal; it deletes itself once answered.
class QtFileDialogs : public FileDialogs
{
public:
    void chooseToOpen(QWidget *parent, const OpenOptions &options, Opened done) override;
    void chooseToSave(QWidget *parent, const QString &suggestedName, const QString &suffix, Saved done) override;
};

} // namespace platform
