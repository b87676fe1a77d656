#pragma once

#include <QString>

// Digests and signatures of texts and files. Hexadecimal results are lower case.
// Where a text is taken "up to NUL", its UTF-8 bytes end at the first NUL character,
// as the services that check these values read them.

// HMAC-SHA256 keyed with the secret's UTF-8 bytes over the content's UTF-8 bytes, both
// up to NUL, in standard Base64 (44 characters).
QString hmacSHA256WithSecret(const QString &secret, const QString &content);
// SHA-256 of the text's UTF-8 bytes up to NUL, as 64 hexadecimal digits.
QString sha256Value(const QString &text);
// MD5 of the text's UTF-8 bytes up to NUL, as 32 hexadecimal digits.
QString rv_md5(const QString &text);
// MD5 of all of the text's UTF-8 bytes, as 32 hexadecimal digits.
QString get32BitMD5String(const QString &text);
// The middle 16 digits of get32BitMD5String.
QString get16BitMD5String(const QString &text);
// MD5 of the file's content; the empty text when nothing exists at the path, and the MD5
// of no bytes when what is there cannot be read as a file.
QString getFileMD5StrFromPath(const QString &path);
