#include "base/storage/OrvSqliteTables.h"
#include "platform/fake/FakeSpeechRecognizer.h"
#include "tests/voice/session/VoiceSessionRig.h"
#include "voice/engines/RVSystemAsrService.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrlQuery>

namespace
{

using platform::SpeechRecognitionResult;

const QStringList Utterances = { QStringLiteral("weather in paris today"), QStringLiteral("hello world"),
    QStringLiteral("good morning"), QStringLiteral("call me later") };

// Voice search on the platform engine, whose recogniser the test answers for, over the real
// panel and voice commands: presses in a row, whenever the recognition of each utterance
// comes to its end.
class ConsecutivePresses : public voicetest::VoiceSessionNeighbours
{
protected:
    ConsecutivePresses()
    {
        database.createTableWithtableName(OrvSqliteTables::CustomizeCmdList, SearchCmdModel());
        language.setSearchEngine(QStringLiteral("https://www.baidu.com/s?wd="));
        language.setAudioLanguage(QStringLiteral("en_us"));
    }

    // Steps of a letter and the utterance's number, on the main thread:
    //   P the voice key is pressed, S the recogniser hears the words, R the key is released,
    //   F the recogniser's final result, T the main thread's turn.
    void run(const QString &script)
    {
        static const QRegularExpression step(QStringLiteral("([PSRFT])(\\d?)"));
        for (const QRegularExpressionMatch &match : step.globalMatch(script)) {
            const QChar kind = match.captured(1).at(0);
            const int utterance = match.captured(2).toInt() - 1;
            const QString words = Utterances.value(utterance);
            if (kind == QLatin1Char('P')) {
                voiceSession.startSpeechRecognition(KeyFunction::VoiceSearch, 21);
                m_tasks[utterance] = recognizer.taskCount() - 1;
                m_held = utterance;
            } else if (kind == QLatin1Char('S')) {
                answer(utterance, { .text = words.section(QLatin1Char(' '), 0, 0), .isFinal = false, .error = {} });
                answer(utterance, { .text = words, .isFinal = false, .error = {} });
            } else if (kind == QLatin1Char('R')) {
                voiceSession.endSpeechRecognition(22);
                m_held = -1;
            } else if (kind == QLatin1Char('F')) {
                answer(utterance, { .text = words, .isFinal = true, .error = {} });
            } else {
                QCoreApplication::processEvents();
                if (m_held >= 0) {
                    EXPECT_FALSE(recognizer.audioEnded(m_tasks.value(m_held)))
                        << "the held key's recognition runs, at " << match.capturedStart();
                }
            }
        }
    }

    void answer(int utterance, const SpeechRecognitionResult &result)
    {
        recognizer.answer(m_tasks.value(utterance), result);
    }

    // The words of each search opened, in order.
    QStringList searches()
    {
        QCoreApplication::processEvents();
        QStringList words;
        for (const QUrl &url : std::as_const(voiceCommands.workspace.openedUrls))
            words << QUrlQuery(url).queryItemValue(QStringLiteral("wd"), QUrl::FullyDecoded);
        voiceCommands.workspace.openedUrls.clear();
        return words;
    }

    platform::FakeSpeechRecognizer recognizer;
    RVSystemAsrService platformEngine { collaborators(), recorder, recognizer };
    voicetest::WorkerThreadEngine dictationEngine { collaborators() };
    AudioMonitorServiceManger voiceSession { sessionCollaborators(platformEngine, dictationEngine) };

private:
    QMap<int, int> m_tasks; // the recogniser's task of each utterance
    int m_held = -1;
};

TEST_F(ConsecutivePresses, EveryUtteranceIsSearchedOnceAndInOrderWheneverItsRecognitionEnds)
{
    struct Case {
        const char *name;
        const char *script;
        int utterances;
    };
    const QList<Case> cases = {
        { "the final result before the next press", "P1 S1 R1 T F1 T P2 S2 R2 T F2 T", 2 },
        { "the final result waits on the main thread at the next press", "P1 S1 R1 T F1 P2 S2 R2 T F2 T", 2 },
        { "the final result while the next key is held", "P1 S1 R1 T P2 F1 T S2 R2 T F2 T", 2 },
        { "the final result after the next release", "P1 S1 R1 T P2 R2 T F1 T S2 F2 T", 2 },
        { "four presses, three of them before the last recognition ended",
            "P1 S1 R1 T P2 F1 T S2 R2 T F2 T P3 S3 R3 T P4 F3 T S4 R4 T F4 T", 4 },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        run(QString::fromLatin1(entry.script));
        EXPECT_EQ(searches().join(QLatin1Char('|')).toStdString(),
            Utterances.mid(0, entry.utterances).join(QLatin1Char('|')).toStdString());
        EXPECT_FALSE(platformEngine.isRecognizing());
    }
}

} // namespace
