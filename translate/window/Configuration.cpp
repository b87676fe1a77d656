/*
 * Keeps the user's settings in memory and in the defaults store. The constructor loads them
 * through read(), which checks the type of each stored value and replaces unsuitable ones; each
 * setter updates the member and then writes the store. Launch at startup is the exception: it has
 * no member, is read from the store on demand and is applied to the login item each time.
 */
#include "translate/window/Configuration.h"

#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "platform/LoginItem.h"

#include <QMetaType>

namespace
{

const QString AutoCopyKey = QStringLiteral("configuration_auto_copy_translate_result");
const QString LaunchAtStartupKey = QStringLiteral("configuration_launch_at_startup");
const QString IdentifierKey = QStringLiteral("configuration_translate_identifier");
const QString FromKey = QStringLiteral("configuration_from");
const QString ToKey = QStringLiteral("configuration_to");
const QString PinKey = QStringLiteral("configuration_pin");
const QString FoldKey = QStringLiteral("configuration_fold");

enum class StoredKind { Number, Text };

// A number of any kind counts as a number, booleans included; a number written as text
// does not.
bool holds(const QVariant &value, StoredKind kind)
{
    // The check is on the stored type, not on whether a conversion would work: the text "1" is no
    // number, so a flag stored that way falls back to its default.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return kind == StoredKind::Number;
    case QMetaType::QString:
        return kind == StoredKind::Text;
    default:
        return false;
    }
}

void write(UserDefaults &defaults, const QVariant &value, const QString &key)
{
    defaults.setObject(value, key);
    defaults.synchronize();
}

// The stored value when it is of the kind; otherwise the default, written back (an invalid
// default removes the key).
QVariant read(UserDefaults &defaults, const QString &key, const QVariant &defaultValue, StoredKind kind)
{
    const QVariant stored = defaults.objectForKey(key);
    if (stored.isValid() && holds(stored, kind))
        return stored;
    // Reading can therefore change the store: a missing or unsuitable value is replaced at the
    // first load, and later loads find a suitable one.
    write(defaults, defaultValue, key);
    return defaultValue;
}

QVariant number(Language language)
{
    // A plain qint64 has the type LongLong, which holds() accepts as a number; a variant holding
    // the enum itself would have a type of its own and be rejected.
    return QVariant::fromValue<qint64>(language);
}

} // namespace

Configuration &Configuration::shared()
{
    return SharedInstance<Configuration>::get();
}

Configuration::Configuration(UserDefaults &defaults, const ServiceSettings &settings, LoginItemNamed loginItemNamed)
    : m_defaults(defaults)
    , m_loginItemIdentifier(settings.value(QStringLiteral("translation/loginItemIdentifier")))
    , m_loginItemNamed(std::move(loginItemNamed))
{
    setup();
}

Configuration::~Configuration() = default;

void Configuration::setup()
{
    m_autoCopyTranslateResult = read(m_defaults, AutoCopyKey, false, StoredKind::Number).toBool();
    // There is no default here: a value that is not text is removed from the store, and the member
    // stays without a value.
    const QVariant identifier = read(m_defaults, IdentifierKey, QVariant(), StoredKind::Text);
    if (identifier.isValid())
        m_translateIdentifier = identifier.toString();
    m_from = static_cast<Language>(read(m_defaults, FromKey, number(LanguageAuto), StoredKind::Number).toLongLong());
    m_to = static_cast<Language>(read(m_defaults, ToKey, number(DefaultTo), StoredKind::Number).toLongLong());
    m_isPin = read(m_defaults, PinKey, false, StoredKind::Number).toBool();
    m_isFold = read(m_defaults, FoldKey, false, StoredKind::Number).toBool();
}

void Configuration::setAutoCopyTranslateResult(bool autoCopy)
{
    m_autoCopyTranslateResult = autoCopy;
    write(m_defaults, autoCopy, AutoCopyKey);
}

// More than a getter: each call also brings the login item into line with the stored flag. Unlike
// the settings loaded in setup(), a missing flag is not written back here.
bool Configuration::launchAtStartup()
{
    const bool launch = m_defaults.boolForKey(LaunchAtStartupKey);
    updateLoginItemWithLaunchAtStartup(launch);
    return launch;
}

void Configuration::setLaunchAtStartup(bool launch)
{
    // Stored before the login item is changed, so the wish remains if that fails, and the next
    // launchAtStartup() tries again.
    write(m_defaults, launch, LaunchAtStartupKey);
    updateLoginItemWithLaunchAtStartup(launch);
}

void Configuration::setTranslateIdentifier(const std::optional<QString> &identifier)
{
    m_translateIdentifier = identifier;
    // No identifier becomes an invalid variant, which removes the key instead of storing an empty
    // text.
    write(m_defaults, identifier ? QVariant(*identifier) : QVariant(), IdentifierKey);
}

void Configuration::setFrom(Language from)
{
    m_from = from;
    write(m_defaults, number(from), FromKey);
}

void Configuration::setTo(Language to)
{
    m_to = to;
    write(m_defaults, number(to), ToKey);
}

void Configuration::setIsPin(bool pin)
{
    m_isPin = pin;
    write(m_defaults, pin, PinKey);
}

void Configuration::setIsFold(bool fold)
{
    m_isFold = fold;
    write(m_defaults, fold, FoldKey);
}

void Configuration::updateLoginItemWithLaunchAtStartup(bool launch)
{
    // Made on first use and kept, so a session that never touches this setting creates no login
    // item object.
    if (!m_loginItem)
        m_loginItem = m_loginItemNamed(m_loginItemIdentifier);
    // A failure is only logged; callers are not told and the stored flag is not rolled back.
    if (m_loginItem->setEnabled(launch) == platform::LoginItem::Result::Failed)
        AppLog("SMLoginItemSetEnabled failed!");
}
