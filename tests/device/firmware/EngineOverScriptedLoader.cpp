/*
 * Connects the update engine to a scripted flash device without threads or hardware of its own. A
 * frame the engine writes goes straight to the device, whose answer is queued until a test
 * delivers it, so the test decides when the engine sees each answer.
 */
#include "tests/device/firmware/EngineOverScriptedLoader.h"

#include "tests/support/EventLoopWait.h"

#include <QCoreApplication>
#include <QFile>

namespace testsupport
{

namespace
{

QString writeSettings(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("[firmware]\nanswerTimeoutMs=%1\nmaxImageBytes=%2\n")
                       .arg(EngineOverScriptedLoader::kTimeoutMs)
                       .arg(EngineOverScriptedLoader::kImageCap)
                       .toLatin1());
    }
    return path;
}

} // namespace

// The folder is declared before the settings, so it exists when the file is written into it.
EngineOverScriptedLoader::EngineOverScriptedLoader(const FlashDeviceScript &script)
    : settings({ writeSettings(folder) })
    , device(script)
    , engine({ .usb = m_loader, .ble = peripheral, .settings = settings })
{
    // Must be set before an update starts, as otaUpdateWith reaches the device through this
    // pointer.
    m_loader.harness = this;
    engine.setDelegate(&observer);
}

void EngineOverScriptedLoader::Loader::otaUpdateWith(const QByteArray &frame)
{
    // Queued, so the engine is not called back from inside its own write.
    if (const std::optional<QByteArray> answer = harness->device.receive(frame))
        harness->m_answers << *answer;
}

void EngineOverScriptedLoader::start(const QByteArray &image, const QByteArray &sha256)
{
    engine.setBinData(image);
    engine.setBinSha256(sha256);
    engine.startUpdateOTA(OTAManagerTest::Usb);
    settle();
}

void EngineOverScriptedLoader::settle()
{
    // The first step runs on the engine's thread and comes back to write its frame.
    if (engine.otaStatus() == OTAManagerTest::Start)
        processEventsUntil([this] { return device.frameCount() > 0 || observer.ended(); }, 2000);
    QCoreApplication::processEvents();
}

bool EngineOverScriptedLoader::deliverNextAnswer()
{
    const std::optional<QByteArray> answer = takeNextAnswer();
    if (!answer)
        return false;
    engine._handleCharacteristicResponseData(*answer);
    QCoreApplication::processEvents();
    return true;
}

std::optional<QByteArray> EngineOverScriptedLoader::takeNextAnswer()
{
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.takeFirst();
}

void EngineOverScriptedLoader::answerUntil(const std::function<bool()> &stop)
{
    // stop() is asked first, so once it holds the remaining answers stay queued for the test.
    while (!stop() && deliverNextAnswer()) { }
    settle();
}

} // namespace testsupport
