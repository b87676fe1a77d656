#pragma once

#include "home/web/PageClassifier.h"

#include <QString>

// Who may ask the application: our local pages anything; the pages of configured web tabs
// everything but what acts on this machine, and the page token only where it is given to
// them anyway; any other page nothing.
namespace BridgeTrust
{

// What the asking page is, by its main frame's address.
struct Page {
    PageClassifier::Kind kind = PageClassifier::Kind::Foreign;
    // The page gets the token by injection after its loads (PageClassifier::receivesToken).
    bool receivesToken = false;
};

bool actsOnThisMachine(const QString &request);
bool asksForToken(const QString &request);
bool mayAsk(const Page &page, const QString &request);

} // namespace BridgeTrust
