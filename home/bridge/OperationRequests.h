#pragma once

#include <QString>

class BridgeRouter;
class CheckVersionHelper;
class DeviceConfigManger;
class DpiManger;
class LanguageManger;
class NotificationCenter;
class RVAuthorizeManager;
class RVHttpRequestManager;
class RVUserInfoData;
class Scheduler;
class ServiceSettings;

namespace platform
{
class Permissions;
class Workspace;
} // namespace platform

// The pages' "operation/" requests that act on the application: the one-key diagnosis with
// its server clock check, the status list, the web-tab list and its change, the documents
// folder and the update check.
struct OperationNeighbours {
    RVUserInfoData &session;
    NotificationCenter &notifications;
    DeviceConfigManger &config;
    const LanguageManger &language;
    const DpiManger &dpi;
    RVAuthorizeManager &authorize;
    // Asked directly by the diagnosis, which must bring up no prompt.
    platform::Permissions &permissions;
    platform::Workspace &workspace;
    QString documentsFolder;
    QString applicationPath;
    CheckVersionHelper &checkVersion;
    const RVHttpRequestManager &requests;
    const ServiceSettings &settings;
    const Scheduler &clock;
};

void registerOperationRequests(BridgeRouter &router, const OperationNeighbours &neighbours);
