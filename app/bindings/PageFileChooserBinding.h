#pragma once

#include "home/ports/PageFileChooser.h"

class SearchCmdManager;

// The pages' file chooser: the voice commands' chooser of a file or folder.
class PageFileChooserBinding : public PageFileChooser
{
public:
    explicit PageFileChooserBinding(SearchCmdManager &commands);

    void chooseItem(std::function<void(const QString &target)> chosen) override;

private:
    SearchCmdManager &m_commands;
};
