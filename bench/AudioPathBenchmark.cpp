// One audio report from the link to the PCM consumer through the report parser, beside
// libsbc decoding the same frames into a buffer of its own. Run:
//   build/bench/deskloom_audio_bench
// and compare AudioPath/<form> with BareDecode/<form> (time per report).

#include "base/session/RVUserInfoData.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/protocol/DeviceAudioReportDecoder.h"
#include "device/protocol/SBCUtil.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/device/protocol/SbcSineFixtures.h"

#include <benchmark/benchmark.h>
#include <sbc/sbc.h>

namespace
{

using testsupport::SbcFixtureCodec;

// Codec and link together, since both decide how the frames are packed into a report.
enum class Form { SbcOverBluetooth, SbcOverUsb, MsbcOverUsb, MsbcOverBluetooth };

constexpr int kReports = 256; // about two seconds of audio, played round

// The same audio in two shapes under one index: the report as the parser receives it, and the bare
// frames inside it for libsbc. It is built before the timed loops, so preparing it is not
// measured.
struct Stream {
    explicit Stream(Form form)
        : form(form)
        , codec(form == Form::MsbcOverUsb || form == Form::MsbcOverBluetooth ? SbcFixtureCodec::Msbc
                                                                             : SbcFixtureCodec::SbcLoudness)
    {
        // One iteration is one report, so SBC over Bluetooth decodes three frames per iteration
        // and the other forms one.
        const int framesPerReport = form == Form::SbcOverBluetooth ? 3 : 1;
        const QList<QByteArray> frames = testsupport::sineFrames(codec, kReports * framesPerReport);
        for (int report = 0; report < kReports; ++report) {
            // The frames are made in one run and then sliced, so the tone continues across
            // reports: with three frames each, report 2 takes frames 6 to 8.
            const QList<QByteArray> own = frames.mid(report * framesPerReport, framesPerReport);
            reportFrames << own;
            switch (form) {
            case Form::SbcOverBluetooth:
                // The four trailing bytes belong to the report only; reportFrames does not have
                // them.
                reports << own.join() + QByteArray(4, '\x55'); // 100 bytes
                break;
            case Form::SbcOverUsb:
                reports << testsupport::sbcReportOverUsb(own.join());
                break;
            case Form::MsbcOverUsb:
                reports << testsupport::msbcReportOverUsb(own.join());
                break;
            case Form::MsbcOverBluetooth:
                reports << own.join();
                break;
            }
        }
    }

    bool overBluetooth() const { return form == Form::SbcOverBluetooth || form == Form::MsbcOverBluetooth; }

    Form form;
    SbcFixtureCodec codec;
    QList<QByteArray> reports;
    QList<QList<QByteArray>> reportFrames;
};

// Times the whole way from a raw report to the PCM callback. The links, session and decoders are
// set up once and live through all iterations, so decoder state carries over from report to report
// as in a running stream.
void AudioPath(benchmark::State &state, Form form)
{
    const Stream stream(form);
    testsupport::FakeReportParserNeighbours links;
    // Only the two mSBC forms prepare a link, each its own; the SBC forms use the fakes as
    // constructed.
    if (form == Form::MsbcOverUsb)
        links.usb.openDevice(0x1234, 0x5678, QStringLiteral("Pavex.QM.USB"), QStringLiteral("mouse"));
    if (form == Form::MsbcOverBluetooth)
        links.ble.writeCharacteristic = QStringLiteral("B03F");
    RVUserInfoData session;
    SBCUtil codec;
    DeviceAudioReportDecoder decoder(links.usb, links.ble, codec);
    ConnectionDataManager parser(links.collaborators(session, &decoder));
    qint64 pcmBytes = 0;
    // Counting bytes is all the consumer does, which keeps its own cost out of the result.
    parser.pcmAudioCallBack([&pcmBytes](const QByteArray &pcm, bool) { pcmBytes += pcm.size(); });

    int next = 0;
    for (auto _ : state) {
        parser.beginProcessingTheConnectionData(stream.reports[next], stream.overBluetooth());
        next = (next + 1) % kReports;
    }
    // The average per report. Times of the two benchmarks compare fairly only where this counter
    // agrees, as otherwise they did not decode the same amount.
    state.counters["pcm_bytes_per_report"] = double(pcmBytes) / double(state.iterations());
}

// The baseline for AudioPath: the same frames in the same order, with one libsbc decoder kept for
// the whole run and no parsing or callback.
void BareDecode(benchmark::State &state, Form form)
{
    const Stream stream(form);
    sbc_t decoder {};
    if (stream.codec == SbcFixtureCodec::Msbc)
        sbc_init_msbc(&decoder, 0);
    else
        sbc_init(&decoder, 0);
    // Set after the init call, which resets the whole structure.
    decoder.endian = SBC_LE;
    // Reused for every frame. The largest SBC frame decodes to 16 blocks x 8 subbands x 2 channels
    // x 2 bytes = 512 bytes, and an mSBC frame to 15 x 8 x 2 = 240, so one always fits.
    char output[3840];
    qint64 pcmBytes = 0;

    int next = 0;
    for (auto _ : state) {
        for (const QByteArray &frame : stream.reportFrames[next]) {
            size_t written = 0;
            sbc_decode(&decoder, frame.constData(), size_t(frame.size()), output, sizeof output, &written);
            pcmBytes += qint64(written);
        }
        // Nothing reads the samples, so this keeps the compiler from treating the decoded output
        // as unneeded.
        benchmark::DoNotOptimize(output);
        next = (next + 1) % kReports;
    }
    state.counters["pcm_bytes_per_report"] = double(pcmBytes) / double(state.iterations());
    // Releases the state that the init call allocated inside the decoder.
    sbc_finish(&decoder);
}

// Each form is registered for both functions under the same name, so that the results pair up; a
// new form needs both lines and its own case in Stream.
BENCHMARK_CAPTURE(AudioPath, sbc_over_bluetooth, Form::SbcOverBluetooth);
BENCHMARK_CAPTURE(BareDecode, sbc_over_bluetooth, Form::SbcOverBluetooth);
BENCHMARK_CAPTURE(AudioPath, sbc_over_usb, Form::SbcOverUsb);
BENCHMARK_CAPTURE(BareDecode, sbc_over_usb, Form::SbcOverUsb);
BENCHMARK_CAPTURE(AudioPath, msbc_over_usb, Form::MsbcOverUsb);
BENCHMARK_CAPTURE(BareDecode, msbc_over_usb, Form::MsbcOverUsb);
BENCHMARK_CAPTURE(AudioPath, msbc_over_bluetooth, Form::MsbcOverBluetooth);
BENCHMARK_CAPTURE(BareDecode, msbc_over_bluetooth, Form::MsbcOverBluetooth);

} // namespace
