#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "device/config/DeviceConfigManger.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

QString ruleText()
{
    QFile rule(AppPaths::resourcePath(QStringLiteral("udev/70-deskloom.rules")));
    if (!rule.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(rule.readAll());
}

QString pairText(const QString &vid, const QString &pid)
{
    bool vidOk = false;
    bool pidOk = false;
    const uint vendor = vid.toUInt(&vidOk, 16);
    const uint product = pid.toUInt(&pidOk, 16);
    if (!vidOk || !pidOk)
        return QStringLiteral("unreadable %1/%2").arg(vid, pid);
    return QStringLiteral("%1:%2").arg(vendor, 4, 16, QLatin1Char('0')).arg(product, 4, 16, QLatin1Char('0'));
}

// A desktop user can open every mouse the application knows without root.
TEST(UdevRule, GivesTheSeatUserEveryShippedMouseAndTheLoader)
{
    const QString text = ruleText();
    ASSERT_FALSE(text.isEmpty());

    QSet<QString> granted;
    QSet<QString> grantedVendors;
    static const QRegularExpression pairLine(QStringLiteral(
        R"re(^SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess"$)re"));
    static const QRegularExpression vendorLine(
        QStringLiteral(R"re(^SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="([0-9a-f]{4})", TAG\+="uaccess"$)re"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (const auto match = pairLine.match(line); match.hasMatch())
            granted << match.captured(1) + QLatin1Char(':') + match.captured(2);
        else if (const auto vendor = vendorLine.match(line); vendor.hasMatch())
            grantedVendors << vendor.captured(1);
        else
            ADD_FAILURE() << "unexpected rule line: " << qPrintable(line);
    }

    RVUserInfoData session;
    DeviceConfigManger configs(session, UserDefaults::standardUserDefaults());
    configs.getAllDeviceConfigDatas(AppPaths::resourcePath(QStringLiteral("DeviceConfigs")));
    ASSERT_FALSE(configs.pidList().isEmpty());
    QSet<QString> shipped { QStringLiteral("abc8:ca10") };
    for (const QJsonObject &entry : configs.pidList())
        shipped << pairText(entry.value(QLatin1String("vid")).toString(), entry.value(QLatin1String("pid")).toString());

    EXPECT_EQ(granted, shipped);
    EXPECT_EQ(grantedVendors, QSet<QString> { QStringLiteral("046a") }) << "the firmware loader, any product";
}

} // namespace
