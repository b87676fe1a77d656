/*
 * Keeps all observers in one list guarded by a mutex. Posting copies the matching entries under
 * the lock and then calls them one after another, checking each again just before its turn.
 * Observers whose context has been destroyed are cleared out at the next post, whatever its name.
 */
#include "base/util/NotificationCenter.h"

#include "base/util/SharedInstance.h"

#include <QMutexLocker>

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    return SharedInstance<NotificationCenter>::get();
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, QObject *context, Callback callback)
{
    // A null context would look like a destroyed one, and the next post would drop the observer.
    Q_ASSERT(context);
    QMutexLocker lock(&m_mutex);
    const Token token = m_nextToken++;
    // Nothing is merged: registering the same context and name twice means two calls per post.
    m_observers.push_back({ token, name, context, std::move(callback) });
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [token](const Observer &o) { return o.token == token; });
}

void NotificationCenter::removeObservers(QObject *context)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [context](const Observer &o) { return o.context == context; });
}

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    std::vector<Observer> receivers;
    {
        QMutexLocker lock(&m_mutex);
        std::erase_if(m_observers, [](const Observer &o) { return o.context.isNull(); });
        std::copy_if(m_observers.begin(), m_observers.end(), std::back_inserter(receivers),
            [&name](const Observer &o) { return o.name == name; });
    }
    // Called outside the lock: an observer may post or (un)register in turn.
    for (const Observer &observer : receivers) {
        // An earlier callback of this round may have removed this observer or destroyed its
        // context. One added during the round is not in the copy and waits for the next post.
        if (observer.context && isRegistered(observer.token))
            observer.callback(object);
    }
}

bool NotificationCenter::isRegistered(Token token)
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_observers.begin(), m_observers.end(), [token](const Observer &o) { return o.token == token; });
}
