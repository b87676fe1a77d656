#include "base/storage/ServiceSettings.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/engines/IflyDictationPeer.h"
#include "tests/voice/engines/WorkerThreadEngine.h"
#include "tests/voice/session/FloodingDictationPeer.h"
#include "tests/voice/session/VoiceSessionRig.h"
#include "voice/engines/RViFlyWebApiAsrService.h"
#include "voice/engines/ServiceSocketLimits.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSettings>

#include <optional>

namespace
{

constexpr qint64 VoiceKeyPress = 21;
constexpr qint64 VoiceKeyRelease = 22;

// An answer of the dictation service as it goes over the wire.
QString answer(const QString &text, const char *pgs, bool last = false)
{
    return QString::fromUtf8(
        QJsonDocument(voicetest::iflyResult({ text }, QString::fromLatin1(pgs), last)).toJson(QJsonDocument::Compact));
}

// A voice-typing session on the iFlytek engine, with the real panel and routing; pastes go
// to a recording text-actions port.
class DictationFlood : public voicetest::VoiceSessionNeighbours
{
protected:
    void SetUp() override
    {
        VoiceSessionNeighbours::SetUp();
        connectMouse(2, 0);
        language.setAudioLanguage(QStringLiteral("mandarin"));
    }

    void useHost(const QString &host)
    {
        {
            QSettings ini(settingsFile, QSettings::IniFormat);
            ini.setValue(QStringLiteral("iflytek/scheme"), QStringLiteral("ws"));
            ini.setValue(QStringLiteral("iflytek/host"), host);
            const voicetest::IflyTestAccount account;
            ini.setValue(QStringLiteral("iflytek/appId"), account.appId);
            ini.setValue(QStringLiteral("iflytek/apiKey"), account.apiKey);
            ini.setValue(QStringLiteral("iflytek/apiSecret"), account.apiSecret);
        }
        settings.reload();
    }

    QString settingsFile = testsupport::makeTemporaryFolder(QStringLiteral("settings")) + QStringLiteral("/ifly.ini");
    ServiceSettings settings { { settingsFile } };
    voicetest::WorkerThreadEngine systemEngine { collaborators() };
    RViFlyWebApiAsrService dictationEngine { collaborators(), recorder, settings, scheduler };
    AudioMonitorServiceManger voiceSession { sessionCollaborators(systemEngine, dictationEngine) };
};

// A service floods a held key with valid answers, each far under the message limit. The
// key's release, which comes in the middle of the flood, is taken within a second; what it
// pastes is the text shown before the press's cap; the log stays small.
TEST_F(DictationFlood, TheReleaseIsTakenAndPastesNoMoreThanThePressesCap)
{
    const QString opening = QStringLiteral("今天天气很好");
    const QString large(19'000, QChar(0x5b57)); // about 57 KB of UTF-8
    const QString piece(1'500, QChar(0x8bcd));
    struct Case {
        const char *name;
        QString flood;
        int count;
        QString pasted;
    };
    // Halfway through 600 answers is far more than the sockets' buffers hold: the release
    // comes while the main thread takes the flood.
    const QList<Case> cases = {
        { "appended answers of 57 KB", answer(large, "apd"), 600, opening },
        { "replacing answers of 57 KB", answer(large, "rpl"), 600, opening },
        { "appended pieces up to the cap", answer(piece, "apd"), 600, opening + piece + piece + piece },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        actions.pasted.clear();
        QObject mainThread;
        std::optional<qint64> releaseTakenAfterMs;
        voicetest::FloodingDictationPeer peer({ .opening = { answer(opening, "apd") },
            .flood = entry.flood,
            .count = entry.count,
            .finalAnswer = answer(QStringLiteral("。"), "apd", true),
            // As the mouse's release report comes, on whatever the main thread is doing.
            .halfway = [&] {
                QElapsedTimer posted;
                posted.start();
                QMetaObject::invokeMethod(
                    &mainThread,
                    [&, posted] {
                        releaseTakenAfterMs = posted.elapsed();
                        voiceSession.endSpeechRecognition(VoiceKeyRelease);
                    },
                    Qt::QueuedConnection);
            } });
        useHost(peer.host());
        testsupport::StdoutCapture log;

        voiceSession.startSpeechRecognition(KeyFunction::VoiceTyping, VoiceKeyPress);
        dictationEngine.pcmDataWorkWithPcm(QByteArray(RViFlyWebApiAsrService::FrameBytes, '\x11'));
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return releaseTakenAfterMs.has_value(); }, 120'000));
        EXPECT_LT(*releaseTakenAfterMs, 1000) << "the release waited for the flood";
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !actions.pasted.isEmpty(); }, 120'000));
        ASSERT_EQ(actions.pasted.size(), 1);
        EXPECT_TRUE(actions.pasted.first() == (QStringList { entry.pasted, "" }))
            << actions.pasted.first().first().size() << " characters pasted";
        EXPECT_LE(actions.pasted.first().first().size(), ServiceSocketLimits().maxPressCharacters);
        EXPECT_LT(log.text().toUtf8().size(), 1'000'000) << "bytes logged";
    }
}

} // namespace
