#pragma once

#include "home/bridge/RequestParams.h"

#include <QJsonObject>
#include <QString>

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
    QJsonObject getDeviceSetting(const QString &request);
    QJsonObject getDeviceCnfig() const;
    // Writes the known keys that are present, in a fixed order; ignores the others.
    void saveLocalConfig(const RequestParams::Params &params);

private:
    Neighbours m_neighbours;
};
