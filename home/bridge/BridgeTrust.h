#pragma once

#include "home/web/PageClassifier.h"

#include <QString>

// Who may ask the application: our local pages anything; the pages of configured web tabs
// everything but what acts on this machine; any other page nothing.
namespace BridgeTrust
{
bool actsOnThisMachine(const QString &request);
bool mayAsk(PageClassifier::Kind page, const QString &request);
// Offering a file for saving follows the rule of a request that does not act on this machine.
bool mayOfferFile(PageClassifier::Kind page);
} // namespace BridgeTrust
