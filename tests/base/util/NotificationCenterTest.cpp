#include "base/util/NotificationCenter.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(NotificationCenter, DeliversByNameInRegistrationOrder)
{
    NotificationCenter center;
    QObject context;
    QStringList seen;
    center.addObserver(
        QStringLiteral("A"), &context, [&](const QVariant &object) { seen << "first:" + object.toString(); });
    center.addObserver(QStringLiteral("B"), &context, [&](const QVariant &) { seen << QStringLiteral("other"); });
    center.addObserver(QStringLiteral("A"), &context, [&](const QVariant &) { seen << QStringLiteral("second"); });

    center.post(QStringLiteral("A"), QStringLiteral("x"));

    EXPECT_EQ(seen, (QStringList { QStringLiteral("first:x"), QStringLiteral("second") }));
}

TEST(NotificationCenter, ForgetsObserversWhoseContextIsGoneOrRemoved)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(QStringLiteral("A"), context.get(), [&](const QVariant &) { ++calls; });
    QObject kept;
    const auto token = center.addObserver(QStringLiteral("A"), &kept, [&](const QVariant &) { ++calls; });

    context.reset();
    center.removeObserver(token);
    center.post(QStringLiteral("A"));

    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, ObserverMayPostAndUnregisterDuringDelivery)
{
    NotificationCenter center;
    QObject context;
    QStringList seen;
    NotificationCenter::Token later = 0;
    center.addObserver(QStringLiteral("A"), &context, [&](const QVariant &) {
        seen << QStringLiteral("A");
        center.removeObserver(later);
        center.post(QStringLiteral("B"));
    });
    later
        = center.addObserver(QStringLiteral("A"), &context, [&](const QVariant &) { seen << QStringLiteral("late"); });
    center.addObserver(QStringLiteral("B"), &context, [&](const QVariant &) { seen << QStringLiteral("B"); });

    center.post(QStringLiteral("A"));

    EXPECT_EQ(seen, (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
}

} // namespace
