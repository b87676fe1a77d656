#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// Process-wide events by name. Delivery is synchronous on the posting thread;
// an observer goes away with its context object or through removeObserver.
class NotificationCenter
{
public:
    using Callback = std::function<void(const QVariant &object)>;
    using Token = quint64;

    // The process-wide centre the application registered (SharedInstance).
    static NotificationCenter &defaultCenter();

    Token addObserver(const QString &name, QObject *context, Callback callback);
    void removeObserver(Token token);
    void removeObservers(QObject *context);
    void post(const QString &name, const QVariant &object = {});

private:
    struct Observer {
        Token token;
        QString name;
        QPointer<QObject> context;
        Callback callback;
    };

    bool isRegistered(Token token);

    QMutex m_mutex;
    std::vector<Observer> m_observers;
    Token m_nextToken = 1;
};
