#pragma once

#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

// A preference store over its own defaults file, the shipped model configurations, a
// fake system locale and, unless a test chooses a folder of fixtures, the shipped
// language tables. restart() makes the store again as a new launch would.
class PreferencesFixture : public ::testing::Test
{
protected:
    LanguageManger &prefs()
    {
        if (!m_prefs)
            m_prefs = std::make_unique<LanguageManger>(*m_defaults, *m_config, m_locale, m_resources);
        return *m_prefs;
    }

    UserDefaults &defaults() { return *m_defaults; }

    void useLanguageTables(const QString &folder)
    {
        m_resources = folder;
        m_prefs.reset();
    }

    void restart()
    {
        m_prefs.reset();
        m_config.reset();
        m_defaults = std::make_unique<UserDefaults>(m_path);
        m_config = std::make_unique<DeviceConfigManger>(m_session, *m_defaults, m_database, m_texts);
        loadConnectedModel();
    }

    // Makes the session's mouse one of the given model and loads its built-in configuration.
    void connectModel(qint64 model)
    {
        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->deviceNum = model;
        mouse->sn = QStringLiteral("SN-%1").arg(model);
        m_session.setMouseInfoItem(mouse);
        loadConnectedModel();
    }

    platform::FakeSystemLocale m_locale;
    RVUserInfoData m_session;
    QString m_path = testsupport::makeTemporaryFolder(QStringLiteral("prefs")) + QStringLiteral("/UserDefaults.json");
    QString m_resources = AppPaths::resourceDirectory();
    std::unique_ptr<UserDefaults> m_defaults = std::make_unique<UserDefaults>(m_path);
    OrvSqliteOperation m_database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts m_texts;
    std::unique_ptr<DeviceConfigManger> m_config
        = std::make_unique<DeviceConfigManger>(m_session, *m_defaults, m_database, m_texts);
    std::unique_ptr<LanguageManger> m_prefs;

private:
    void loadConnectedModel()
    {
        if (!m_session.mouseInfoItem()->sn.isEmpty())
            m_config->listFilesAndDirectoriesAt(AppPaths::resourcePath(QStringLiteral("DeviceConfigs")));
    }
};

using Preferences = PreferencesFixture;
