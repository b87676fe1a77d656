#include "voice/commands/SearchCmdManager.h"
#include "base/util/SharedInstance.h"
#include "platform/Workspace.h"

#include "base/util/AppLog.h"
#include "device/config/MKeyManager.h"

#include <QFileInfo>
#include <QUrl>

namespace
{

// The file chooser of the pages hands over a file URL; a plain path is taken as it is.
QString localPath(const QString &fileUrl)
{
    if (fileUrl.startsWith(QLatin1String("file:")))
        return QUrl(fileUrl).toLocalFile();
    return fileUrl;
}

} // namespace

SearchCmdManager &SearchCmdManager::sharedSearchCmdManager()
{
    return SharedInstance<SearchCmdManager>::get();
}

SearchCmdManager::SearchCmdManager(MKeyManager &keys, platform::Workspace &workspace)
    : m_keys(keys)
    , m_workspace(workspace)
{
}

void SearchCmdManager::requestMatchingCmd(const QString &text)
{
    AppLog("Voice commands are not built yet: a command of %lld characters is dropped",
        static_cast<long long>(text.size()));
}

void SearchCmdManager::openFile()
{
    const QString fileUrl = m_keys.fileUrl();
    if (fileUrl.isEmpty())
        return;
    const QString path = localPath(fileUrl);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        AppLog("The file chosen for the key no longer exists");
        return;
    }
    if (!m_workspace.openFile(path))
        AppLog("The file chosen for the key could not be opened");
}
