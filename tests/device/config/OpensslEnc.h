#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport
{

// The bytes `openssl enc <cipher> -K <key> [-iv <iv>] [options]` writes for the input; the
// reference the application's AES forms are checked against. key and iv are raw bytes.
QByteArray opensslEnc(const QString &cipher, const QByteArray &key, const QByteArray &iv, const QByteArray &input,
    const QStringList &options = {});

// Letters and digits drawn at random: a test's own secret of a given length.
QString randomSecret(int length);

} // namespace testsupport
