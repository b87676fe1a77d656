#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// A string table in the ".strings" text form of the application bundle:
//     /* comment */  // comment
//     "key" = "value";
// with the escapes \" \\ \n \t \r and \UXXXX (a UTF-16 unit in hexadecimal). The text is
// UTF-8, or UTF-16 with a byte-order mark. A later entry replaces an earlier one.
namespace StringsFile
{

struct ParseResult {
    QHash<QString, QString> entries;
    QString error; // empty when the text was read to its end; then entries is empty
    bool ok() const { return error.isEmpty(); }
};

ParseResult parse(const QByteArray &data);

// The table of the file; an empty one, with a log line, when it is missing or broken.
QHash<QString, QString> load(const QString &path);

} // namespace StringsFile
