// Offline recognition on pocketsphinx: the model's load, and the real-time factor of
// recognising spoken English (espeak-ng, converted by sox) once the model is loaded, from
// the first chunk to the final result. The decoding runs on the recogniser's one thread.
// The first utterance after the load is decoded twice (the live cepstral mean is not yet
// the speaker's) and is measured apart.
// Run on one core:
//   taskset -c 2 build/bench/deskloom_audio_bench --benchmark_filter=OfflineRecognition

#include "platform/linux/PocketSphinxDecoder.h"
#include "platform/linux/PocketSphinxRecognizer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/engines/SpokenFixture.h"

#include <QSemaphore>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

constexpr qsizetype kChunkBytes = 1280; // 40 ms, as the audio sources give it
constexpr double kBytesPerSecond = 16000 * 2;

// The English the benchmarks recognise; empty, the benchmark skipped, when it cannot be made.
QByteArray spokenEnglish(benchmark::State &state)
{
    QString error;
    const QByteArray pcm
        = voicetest::spokenPcm(voicetest::kSpokenWords, testsupport::makeTemporaryFolder("spoken"), error);
    if (pcm.isEmpty())
        state.SkipWithError(qPrintable(error));
    return pcm;
}

void OfflineRecognition_ModelLoad(benchmark::State &state)
{
    for (auto _ : state) {
        platform::PocketSphinxDecoder decoder(platform::PocketSphinxDecoder::standardModelFolder());
        QString error;
        if (!decoder.load(error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(OfflineRecognition_ModelLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void OfflineRecognition_FirstUtteranceAfterLoad(benchmark::State &state)
{
    const QByteArray pcm = spokenEnglish(state);
    if (pcm.isEmpty())
        return;
    QString error;
    double seconds = 0;
    QString finalText;
    for (auto _ : state) {
        platform::PocketSphinxDecoder decoder(platform::PocketSphinxDecoder::standardModelFolder());
        if (!decoder.load(error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        decoder.startUtterance();
        for (qsizetype offset = 0; offset < pcm.size(); offset += kChunkBytes) {
            decoder.process(pcm.mid(offset, kChunkBytes));
            benchmark::DoNotOptimize(decoder.hypothesis());
        }
        finalText = decoder.finishUtterance(pcm);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    const double audioSeconds = double(pcm.size()) / kBytesPerSecond;
    state.counters["real_time_factor"] = seconds / (audioSeconds * double(state.iterations()));
    state.SetLabel(finalText.toStdString());
}
BENCHMARK(OfflineRecognition_FirstUtteranceAfterLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void OfflineRecognition_RealTimeFactor(benchmark::State &state)
{
    const QByteArray pcm = spokenEnglish(state);
    if (pcm.isEmpty())
        return;
    platform::PocketSphinxRecognizer recognizer(platform::PocketSphinxDecoder::standardModelFolder());
    QSemaphore finished;
    QString finalText;
    const auto recognise = [&] {
        auto task = recognizer.recognitionTask(QStringLiteral("en"), [&](const platform::SpeechRecognitionResult &r) {
            if (r.isFinal) {
                finalText = r.text + r.error;
                finished.release();
            }
        });
        for (qsizetype offset = 0; offset < pcm.size(); offset += kChunkBytes)
            task->appendAudio(pcm.mid(offset, kChunkBytes));
        task->endAudio();
        finished.acquire();
    };
    recognise(); // loads the model, outside the measure
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        recognise();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    const double audioSeconds = double(pcm.size()) / kBytesPerSecond;
    state.counters["audio_s"] = audioSeconds;
    state.counters["real_time_factor"] = seconds / (audioSeconds * double(state.iterations()));
    state.SetLabel(finalText.toStdString());
}
BENCHMARK(OfflineRecognition_RealTimeFactor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
