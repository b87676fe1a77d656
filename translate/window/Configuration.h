#pragma once

#include "translate/engines/Language.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ServiceSettings;
class UserDefaults;

namespace platform
{
class LoginItem;
}

// The preferences of the engine-based translation window, kept in the user defaults. The
// first load writes every missing or mistyped value back with its default, so afterwards
// each key but the engine's identifier exists. Setters write at once. Main thread only.
class Configuration
{
public:
    // Makes the login item of the given identifier.
    using LoginItemNamed = std::function<std::unique_ptr<platform::LoginItem>(const QString &identifier)>;

    // English.
    static constexpr Language DefaultTo = 5;

    static Configuration &shared();

    // The helper's login item is made on first use, under the identifier the settings name.
    Configuration(UserDefaults &defaults, const ServiceSettings &settings, LoginItemNamed loginItemNamed);
    ~Configuration();
    Configuration(const Configuration &) = delete;
    Configuration &operator=(const Configuration &) = delete;

    bool autoCopyTranslateResult() const { return m_autoCopyTranslateResult; }
    void setAutoCopyTranslateResult(bool autoCopy);
    // Read from the defaults on every call, and the login item set to it. Beside the
    // application's own entry it starts a second copy, which the single instance ends.
    bool launchAtStartup();
    void setLaunchAtStartup(bool launch);
    bool automaticallyChecksForUpdates() const { return false; }
    void setAutomaticallyChecksForUpdates(bool) { }
    const std::optional<QString> &translateIdentifier() const { return m_translateIdentifier; }
    // None removes the key.
    void setTranslateIdentifier(const std::optional<QString> &identifier);
    Language from() const { return m_from; }
    void setFrom(Language from);
    Language to() const { return m_to; }
    void setTo(Language to);
    bool isPin() const { return m_isPin; }
    void setIsPin(bool pin);
    bool isFold() const { return m_isFold; }
    void setIsFold(bool fold);

    void updateLoginItemWithLaunchAtStartup(bool launch);

private:
    void setup();

    UserDefaults &m_defaults;
    QString m_loginItemIdentifier;
    LoginItemNamed m_loginItemNamed;
    std::unique_ptr<platform::LoginItem> m_loginItem;
    bool m_autoCopyTranslateResult = false;
    std::optional<QString> m_translateIdentifier;
    Language m_from = LanguageAuto;
    Language m_to = DefaultTo;
    bool m_isPin = false;
    bool m_isFold = false;
};
