#pragma once

class BridgeRouter;
class NotificationCenter;
class RVUserInfoData;

// The requests the bridge answers itself: constants, the token and battery of the session,
// and the two notifications the pages post.
void registerCoreRequests(BridgeRouter &router, RVUserInfoData &session, NotificationCenter &notifications);
