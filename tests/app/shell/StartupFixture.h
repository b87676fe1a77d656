/*
 * Builds an application delegate that can be started inside a test, with the start-up services as
 * a template parameter. With the recording services a test steps through start-up by hand, and
 * with services built on the neighbours the real steps run. The constructor swaps in the fake
 * platform facilities before it creates the delegate, which receives them by way of the platform
 * object. Members are declared in the order they depend on each other, with the delegate last.
 */
#pragma once

#include "app/shell/AppDelegate.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/UserDefaults.h"
#include "device/config/CloudConfigurationRefresh.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeStatusItem.h"
#include "platform/fake/FakeStdioRedirect.h"
#include "tests/app/shell/RecordingStartupServices.h"
#include "tests/app/shell/StartupNeighbours.h"
#include "tests/home/window/HomeViewNeighbours.h"
#include "tests/home/window/QuietSelectionMonitor.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

// Completes every request for a cloud configuration at once.
struct ImmediateCloudConfiguration : CloudConfigurationRefresh {
    void getCloudDeviceDisposition(std::function<void()> done) override { done(); }
};

// An application delegate over the given start-up services, fake platform facilities, its
// own preferences file, session state and documents folder, on a clock set to 2024-03-05 09:07:41.
template<class Services>
class StartupFixtureOver : public ::testing::Test
{
protected:
    StartupFixtureOver()
        : defaults(testsupport::makeTemporaryFolder(QStringLiteral("startup")) + QStringLiteral("/UserDefaults.json"))
        , scopedScheduler(scheduler)
    {
        documents = testsupport::makeTemporaryFolder(QStringLiteral("documents"));
        // Set before the delegate exists, so that no part of it can see another documents folder.
        qputenv("DESKLOOM_DOCUMENTS_DIR", documents.toUtf8());
        platform.stdio = std::make_unique<platform::FakeStdioRedirect>();
        platform.reachability = std::make_unique<platform::FakeReachability>();
        platform.statusItem = std::make_unique<platform::FakeStatusItem>();
        platform.loginItem = std::make_unique<platform::FakeLoginItem>();
        delegate = std::make_unique<AppDelegate>(services, platform, defaults, session, homeView.neighbours());
    }

    // The delegate goes first, while everything it was given is still alive. The application
    // version is global to the process, so it is put back for the tests that follow.
    ~StartupFixtureOver() override
    {
        delegate.reset();
        QCoreApplication::setApplicationVersion(QStringLiteral(DESKLOOM_VERSION));
    }

    // These accessors cast without a check and hold only while the fakes from the constructor are
    // in place; a test that puts another type into one of these slots must not call its accessor.
    platform::FakeStdioRedirect &stdio() { return static_cast<platform::FakeStdioRedirect &>(*platform.stdio); }
    platform::FakeReachability &reachability()
    {
        return static_cast<platform::FakeReachability &>(*platform.reachability);
    }
    platform::FakeStatusItem &statusItem() { return static_cast<platform::FakeStatusItem &>(*platform.statusItem); }
    platform::FakeLoginItem &loginItem() { return static_cast<platform::FakeLoginItem &>(*platform.loginItem); }

    testsupport::StartupNeighbours neighbours;
    Services services = testsupport::makeStartupServices<Services>(neighbours);
    platform::Services platform;
    UserDefaults defaults;
    // Separate from the shared session the neighbours use, just as defaults is separate from their
    // standard preferences. A value set here is not seen through the neighbours.
    RVUserInfoData session;
    ImmediateCloudConfiguration cloudConfiguration;
    testsupport::QuietSelectionMonitor selectionMonitor;
    testsupport::HomeViewNeighbours homeView { cloudConfiguration, session, selectionMonitor.dependencies() };
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler scopedScheduler;
    QString documents;
    std::unique_ptr<AppDelegate> delegate;
};

using StartupFixture = StartupFixtureOver<RecordingStartupServices>;
