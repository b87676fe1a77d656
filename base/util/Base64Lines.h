#pragma once

#include <QByteArray>
#include <QString>

// Base64 text as the pages and the partner services expect it: a CR LF after every
// 64 characters, none after the last line.
namespace Base64Lines
{

QString encode(const QByteArray &data);

} // namespace Base64Lines
