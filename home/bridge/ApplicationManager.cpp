/*
 * Answers page requests in two ways, one overload returning the envelope directly and the other
 * passing it to a callback. The matching, parsing and envelope format come from RequestTable,
 * RequestParams and RequestDispatch; this class joins them to the router, the file chooser and the
 * key manager.
 */
#include "home/bridge/ApplicationManager.h"

#include "base/prefs/LanguageManger.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "base/util/SharedInstance.h"
#include "device/config/MKeyManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/RequestDispatch.h"
#include "home/bridge/RequestTable.h"
#include "home/ports/PageFileChooser.h"

#include <QJsonObject>

ApplicationManager &ApplicationManager::sharedApplicationManager()
{
    return SharedInstance<ApplicationManager>::get();
}

ApplicationManager::ApplicationManager(const Neighbours &neighbours)
    : m_neighbours(neighbours)
{
}

QString ApplicationManager::getCustomPortContentWith(const QString &request) const
{
    const QJsonValue data = RequestDispatch::synchronousData(m_neighbours.router, request);
    AppLog("requestUrl == %s", qUtf8Printable(logExcerpt(request)));
    return envelope(data, request);
}

// Returns nothing itself: a request that matches no row here ends without a call to callBack.
void ApplicationManager::getCustomPortContentWith(const QString &request, CallBack callBack) const
{
    if (RequestTable::matches(request, RequestTable::openDialog())
        || RequestTable::matches(request, RequestTable::chooseFileLocation())) {
        MKeyManager &keys = m_neighbours.keys;
        // The choice may come after this method has returned, so the request and callBack are
        // copied; the key manager is referenced and must outlive the dialog.
        m_neighbours.fileChooser.chooseItem([&keys, request, callBack](const QString &target) {
            // Stored before the reply, and even without a callBack, so a page that reacts to the
            // answer finds the file already set.
            keys.setFileUrl(target);
            const QJsonObject chosen { { QStringLiteral("path"), target } };
            if (callBack)
                callBack(true, envelope(jsonText(chosen), request));
        });
    }
    if (RequestTable::matches(request, RequestTable::deleteKeyWord()))
        routeLater(RequestTable::deleteKeyWord().text, request, callBack);
    if (RequestTable::matches(request, RequestTable::installedAppList()))
        routeLater(RequestTable::installedAppList().text, request, callBack);
    if (RequestTable::matches(request, RequestTable::checkUpdate()))
        routeLater(RequestTable::checkUpdate().text, request, callBack);
}

RequestParams::Params ApplicationManager::getParamsWithUrlString(const QString &request) const
{
    const LanguageManger &language = m_neighbours.language;
    return RequestParams::parse(request, [&language](const QString &typeText) { return language.codeName(typeText); });
}

bool ApplicationManager::isAsynchronous(const QString &request)
{
    return RequestDispatch::isAsynchronous(request);
}

QString ApplicationManager::envelope(const QJsonValue &data, const QString &request)
{
    return RequestDispatch::envelope(data, request);
}

QString ApplicationManager::jsonText(const QJsonValue &value)
{
    return RequestDispatch::jsonText(value);
}

// Calls the handler directly instead of through route, which would answer an unknown name with an
// error reply. Here a missing handler is only logged and callBack doesn't run.
void ApplicationManager::routeLater(const QString &name, const QString &request, const CallBack &callBack) const
{
    const BridgeRouter::Handler *handler = m_neighbours.router.handler(name);
    if (!handler) {
        AppLog("No handler for %s yet", qUtf8Printable(name));
        return;
    }
    (*handler)(QJsonObject { { QStringLiteral("request"), request } }, [request, callBack](const QJsonValue &data) {
        // The envelope's data is a text in either case: an object {"a":1} is sent as its JSON
        // text, while a string passes as it is, since jsonText would put it in quotes.
        if (callBack)
            callBack(true, envelope(data.isString() ? data : jsonText(data), request));
    });
}
