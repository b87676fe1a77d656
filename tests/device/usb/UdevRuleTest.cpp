/*
 * Checks the shipped udev rules with a small matcher instead of udev itself. UdevRules parses the
 * text into tokens and notes lines it cannot read; grantsSeatAccess() runs the rules in file order
 * over a made-up device and tells whether it got the uaccess tag. One test compares the id pairs
 * in the rules with those of the shipped configurations, the other tries nodes that resemble the
 * loader's interface in some respects. The fixture parses the file anew for each test and stops
 * that test if no rule was found.
 */
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "device/config/DeviceConfigManger.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace
{

// A device as udev sees it: the node's subsystem, then the node and each parent device
// upwards with its kernel name and attributes.
struct UdevDevice {
    struct Level {
        QString kernel;
        QHash<QString, QString> attributes;
    };
    QString subsystem;
    QList<Level> chain;
};

struct RuleToken {
    QString key;
    QString attribute;
    QString operation;
    QString value;
};
using Rule = QList<RuleToken>;

// Just enough of udev's rule matching for the shipped file: SUBSYSTEM==, ENV{}== and =,
// TAG+=, and KERNELS== and ATTRS{}==, which all have to match on one device of the chain.
// Anything else is reported, so the matcher never passes a rule it does not understand.
class UdevRules
{
public:
    explicit UdevRules(const QString &text)
    {
        // A token such as ATTRS{idVendor}=="abc8" splits into ATTRS, idVendor, == and abc8. The
        // name in braces is optional, and an operator outside these three, such as !=, does not
        // fit the form.
        static const QRegularExpression tokenForm(
            QStringLiteral(R"re(^\s*([A-Z]+)(?:\{([A-Za-z_]+)\})?(==|\+=|=)"([^"]*)"\s*$)re"));
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            // Only a # in the first column marks a comment; an indented one is read as a rule and
            // lands in errors.
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            Rule rule;
            // Commas split even inside quotes, so a value with a comma breaks into pieces that do
            // not fit the form, and its line is reported.
            for (const QString &token : line.split(QLatin1Char(','))) {
                const QRegularExpressionMatch match = tokenForm.match(token);
                if (!match.hasMatch() || !isKnown(match.captured(1), match.captured(3)))
                    errors << line;
                rule.append({ match.captured(1), match.captured(2), match.captured(3), match.captured(4) });
            }
            rules.append(rule);
        }
    }

    bool grantsSeatAccess(const UdevDevice &device) const
    {
        // Values set by one rule stay for the rules after it, so the order of lines matters: a
        // test for a non-empty ENV value matches only if an earlier rule has set it. This lets one
        // rule check the interface level and a later one the USB device level, which a single rule
        // cannot do as its parent tokens must meet on one level.
        QHash<QString, QString> environment;
        bool tagged = false;
        for (const Rule &rule : rules) {
            if (!matches(rule, device, environment))
                continue;
            for (const RuleToken &token : rule) {
                if (token.key == QLatin1String("ENV") && token.operation == QLatin1String("="))
                    environment.insert(token.attribute, token.value);
                else if (token.key == QLatin1String("TAG") && token.value == QLatin1String("uaccess"))
                    tagged = true;
            }
        }
        return tagged;
    }

    QList<Rule> rules;
    QStringList errors;

private:
    // The match keys are accepted with == only, ENV also with =, and TAG with += alone, so a known
    // key with another operator is reported too.
    static bool isKnown(const QString &key, const QString &operation)
    {
        const bool isMatch = operation == QLatin1String("==");
        if (key == QLatin1String("SUBSYSTEM") || key == QLatin1String("KERNELS") || key == QLatin1String("ATTRS"))
            return isMatch;
        if (key == QLatin1String("ENV"))
            return isMatch || operation == QLatin1String("=");
        return key == QLatin1String("TAG") && operation == QLatin1String("+=");
    }

    static bool isParentToken(const RuleToken &token)
    {
        return token.key == QLatin1String("KERNELS") || token.key == QLatin1String("ATTRS");
    }

    static bool matchesLevel(const Rule &rule, const UdevDevice::Level &level)
    {
        return std::all_of(rule.begin(), rule.end(), [&level](const RuleToken &token) {
            // fromWildcard() anchors the pattern, so it has to cover the whole kernel name and not
            // just a part of it.
            if (token.key == QLatin1String("KERNELS"))
                return QRegularExpression::fromWildcard(token.value, Qt::CaseSensitive).match(level.kernel).hasMatch();
            if (token.key == QLatin1String("ATTRS"))
                return level.attributes.value(token.attribute) == token.value;
            // Tokens of other keys count as met here, since matches() has judged them already.
            return true;
        });
    }

    static bool matches(const Rule &rule, const UdevDevice &device, const QHash<QString, QString> &environment)
    {
        for (const RuleToken &token : rule) {
            // Assignments are not conditions; grantsSeatAccess() carries them out once the rule
            // has matched.
            if (token.operation != QLatin1String("=="))
                continue;
            if (token.key == QLatin1String("SUBSYSTEM") && token.value != device.subsystem)
                return false;
            if (token.key == QLatin1String("ENV") && environment.value(token.attribute) != token.value)
                return false;
        }
        if (std::none_of(rule.begin(), rule.end(), isParentToken))
            return true;
        return std::any_of(device.chain.begin(), device.chain.end(),
            [&rule](const UdevDevice::Level &level) { return matchesLevel(rule, level); });
    }
};

QString ruleText()
{
    QFile rule(AppPaths::resourcePath(QStringLiteral("udev/70-deskloom.rules")));
    // A file that cannot be opened gives an empty text and so no rules, which the assertion in
    // SetUp() catches.
    if (!rule.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(rule.readAll());
}

// Brings the ids into one form for comparing: 0xABC8 and 0xCA10 become abc8:ca10, in lower case
// with zeros up to four digits. Text that is no hex number gives an "unreadable" entry instead of
// a pair, so the comparison with the rules fails and shows it.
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

UdevDevice::Level usbDevice(quint16 vendor, quint16 product)
{
    return { QStringLiteral("1-2"),
        { { QStringLiteral("idVendor"), QStringLiteral("%1").arg(vendor, 4, 16, QLatin1Char('0')) },
            { QStringLiteral("idProduct"), QStringLiteral("%1").arg(product, 4, 16, QLatin1Char('0')) } } };
}

// The hidraw node of one HID interface (protocol 00 none, 01 keyboard, 02 mouse) of a USB
// device, optionally behind a hub.
UdevDevice usbHidNode(
    quint16 vendor, quint16 product, const char *protocol, std::optional<UdevDevice::Level> hub = std::nullopt)
{
    const QString hidDevice = QStringLiteral("0003:%1:%2.0001")
                                  .arg(vendor, 4, 16, QLatin1Char('0'))
                                  .arg(product, 4, 16, QLatin1Char('0'))
                                  .toUpper();
    const UdevDevice::Level interface {
        QStringLiteral("1-2:1.0"),
        {
            { QStringLiteral("bInterfaceClass"), QStringLiteral("03") },
            {
                QStringLiteral("bInterfaceProtocol"), QString::fromLatin1(protocol)
            }
        }
    };
    UdevDevice node { QStringLiteral("hidraw"),
        { { QStringLiteral("hidraw3"), {} }, { hidDevice, {} }, interface, usbDevice(vendor, product) } };
    if (hub)
        node.chain.append(*hub);
    return node;
}

class UdevRule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(rules.rules.isEmpty());
        EXPECT_EQ(rules.errors, QStringList()) << "rule lines the matcher does not understand";
    }

    UdevRules rules { ruleText() };
};

// A desktop user can open every mouse the application knows without root.
TEST_F(UdevRule, GivesTheSeatUserEveryShippedMouse)
{
    QSet<QString> granted;
    for (const Rule &rule : rules.rules) {
        QHash<QString, QString> attributes;
        for (const RuleToken &token : rule) {
            if (token.key == QLatin1String("ATTRS"))
                attributes.insert(token.attribute, token.value);
        }
        if (attributes.contains(QStringLiteral("idVendor")) && attributes.contains(QStringLiteral("idProduct")))
            granted << attributes.value(QStringLiteral("idVendor")) + QLatin1Char(':')
                    + attributes.value(QStringLiteral("idProduct"));
    }

    RVUserInfoData session;
    OrvSqliteOperation database(OrvSqliteOperation::defaultDatabasePath());
    NoInterfaceTexts texts;
    DeviceConfigManger configs(session, UserDefaults::standardUserDefaults(), database, texts);
    configs.getAllDeviceConfigDatas(AppPaths::resourcePath(QStringLiteral("DeviceConfigs")));
    ASSERT_FALSE(configs.pidList().isEmpty());
    // Expected whether or not a configuration lists it.
    QSet<QString> shipped { QStringLiteral("abc8:ca10") };
    for (const QJsonObject &entry : configs.pidList())
        shipped << pairText(entry.value(QLatin1String("vid")).toString(), entry.value(QLatin1String("pid")).toString());
    // Equality works both ways: a shipped mouse without a rule fails, and so does a rule for a
    // pair that is not in the shipped set. The loop below is still needed, because granted is read
    // from the ATTRS tokens alone and does not show that a rule sets the tag.
    EXPECT_EQ(granted, shipped);

    for (const QString &pair : shipped) {
        const quint16 vendor = pair.section(QLatin1Char(':'), 0, 0).toUShort(nullptr, 16);
        const quint16 product = pair.section(QLatin1Char(':'), 1, 1).toUShort(nullptr, 16);
        for (const char *protocol : { "00", "02" })
            EXPECT_TRUE(rules.grantsSeatAccess(usbHidNode(vendor, product, protocol))) << qPrintable(pair) << protocol;
    }
}

TEST_F(UdevRule, OpensOnlyTheLoaderInterfaceOfTheLoadersVendor)
{
    constexpr quint16 kLoaderVendor = 0x046A;
    UdevDevice bluetoothNode = usbHidNode(kLoaderVendor, 0x0011, "00");
    // Replaces the USB levels, so no idVendor or interface attribute is left to match; only the
    // kernel name still carries the vendor, behind bus 0005 in place of 0003.
    bluetoothNode.chain = { { QStringLiteral("hidraw4"), {} }, { QStringLiteral("0005:046A:0011.0002"), {} } };
    UdevDevice usbDeviceNode = usbHidNode(kLoaderVendor, 0x0011, "00");
    usbDeviceNode.subsystem = QStringLiteral("usb");

    // In the hub case the loader's vendor sits one level above a foreign device, so a rule that
    // accepts this idVendor anywhere up the chain would grant that device as well and fail the
    // case.
    const struct {
        const char *description;
        UdevDevice device;
        bool granted;
    } cases[] = {
        { "the loader's interface, any product", usbHidNode(kLoaderVendor, 0x0011, "00"), true },
        { "the loader's interface, another product", usbHidNode(kLoaderVendor, 0x7777, "00"), true },
        { "a keyboard of the vendor", usbHidNode(kLoaderVendor, 0x0023, "01"), false },
        { "a mouse of the vendor", usbHidNode(kLoaderVendor, 0x0024, "02"), false },
        { "the same interface of another vendor", usbHidNode(0x046D, 0xC077, "00"), false },
        { "another vendor's device behind a hub of the vendor",
            usbHidNode(0x046D, 0xC31C, "00", usbDevice(kLoaderVendor, 0x0040)), false },
        { "a Bluetooth HID device of the vendor", bluetoothNode, false },
        { "not a hidraw node", usbDeviceNode, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(rules.grantsSeatAccess(c.device), c.granted) << c.description;
}

} // namespace
