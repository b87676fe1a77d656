#pragma once

#include "home/bridge/RequestParams.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class LanguageManger;
class MKeyManager;
class NotificationCenter;
class ServiceSettings;

// The flat dictionary of user preferences that the settings pages read, and its write-back
// into the preferences' owners. Keeps nothing of its own: every read asks the owners afresh.
// Main thread.
class SettingsDictionary
{
public:
    struct Neighbours {
        LanguageManger &language;
        MKeyManager &keys;
        NotificationCenter &notifications;
        const ServiceSettings &settings;
    };

    explicit SettingsDictionary(const Neighbours &neighbours);

    // Without parameters the dictionary; with them, they are written and answered as parsed.
    // A write that would store an address other than a web address (search_engine,
    // mKey_searchEngine, mKey_url) writes nothing and is answered with the empty text.
    QJsonValue getDeviceSetting(const QString &request);
    QJsonObject getDeviceCnfig() const;
    // Writes the known keys that are present, in a fixed order; ignores the others.
    void saveLocalConfig(const RequestParams::Params &params);

private:
    // The first parameter that would store an address the desktop must not be handed.
    static std::optional<QString> refusedAddress(const RequestParams::Params &params);

    Neighbours m_neighbours;
};
