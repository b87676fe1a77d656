#pragma once

#include "home/bridge/RequestParams.h"

#include <QJsonValue>
#include <QString>

#include <functional>

class BridgeRouter;
class LanguageManger;
class MKeyManager;
class PageFileChooser;

// Answers the pages' requests: the synchronous table run in its order, the requests
// that answer later, and the reply envelope. The handlers behind the paths are registered
// on the bridge router by the features that own them; a row without a handler answers the
// empty text. Keeps no state. Main thread.
class ApplicationManager
{
public:
    struct Neighbours {
        const BridgeRouter &router;
        const LanguageManger &language;
        MKeyManager &keys;
        PageFileChooser &fileChooser;
    };
    // Called with the envelope's JSON text; the flag is always true.
    using CallBack = std::function<void(bool answered, const QString &envelope)>;

    static ApplicationManager &sharedApplicationManager();
    explicit ApplicationManager(const Neighbours &neighbours);

    // Runs every matching row; the last handler with a result gives the data.
    QString getCustomPortContentWith(const QString &request) const;
    // callBack runs once when the request is answered; never when the user cancels.
    void getCustomPortContentWith(const QString &request, CallBack callBack) const;
    RequestParams::Params getParamsWithUrlString(const QString &request) const;

    // Whether the page container sends the request to the asynchronous dispatcher.
    static bool isAsynchronous(const QString &request);
    // {"message":"获取成功","code":0,"data":data,"request":request} as compact JSON text.
    static QString envelope(const QJsonValue &data, const QString &request);
    // A value as compact JSON text (a JSON string's own JSON text for a string).
    static QString jsonText(const QJsonValue &value);

private:
    void routeLater(const QString &name, const QString &request, const CallBack &callBack) const;

    Neighbours m_neighbours;
};
