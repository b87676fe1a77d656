#include "base/storage/OrvSqliteTables.h"
#include "base/storage/ServiceSettings.h"
#include "platform/fake/FakeSpeechRecognizer.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/voice/engines/IflyDictationPeer.h"
#include "tests/voice/session/VoiceSessionRig.h"
#include "voice/engines/RVSystemAsrService.h"
#include "voice/engines/RViFlyWebApiAsrService.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <utility>

namespace
{

using testsupport::processEventsUntil;

enum class Engine { Platform, Dictation };

// The key codes of the long presses; each release is the next code.
constexpr qint64 VoiceKey = 21;
constexpr qint64 AiKey = 23;
constexpr qint64 TranslateKey = 25;
constexpr qint64 PlainModel = 7;
constexpr qint64 ChatModel = 22;

struct Press {
    KeyFunctionNumber function;
    qint64 key;
};

// What a press says: the words the engine has heard while the key is held, and the rest,
// which comes with the final result.
struct Utterance {
    QString heard;
    QString rest;
    QString whole() const { return heard + rest; }
};

const Utterance FirstWords { QStringLiteral("hello"), QStringLiteral(" world") };
const Utterance NextWords { QStringLiteral("good"), QStringLiteral(" morning") };

struct Row {
    const char *name;
    Press first;
    Press next;
    qint64 model;
    // "paste <text>[ +Return]", "open <url>", "chat <text> for <serial number>"
    const char *firstRouted;
    const char *nextRouted;
};

// The voice session over the real panel, voice commands and request manager, on the engine
// the test runs on: the platform engine with a recogniser that the test answers for, or the
// dictation engine with a dictation peer on 127.0.0.1. A mouse on Bluetooth LE; the chat
// application is a peer on 127.0.0.1.
class LateFinalResult : public voicetest::VoiceSessionNeighbours, public ::testing::WithParamInterface<Engine>
{
protected:
    void SetUp() override
    {
        VoiceSessionNeighbours::SetUp();
        database.createTableWithtableName(OrvSqliteTables::CustomizeCmdList, SearchCmdModel());
        language.setSearchEngine(QStringLiteral("https://www.baidu.com/s?wd="));
        language.setAudioLanguage(
            GetParam() == Engine::Platform ? QStringLiteral("en_us") : QStringLiteral("mandarin"));
        server.setReply("POST", QStringLiteral("/api"), testsupport::CannedReply { 200, "application/json", "{}" });
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(peer.listen());
        settings.emplace(QMap<QString, QString> {
            { "chat/port", QString::number(server.port()) },
            { "iflytek/scheme", "ws" },
            { "iflytek/host", peer.host() },
            { "iflytek/appId", peer.account.appId },
            { "iflytek/apiKey", peer.account.apiKey },
            { "iflytek/apiSecret", peer.account.apiSecret },
        });
    }

    void useMouse(qint64 model)
    {
        testsupport::connectMouse(session, model);
        session.mouseInfoItem()->deviceConnectionMode = 2;
    }

    // The key is held: the press's recognition is under way.
    void press(const Press &press)
    {
        voiceSession.startSpeechRecognition(press.function, press.key);
        if (GetParam() == Engine::Platform) {
            m_tasks << recognizer.taskCount() - 1;
            return;
        }
        const size_t before = peer.connections.size();
        dictationEngine.pcmDataWorkWithPcm(QByteArray(RViFlyWebApiAsrService::FrameBytes, '\x11'));
        ASSERT_TRUE(processEventsUntil(
            [&] { return peer.connections.size() > before && !peer.connections[before]->frames.isEmpty(); }));
        m_connections << peer.connections[before].get();
    }

    // The press that holds the key hears its first words, which its panel shows.
    void hear(int press, const Utterance &words)
    {
        if (GetParam() == Engine::Platform)
            recognizer.answer(m_tasks.at(press), { .text = words.heard, .isFinal = false, .error = {} });
        else
            peer.answer(*m_connections.at(press), voicetest::iflyResult({ words.heard }, QStringLiteral("rpl"), false));
        ASSERT_TRUE(processEventsUntil([&] { return panel.getOrResultStr() == words.heard; }))
            << qPrintable(panel.getOrResultStr());
    }

    void release(int press, const Press &key)
    {
        voiceSession.endSpeechRecognition(key.key + 1);
        if (GetParam() == Engine::Dictation) {
            ASSERT_TRUE(processEventsUntil([&] { return m_connections.at(press)->statuses().contains(2); }))
                << "the release sends the last frame";
        }
    }

    // The engine's final result of the press, which brings the rest of its words.
    void finish(int press, const Utterance &words)
    {
        if (GetParam() == Engine::Platform)
            recognizer.answer(m_tasks.at(press), { .text = words.whole(), .isFinal = true, .error = {} });
        else
            peer.answer(*m_connections.at(press), voicetest::iflyResult({ words.rest }, QStringLiteral("apd"), true));
    }

    // What the routing did since the last call, once it did something; translations are
    // answered as they are asked for.
    std::string nextRouted()
    {
        QStringList routed;
        processEventsUntil([&] {
            collect(routed);
            return !routed.isEmpty();
        });
        return routed.join(QLatin1Char('\n')).toStdString();
    }

    void collect(QStringList &routed)
    {
        for (const auto &request : std::exchange(actions.requests, {}))
            request.completion(QStringLiteral("translated ") + request.arguments.value(0), true);
        for (const QStringList &paste : std::exchange(actions.pasted, {}))
            routed << QStringLiteral("paste ") + paste.value(0) + (paste.value(1).isEmpty() ? "" : " +Return");
        for (const QUrl &url : std::exchange(voiceCommands.workspace.openedUrls, {}))
            routed << QStringLiteral("open ") + QString::fromLatin1(url.toEncoded());
        for (; m_chatsSeen < server.requests().size(); ++m_chatsSeen) {
            const QJsonObject body = QJsonDocument::fromJson(server.requests()[m_chatsSeen].body).object();
            routed << QStringLiteral("chat ") + body.value("data").toString() + QStringLiteral(" for ")
                    + body.value("snr").toString();
        }
    }

    void forgetPresses()
    {
        m_tasks.clear();
        m_connections.clear();
    }

    testsupport::HttpTestServer server;
    voicetest::IflyDictationPeer peer { [this] { return scheduler.currentDateTime(); } };
    std::optional<testsupport::ScopedSettings> settings;
    platform::FakeSpeechRecognizer recognizer;
    RVSystemAsrService platformEngine { collaborators(), recorder, recognizer };
    RViFlyWebApiAsrService dictationEngine { collaborators(), recorder, ServiceSettings::shared(), scheduler };
    AudioMonitorServiceManger voiceSession { sessionCollaborators(platformEngine, dictationEngine) };

private:
    QList<int> m_tasks; // the recogniser's task of each press
    QList<voicetest::PeerConnection *> m_connections; // the dictation connection of each press
    size_t m_chatsSeen = 0;
};

// A press, its release, the next press, and only then the first press's final result: each
// utterance goes where its own press asked, in order, and the next press's panel shows its
// own words alone.
TEST_P(LateFinalResult, EachUtteranceGoesWhereItsOwnPressAskedAndOnlyItsPanelShowsIt)
{
    const QList<Row> rows = {
        { "typing then search", { KeyFunction::VoiceTyping, VoiceKey }, { KeyFunction::VoiceSearch, AiKey }, PlainModel,
            "paste hello world", "open https://www.baidu.com/s?wd=good%20morning" },
        { "search then typing", { KeyFunction::VoiceSearch, AiKey }, { KeyFunction::VoiceTyping, VoiceKey }, PlainModel,
            "open https://www.baidu.com/s?wd=hello%20world", "paste good morning" },
        { "typing then typing", { KeyFunction::VoiceTyping, VoiceKey }, { KeyFunction::VoiceTyping, VoiceKey },
            PlainModel, "paste hello world", "paste good morning" },
        { "typing with Return then typing", { KeyFunction::VoiceTypingWithReturn, VoiceKey },
            { KeyFunction::VoiceTyping, VoiceKey }, PlainModel, "paste hello world +Return", "paste good morning" },
        { "translation after typing", { KeyFunction::VoiceTyping, VoiceKey },
            { KeyFunction::VoiceTranslation, TranslateKey }, PlainModel, "paste hello world",
            "paste translated good morning" },
        { "typing after translation", { KeyFunction::VoiceTranslation, TranslateKey },
            { KeyFunction::VoiceTyping, VoiceKey }, PlainModel, "paste translated hello world", "paste good morning" },
        { "the chat model's AI key released, then its voice key", { KeyFunction::VoiceTyping, AiKey },
            { KeyFunction::VoiceTyping, VoiceKey }, ChatModel, "chat hello world for SN-22", "paste good morning" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        useMouse(row.model);
        press(row.first);
        hear(0, FirstWords);
        release(0, row.first);
        press(row.next);
        hear(1, NextWords);

        finish(0, FirstWords);
        EXPECT_EQ(nextRouted(), row.firstRouted);
        EXPECT_EQ(panel.getOrResultStr(), NextWords.heard) << "the next press's panel";
        EXPECT_EQ(voiceSession.keyType(), row.next.function);

        release(1, row.next);
        finish(1, NextWords);
        EXPECT_EQ(nextRouted(), row.nextRouted);
        EXPECT_EQ(panel.getOrResultStr(), NextWords.whole());
        QCoreApplication::processEvents();
        QStringList more;
        collect(more);
        EXPECT_TRUE(more.isEmpty()) << qPrintable(more.join(QLatin1Char('\n')));
        forgetPresses();
    }
}

INSTANTIATE_TEST_SUITE_P(OnEachEngine, LateFinalResult, ::testing::Values(Engine::Platform, Engine::Dictation),
    [](const ::testing::TestParamInfo<Engine> &info) {
        return info.param == Engine::Platform ? std::string("PlatformEngine") : std::string("DictationEngine");
    });

} // namespace
