/*
 * Splits a raw device answer into its status byte and a copied four-byte field, giving nothing
 * when it is too short.
 */
#include "device/firmware/OtaAnswer.h"

namespace
{

constexpr qsizetype kAnswerLength = 8;
constexpr qsizetype kFieldOffset = 4;
constexpr qsizetype kFieldLength = 4;

} // namespace

std::optional<OtaAnswer> OtaAnswer::read(QByteArrayView bytes)
{
    if (bytes.size() < kAnswerLength)
        return std::nullopt;
    return OtaAnswer { .status = quint8(bytes[0]), .field = bytes.sliced(kFieldOffset, kFieldLength).toByteArray() };
}
