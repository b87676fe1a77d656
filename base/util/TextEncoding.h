#pragma once

#include <QString>

#include <optional>

// Base64 and percent-encoding of texts through their UTF-8 bytes.

// Standard Base64 (RFC 4648 alphabet, padded, no line breaks).
QString rv_base64EncodeString(const QString &text);
QString base64EncodeString(const QString &text);
// Strict Base64: padded, nothing outside the alphabet (white space included), and the
// bytes must be UTF-8; otherwise nothing.
std::optional<QString> rv_base64DecodeString(const QString &text);
std::optional<QString> base64DecodeString(const QString &text);
// Form encoding: a space becomes "+", A-Z a-z 0-9 and ". - _ ~" stay, every other byte
// becomes "%XX" with upper-case digits.
QString jx_urlencode(const QString &text);
