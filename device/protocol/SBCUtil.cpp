#include "device/protocol/SBCUtil.h"

#include "base/util/SharedInstance.h"
#include <sbc/sbc.h>

#include <algorithm>

namespace
{

constexpr quint8 kChannelModeBits = 0x0C; // byte 1 of an SBC frame header
constexpr qsizetype kTypicalSbcFramePcm = 256;

} // namespace

// One libsbc decoder context.
class SBCUtil::Decoder
{
public:
    enum class Kind { Sbc, Msbc };

    explicit Decoder(Kind kind)
        : m_kind(kind)
    {
        prepare();
    }

    ~Decoder() { finish(); }

    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Decodes one frame into output; the number of PCM bytes written, or -1.
    qsizetype decode(QByteArrayView frame, char *output, qsizetype capacity)
    {
        Q_ASSERT(frame.size() <= qsizetype(m_frame.size()));
        if (!m_prepared || !isMono(frame))
            return -1;
        // libsbc reads only this copy: a read past the end of a report happens here, in
        // code the sanitizers watch.
        std::copy(frame.begin(), frame.end(), m_frame.begin());
        size_t written = 0;
        const ssize_t consumed
            = sbc_decode(&m_codec, m_frame.data(), size_t(frame.size()), output, size_t(capacity), &written);
        if (consumed <= 0) {
            restartUnlessStreaming();
            return -1;
        }
        m_streaming = true;
        return qsizetype(written);
    }

private:
    // The PCM consumer takes one channel; mSBC frames always have one.
    bool isMono(QByteArrayView frame) const
    {
        return m_kind == Kind::Msbc || (frame.size() > 1 && (quint8(frame[1]) & kChannelModeBits) == 0);
    }

    void prepare()
    {
        m_prepared = (m_kind == Kind::Msbc ? sbc_init_msbc(&m_codec, 0) : sbc_init(&m_codec, 0)) == 0;
        m_codec.endian = SBC_LE;
    }

    void finish()
    {
        if (m_prepared)
            sbc_finish(&m_codec);
        m_prepared = false;
    }

    // libsbc sets up its synthesis filter from the first frame it is given, even one that
    // fails, and keeps that set-up: a bad first frame would distort all later audio. (Its
    // sbc_reinit_msbc leaves the mSBC mode off, so the context is made anew.)
    void restartUnlessStreaming()
    {
        if (m_streaming)
            return;
        finish();
        prepare();
    }

    Kind m_kind;
    sbc_t m_codec {};
    std::array<char, SBCUtil::kMsbcFrameLength> m_frame {};
    bool m_prepared = false;
    bool m_streaming = false; // a frame has decoded since preparation
};

SBCUtil &SBCUtil::shareInstance()
{
    return SharedInstance<SBCUtil>::get();
}

SBCUtil::SBCUtil()
    : m_sbc(std::make_unique<Decoder>(Decoder::Kind::Sbc))
    , m_msbc(std::make_unique<Decoder>(Decoder::Kind::Msbc))
{
}

SBCUtil::~SBCUtil() = default;

QByteArray SBCUtil::sbc2PCM(QByteArrayView sbc)
{
    QByteArray pcm;
    appendSbc2PCM(sbc, pcm);
    return pcm;
}

bool SBCUtil::appendSbc2PCM(QByteArrayView sbc, QByteArray &pcm)
{
    const qsizetype frames = sbc.size() / kSbcFrameLength;
    const qsizetype start = pcm.size();
    pcm.reserve(start + frames * kTypicalSbcFramePcm);
    for (qsizetype k = 0; k < frames; ++k) {
        const qsizetype written = m_sbc->decode(
            sbc.sliced(k * kSbcFrameLength, kSbcFrameLength), m_output.data(), qsizetype(m_output.size()));
        if (written < 0) {
            pcm.truncate(start);
            return false;
        }
        pcm.append(m_output.data(), written);
    }
    return true;
}

QByteArray SBCUtil::qm_sbcToPcm(QByteArrayView msbc)
{
    if (msbc.size() < kMsbcFrameLength)
        return {};
    const qsizetype written = m_msbc->decode(msbc.first(kMsbcFrameLength), m_output.data(), kMsbcPcmLength);
    if (written < 0)
        return {};
    return QByteArray(m_output.data(), written);
}
