/*
 * Builds a temporary folder tree and points environment variables into it, so the paths must be
 * set before Qt or the application reads them. The root lives in a function static and is deleted
 * when the process exits normally.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace testsupport
{

namespace
{

// Null until isolateFromUserFiles() fills it.
std::unique_ptr<QTemporaryDir> &root()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// The outside services ship with their real hosts; no test reaches them unless it points
// them at a server of its own.
void keepOutsideServicesLocal(const QString &configFolder)
{
    QFile file(configFolder + QLatin1String("/deskloom.ini"));
    if (file.open(QIODevice::WriteOnly)) {
        // The .invalid domain is reserved and does not resolve, so a request to one of these hosts
        // fails at the name lookup.
        file.write("[ocr]\nbase=https://ocr.test.invalid\n"
                   "[baiduTranslate]\nbase=https://baidu-translate.test.invalid\n"
                   "[googleTranslate]\nbase=https://google-translate.test.invalid\n"
                   "[relay]\nbase=http://relay.test.invalid\n"
                   "[update]\nlookupBase=https://store-lookup.test.invalid\nstoreBase=https://store.test.invalid\n");
    }
}

void setFolder(const char *variable, const QString &path)
{
    QDir().mkpath(path);
    // Owner-only access is what the XDG rules demand of the runtime folder, and Qt warns when it
    // is wider.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv(variable, QFile::encodeName(path));
}

} // namespace

void isolateFromUserFiles()
{
    root() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1String("/deskloom-test-XXXXXX"));
    const QString base = root()->path();
    setFolder("HOME", base + QLatin1String("/home"));
    setFolder("XDG_CONFIG_HOME", base + QLatin1String("/config"));
    setFolder("XDG_DATA_HOME", base + QLatin1String("/data"));
    setFolder("XDG_CACHE_HOME", base + QLatin1String("/cache"));
    setFolder("XDG_RUNTIME_DIR", base + QLatin1String("/runtime"));
    setFolder("DESKLOOM_DOCUMENTS_DIR", base + QLatin1String("/documents"));
    setFolder("DESKLOOM_CONFIG_DIR", base + QLatin1String("/deskloom-config"));
    // Comes after setFolder() has made the folder, as opening a file does not create its parents.
    keepOutsideServicesLocal(base + QLatin1String("/deskloom-config"));
    // Only the path is set here; ScopedSettings writes the file when a test needs one.
    qputenv("DESKLOOM_SETTINGS", QFile::encodeName(base + QLatin1String("/test-settings.ini")));
    qputenv("DESKLOOM_RESOURCES_DIR", DESKLOOM_TEST_RESOURCE_DIR);
}

QString isolatedRoot()
{
    return root() ? root()->path() : QString();
}

QString makeTemporaryFolder(const QString &prefix)
{
    // One counter serves all prefixes: "tls" and then "log" give tls1 and log2.
    // isolateFromUserFiles() must have run, since the path starts at its root.
    static int counter = 0;
    const QString path = isolatedRoot() + QLatin1Char('/') + prefix + QString::number(++counter);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

} // namespace testsupport
