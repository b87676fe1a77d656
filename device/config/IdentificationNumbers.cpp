#include "device/config/IdentificationNumbers.h"

#include "base/util/NumberText.h"

#include <QByteArrayView>

#include <algorithm>

namespace IdentificationNumbers
{

std::optional<quint32> hexId(const QString &text)
{
    QStringView rest = QStringView(text).trimmed();
    if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        rest = rest.sliced(2);
    quint64 value = 0;
    qsizetype digits = 0;
    for (const QChar character : rest) {
        const int digit = QByteArrayView("0123456789abcdef").indexOf(character.toLower().toLatin1());
        if (digit < 0)
            break;
        // Held at the top of the range, so a long run of digits never wraps to a real id.
        value = std::min<quint64>(value * 16 + static_cast<quint64>(digit), 0xFFFFFFFF);
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return static_cast<quint32>(value);
}

bool hexIdEquals(const QString &text, quint16 id)
{
    const std::optional<quint32> parsed = hexId(text);
    return parsed && *parsed == id;
}

std::optional<qint64> modelNumber(const QString &text)
{
    return leadingInteger(text);
}

} // namespace IdentificationNumbers
