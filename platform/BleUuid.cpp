/*
 * Shortens a UUID text by matching it against the Bluetooth base pattern.
 */
#include "platform/BleUuid.h"

#include <QRegularExpression>

namespace platform
{

QString bleUuidText(const QString &uuid)
{
    static const QRegularExpression onBase(QStringLiteral("^0000([0-9A-F]{4})-0000-1000-8000-00805F9B34FB$"));
    // The pattern accepts only upper-case digits, so this comes first.
    const QString text = uuid.trimmed().toUpper();
    const QRegularExpressionMatch base = onBase.match(text);
    return base.hasMatch() ? base.captured(1) : text;
}

} // namespace platform
