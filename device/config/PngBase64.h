#pragma once

#include <QString>

#include <optional>

// Pictures handed to the pages: PNG data as Base64 text with a CR LF after every
// 64 characters, whatever format the file itself has.
namespace PngBase64
{

// Nothing when the file cannot be read as a picture.
std::optional<QString> fromImageFile(const QString &path);

} // namespace PngBase64
