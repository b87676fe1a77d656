/*
 * Stands in for the start-up services with nothing behind them. Action methods append a fixed word
 * to one shared list, so a test can compare the order of start-up steps as a list of strings.
 * Network steps park their callbacks in fields instead of calling them, and start-up stays at that
 * step until the test invokes the callback. Queries answer from fields the test fills beforehand
 * and leave no trace in the list.
 */
#pragma once

#include "app/shell/StartupServices.h"

#include <QStringList>

// Records what the start-up sequence asks for and lets the test end the network steps.
class RecordingStartupServices : public StartupServices
{
public:
    std::optional<QString> webEngineRefusal() override { return refusal; }
    QStringList storedFileProblems() override { return storedProblems; }
    void clearWebTabTable() override { calls << QStringLiteral("clearWebTabTable"); }
    void preferencesCleared() override { calls << QStringLiteral("preferencesCleared"); }
    void checkPermissionsAndStartEventTap() override { calls << QStringLiteral("permissions"); }
    void loadDeviceConfigurations(const QString &folder) override
    {
        calls << QStringLiteral("deviceConfigs");
        deviceConfigFolder = folder;
    }
    void requestOcrToken() override { calls << QStringLiteral("ocrToken"); }
    void raceHosts(std::function<void()> done) override
    {
        calls << QStringLiteral("raceHosts");
        raceDone = std::move(done);
    }
    // Both callbacks are kept so that the test picks the outcome; calling either field before this
    // request was made would throw, since an empty std::function has no target.
    void requestUiLanguageList(std::function<void(const QVariantMap &)> success, std::function<void()> failure) override
    {
        calls << QStringLiteral("languageRequest");
        languageSuccess = std::move(success);
        languageFailure = std::move(failure);
    }
    void setUiLanguageList(const QVariantList &list) override
    {
        calls << QStringLiteral("setUiLanguageList");
        uiLanguageList = list;
    }
    void startDeviceLinks() override { calls << QStringLiteral("startDeviceLinks"); }
    bool bootUpSwitch() override { return bootUp; }
    // The prefix shows that a text went through localisation: "Quit" comes back as "L:Quit".
    QString localizedString(const QString &source) override { return QStringLiteral("L:") + source; }

    QStringList calls;
    QString deviceConfigFolder;
    QVariantList uiLanguageList;
    bool bootUp = false;
    std::optional<QString> refusal;
    QStringList storedProblems;
    std::function<void()> raceDone;
    std::function<void(const QVariantMap &)> languageSuccess;
    std::function<void()> languageFailure;
};
