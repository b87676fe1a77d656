#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "home/bridge/BridgeMessage.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/BridgeTrust.h"
#include "home/bridge/CoreRequests.h"
#include "home/bridge/RequestDispatch.h"
#include "home/bridge/RequestParams.h"
#include "home/bridge/RequestTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A page's message body (UTF-8 JSON text, as the page's script posts it) through the
// container's reading and the trust rule, and a request text through the parameter parser
// and the synchronous dispatcher; the input is taken as both. A body reads as a query or a
// file offer, never both, and a callback is called only when it is a plain dotted name. The
// parser must give only names and values that stand in the text; the dispatcher must run a
// row only when its literal is in the request's path (a literal with "?" at the request's
// start) and answer an envelope of exactly four entries.

namespace
{

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void parse(const QString &request)
{
    const RequestParams::Params params
        = RequestParams::parse(request, [](const QString &text) { return text.size() == 1 ? text : QString(); });
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        check(request.contains(it.key()));
        // The one-piece forms remove their prefix or decode; every other value stands in the text.
        static const QStringList rewritten { QStringLiteral("search_engine"), QStringLiteral("list"),
            QStringLiteral("mKey_searchEngine"), QStringLiteral("keywordTypeDesc") };
        if (!rewritten.contains(it.key()))
            check(request.contains(it.value()));
    }
}

void dispatch(const QString &request)
{
    static RVUserInfoData session;
    static NotificationCenter notifications;
    static QStringList ran;
    static const BridgeRouter router = [] {
        BridgeRouter router;
        registerCoreRequests(router, session, notifications);
        for (const RequestTable::Row &row : RequestTable::synchronousRows()) {
            if (!router.handler(row.handlerName))
                router.registerHandler(row.handlerName, [name = row.handlerName](const QJsonObject &, auto answer) {
                    ran << name;
                    answer(name);
                });
        }
        return router;
    }();
    ran.clear();
    const QJsonValue data = RequestDispatch::synchronousData(router, request);
    const QString path = request.section(QLatin1Char('?'), 0, 0);
    // Stated apart from the table's own matcher: equals on the whole text, a literal with "?"
    // at the start, any other inside the path.
    const auto stands = [&](const RequestTable::Literal &literal) {
        if (literal.text.isEmpty())
            return false;
        if (literal.test == RequestTable::Test::Equals)
            return request == literal.text;
        return literal.text.contains(QLatin1Char('?')) ? request.startsWith(literal.text) : path.contains(literal.text);
    };
    for (const QString &name : std::as_const(ran)) {
        bool named = false;
        for (const RequestTable::Row &row : RequestTable::synchronousRows())
            named = named || (row.handlerName == name && (stands(row.literal) || stands(row.alsoLiteral)));
        check(named);
    }
    check(data.isString() || data.isObject() || data.isArray());
    const QJsonObject envelope = QJsonDocument::fromJson(RequestDispatch::envelope(data, request).toUtf8()).object();
    check(envelope.size() == 4);
    check(envelope.value(QLatin1String("request")).toString() == request);
    if (RequestDispatch::isAsynchronous(request))
        check(path.contains(QLatin1String("operation/openDialog"))
            || path.contains(QLatin1String("voiceSearch/deleteKeyWord"))
            || request.startsWith(QLatin1String("device/setDeviceSetting?fileLocation=undefined")));
}

bool isPlainDottedName(const QString &name)
{
    bool nameStarts = true;
    for (const QChar c : name) {
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_') || c == QLatin1Char('$');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (c == QLatin1Char('.')) {
            if (nameStarts)
                return false;
            nameStarts = true;
        } else if (letter || (digit && !nameStarts)) {
            nameStarts = false;
        } else {
            return false;
        }
    }
    return !nameStarts;
}

void judge(const QString &request)
{
    using Kind = PageClassifier::Kind;
    for (const bool receivesToken : { false, true }) {
        check(BridgeTrust::mayAsk({ Kind::LocalPage, receivesToken }, request));
        check(!BridgeTrust::mayAsk({ Kind::Foreign, receivesToken }, request));
        const bool tabMayAsk = BridgeTrust::mayAsk({ Kind::ConfiguredTab, receivesToken }, request);
        if (BridgeTrust::actsOnThisMachine(request) || (!receivesToken && BridgeTrust::asksForToken(request)))
            check(!tabMayAsk);
        else
            check(tabMayAsk);
    }
    if (BridgeTrust::asksForToken(request))
        check(request == QLatin1String("device/deviceToken"));
}

void read(const QString &body)
{
    const std::optional<BridgeMessage::Query> query = BridgeMessage::readQuery(body);
    const std::optional<QString> offer = BridgeMessage::readFileOffer(body);
    check(!(query && offer));
    if (offer)
        check(body.trimmed().startsWith(QLatin1Char('"')));
    if (!query)
        return;
    check(body.trimmed().startsWith(QLatin1Char('{')));
    check(BridgeMessage::isCallableName(query->callBack) == isPlainDottedName(query->callBack));
    judge(query->request);
    parse(query->request);
    dispatch(query->request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString request = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    read(request);
    judge(request);
    parse(request);
    dispatch(request);
    return 0;
}
