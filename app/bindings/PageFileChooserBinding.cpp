/*
 * Adapts a chooser callback with two arguments to one that takes only the target.
 */
#include "app/bindings/PageFileChooserBinding.h"

#include "voice/commands/SearchCmdManager.h"

PageFileChooserBinding::PageFileChooserBinding(SearchCmdManager &commands)
    : m_commands(commands)
{
}

void PageFileChooserBinding::chooseItem(std::function<void(const QString &target)> chosen)
{
    m_commands.openFileCallback([chosen = std::move(chosen)](bool wasChosen, const QString &target) {
        // When nothing was chosen the page hears nothing; an empty callback is tolerated.
        if (wasChosen && chosen)
            chosen(target);
    });
}
