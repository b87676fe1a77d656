#pragma once

#include <QString>

#include <functional>

// The file-or-folder chooser that a page's "open dialog" request runs: the voice commands'
// chooser, so an item chosen here is one a command or key may open.
class PageFileChooser
{
public:
    virtual ~PageFileChooser() = default;

    // chosen runs with the chosen item's address; never when the user cancels.
    virtual void chooseItem(std::function<void(const QString &target)> chosen) = 0;
};
