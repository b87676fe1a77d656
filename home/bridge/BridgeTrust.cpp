/*
 * Decides whether a request may be answered from two things: the kind of page that asks and what
 * the request's text matches. The two text tests know nothing of the page; mayAsk joins them with
 * its kind. Nothing is remembered between calls.
 */
#include "home/bridge/BridgeTrust.h"

#include "home/bridge/RequestTable.h"

#include <array>

namespace BridgeTrust
{

bool actsOnThisMachine(const QString &request)
{
    // Built at the first call and then kept. The first entry names its type because std::array
    // would take a bare inner brace for its whole list. A further entry needs the 13 raised.
    static const std::array<RequestTable::Literal, 13> localActions {
        RequestTable::Literal { QStringLiteral("app/sendEmail"), RequestTable::Test::Contains },
        { QStringLiteral("app/exportLogs"), RequestTable::Test::Contains },
        { QStringLiteral("operation/openPath"), RequestTable::Test::Contains },
        { QStringLiteral("voiceSearch/addKeyWord"), RequestTable::Test::Contains },
        { QStringLiteral("voiceSearch/editKeyWord"), RequestTable::Test::Contains },
        { QStringLiteral("operation/setAiPageList"), RequestTable::Test::Contains },
        { QStringLiteral("app/setAppSetting"), RequestTable::Test::Contains },
        { QStringLiteral("app/setSystemAuthority"), RequestTable::Test::Contains },
        { QStringLiteral("app/openMouseSettings"), RequestTable::Test::Contains },
        // The settings answer holds the user's home path.
        { QStringLiteral("app/appSetting"), RequestTable::Test::Contains },
        RequestTable::openDialog(),
        RequestTable::chooseFileLocation(),
        RequestTable::deleteKeyWord(),
    };
    for (const RequestTable::Literal &literal : localActions) {
        if (RequestTable::matches(request, literal))
            return true;
    }
    return false;
}

bool asksForToken(const QString &request)
{
    return RequestTable::matches(request, RequestTable::deviceToken());
}

bool mayAsk(const Page &page, const QString &request)
{
    switch (page.kind) {
    case PageClassifier::Kind::LocalPage:
        return true;
    case PageClassifier::Kind::ConfiguredTab:
        return !actsOnThisMachine(request) && (page.receivesToken || !asksForToken(request));
    case PageClassifier::Kind::Foreign:
        return false;
    }
    // A kind outside the three cases ends here and is refused like a foreign page.
    return false;
}

} // namespace BridgeTrust
