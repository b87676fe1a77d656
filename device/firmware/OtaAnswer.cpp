#include "device/firmware/OtaAnswer.h"

#include <QtEndian>

namespace
{

constexpr qsizetype kAnswerLength = 8;
constexpr qsizetype kOperationOffset = 1;
constexpr qsizetype kFieldOffset = 4;
constexpr qsizetype kFieldLength = 4;
constexpr qsizetype kFrameAddressOffset = 3;
constexpr quint8 kEraseOperation = 0x03;
constexpr quint8 kWriteOperation = 0x05;

} // namespace

std::optional<OtaAnswer> OtaAnswer::read(QByteArrayView bytes)
{
    if (bytes.size() < kAnswerLength)
        return std::nullopt;
    return OtaAnswer { .status = quint8(bytes[0]),
        .operation = quint8(bytes[kOperationOffset]),
        .field = bytes.sliced(kFieldOffset, kFieldLength).toByteArray() };
}

quint32 OtaAnswer::fieldValue() const
{
    return qFromLittleEndian<quint32>(field.constData());
}

OtaAwaitedAnswer OtaAwaitedAnswer::of(QByteArrayView frame)
{
    OtaAwaitedAnswer awaited;
    if (frame.isEmpty())
        return awaited;
    awaited.operation = quint8(frame[0]);
    const bool namesAddress = awaited.operation == kEraseOperation || awaited.operation == kWriteOperation;
    if (namesAddress && frame.size() >= kFrameAddressOffset + kFieldLength)
        awaited.address = qFromLittleEndian<quint32>(frame.data() + kFrameAddressOffset);
    return awaited;
}

bool OtaAwaitedAnswer::isAnsweredBy(const OtaAnswer &answer) const
{
    return answer.operation == operation && (!address || answer.fieldValue() == *address);
}
