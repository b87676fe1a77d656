#include "tests/home/web/WebViewHarness.h"

#include <QWebEngineUrlScheme>

#include <gtest/gtest.h>

namespace
{

// Set before main makes the application object, which the web engine reads its
// settings from: Chromium refuses its sandbox as root (CI), and Xvfb has no GPU.
const bool webEngineSettings = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QWebEngineUrlScheme scheme(testsupport::TestScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
    return true;
}();

// One web profile for the whole process, gone before the application object.
class WebProfileEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { testsupport::WebViewHarness::releaseProfile(); }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new WebProfileEnvironment);

} // namespace
