#pragma once

#include "ui/appearance/DarkModeManager.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace appearance_detail
{

// One registration: the last appearance it delivered and the values still queued for the
// main thread, so values are delivered in order and a repeated one is dropped.
struct Follower {
    std::optional<bool> delivered;
    std::atomic<int> queued { 0 };
};

} // namespace appearance_detail

// Colours the receiver for the light or dark appearance: runs the callback of the current
// appearance at once (before returning, on the main thread), then the other one on every
// flip, on the main thread, until the receiver is destroyed. Null callbacks are skipped.
template<typename Receiver>
void excuteLight(Receiver *receiver, std::type_identity_t<std::function<void(Receiver *)>> light,
    std::type_identity_t<std::function<void(Receiver *)>> drak)
{
    static_assert(std::is_base_of_v<QObject, Receiver>, "the registration ends with a QObject");
    DarkModeManager &manager = DarkModeManager::shared();
    auto follower = std::make_shared<appearance_detail::Follower>();
    QPointer<Receiver> weak(receiver);
    auto deliver = [follower, weak, light = std::move(light), drak = std::move(drak)](bool dark) {
        if (follower->delivered == dark)
            return;
        follower->delivered = dark;
        const std::function<void(Receiver *)> &callback = dark ? drak : light;
        if (callback)
            callback(weak.data());
    };
    auto arrive = [follower, weak, deliver](bool dark) {
        if (!weak)
            return;
        const bool onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (onMainThread && follower->queued.load() == 0) {
            deliver(dark);
            return;
        }
        ++follower->queued;
        QMetaObject::invokeMethod(
            weak.data(),
            [follower, deliver, dark] {
                --follower->queued;
                deliver(dark);
            },
            Qt::QueuedConnection);
    };
    QObject::connect(&manager, &DarkModeManager::systemDarkModeAssigned, receiver, arrive, Qt::DirectConnection);
    arrive(manager.systemDarkMode());
}
