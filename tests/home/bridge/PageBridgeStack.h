#pragma once

#include "base/util/NotificationCenter.h"
#include "device/config/MKeyManager.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/CoreRequests.h"
#include "home/ports/PageFileChooser.h"
#include "home/web/HomeWebContext.h"
#include "tests/home/bridge/OperationScene.h"
#include "tests/home/web/WebScene.h"
#include "tests/home/web/WebViewHarness.h"

namespace testsupport
{

// What a page's container talks to over a web scene: one router with the core and operation
// requests, the key manager, the application manager and the pages' web context.
struct PageBridgeStack {
    PageBridgeStack(WebScene &scene, NotificationCenter &notifications, PageFileChooser &chooser)
        : operations(scene, notifications)
        , keys(scene.defaults, scene.config)
        , manager(ApplicationManager::Neighbours {
              .router = router, .language = scene.language, .keys = keys, .fileChooser = chooser })
        , context(scene.webContext(WebViewHarness::profile()))
    {
        registerCoreRequests(router, scene.session, notifications);
        operations.registerOn(router);
    }

    BridgeRouter router;
    OperationScene operations;
    MKeyManager keys;
    ApplicationManager manager;
    HomeWebContext context;
};

} // namespace testsupport
