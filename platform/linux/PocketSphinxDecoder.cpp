#include "platform/linux/PocketSphinxDecoder.h"

#include <QFileInfo>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

namespace platform
{

namespace
{

qsizetype wholeSamples(const QByteArray &pcm)
{
    return pcm.size() / 2;
}

// The live mean starts from the model's own and moves towards the speaker's at each
// utterance's end; after about three seconds of speech the streaming pass gets the start of
// a sentence right.
constexpr qsizetype kSamplesBeforeTheLiveMeanHolds = 3 * 16000;

} // namespace

PocketSphinxDecoder::PocketSphinxDecoder(QString modelFolder)
    : m_modelFolder(std::move(modelFolder))
{
}

PocketSphinxDecoder::~PocketSphinxDecoder()
{
    if (m_decoder)
        ps_free(m_decoder);
}

QString PocketSphinxDecoder::standardModelFolder()
{
    return QStringLiteral(DESKLOOM_POCKETSPHINX_MODEL_DIR "/en-us");
}

bool PocketSphinxDecoder::load(QString &error)
{
    if (m_decoder)
        return true;
    const QByteArray acousticModel = QFile::encodeName(m_modelFolder + QLatin1String("/en-us"));
    const QByteArray languageModel = QFile::encodeName(m_modelFolder + QLatin1String("/en-us.lm.bin"));
    const QByteArray dictionary = QFile::encodeName(m_modelFolder + QLatin1String("/cmudict-en-us.dict"));
    for (const QByteArray &path : { acousticModel, languageModel, dictionary }) {
        if (!QFileInfo::exists(QFile::decodeName(path))) {
            error = QStringLiteral("the speech model is missing: %1").arg(QFile::decodeName(path));
            return false;
        }
    }
    // The library writes its progress to standard error, which is our log file.
    err_set_logfp(nullptr);
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.constData(), "-lm",
        languageModel.constData(), "-dict", dictionary.constData(),
        // Narrower search: about a third less time, the same words on the test speech.
        "-pl_window", "10", "-maxhmmpf", "3000", "-maxwpf", "5", nullptr);
    if (!config) {
        error = QStringLiteral("the speech model's settings were refused");
        return false;
    }
    m_decoder = ps_init(config);
    cmd_ln_free_r(config);
    if (!m_decoder) {
        error = QStringLiteral("the speech model could not be loaded from %1").arg(m_modelFolder);
        return false;
    }
    return true;
}

void PocketSphinxDecoder::startUtterance()
{
    ps_start_utt(m_decoder);
}

void PocketSphinxDecoder::process(const QByteArray &pcm)
{
    ps_process_raw(m_decoder, reinterpret_cast<const int16 *>(pcm.constData()), static_cast<size_t>(wholeSamples(pcm)),
        FALSE, FALSE);
}

QString PocketSphinxDecoder::hypothesis() const
{
    const char *text = ps_get_hyp(m_decoder, nullptr);
    return text ? QString::fromUtf8(text) : QString();
}

QString PocketSphinxDecoder::finishUtterance(const QByteArray &utterance)
{
    ps_end_utt(m_decoder);
    const bool liveMeanHolds = m_samplesLearnt >= kSamplesBeforeTheLiveMeanHolds;
    m_samplesLearnt += wholeSamples(utterance);
    if (liveMeanHolds)
        return hypothesis();
    ps_start_utt(m_decoder);
    ps_process_raw(m_decoder, reinterpret_cast<const int16 *>(utterance.constData()),
        static_cast<size_t>(wholeSamples(utterance)), FALSE, TRUE);
    ps_end_utt(m_decoder);
    return hypothesis();
}

} // namespace platform
