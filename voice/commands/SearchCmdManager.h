#pragma once

#include <QString>

class MKeyManager;

namespace platform
{
class Workspace;
}

// Voice commands: runs a recognised command, and opens the file chosen for the M key.
// Main thread only.
class SearchCmdManager
{
public:
    static SearchCmdManager &sharedSearchCmdManager();

    SearchCmdManager(MKeyManager &keys, platform::Workspace &workspace);
    SearchCmdManager(const SearchCmdManager &) = delete;
    SearchCmdManager &operator=(const SearchCmdManager &) = delete;

    void requestMatchingCmd(const QString &text);
    // Opens the file or folder of MKeyManager's fileUrl (a path or a file URL) with its
    // default application; nothing when none is chosen or it no longer exists.
    void openFile();

private:
    MKeyManager &m_keys;
    platform::Workspace &m_workspace;
};
