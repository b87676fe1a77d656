#include "base/net/ApiReply.h"
#include "base/prefs/StringsFile.h"
#include "base/storage/OpenStepTextList.h"
#include "base/util/JsonFields.h"
#include "base/util/VersionCompare.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The readers of text that comes from outside: string tables, stored text lists, the
// maker's JSON replies and cloud configurations, version texts. One input is one text,
// after a first byte whose value modulo 4 picks the reader:
//   0 a ".strings" string table (the bytes as they are)
//   1 a stored text list (OpenStep form, UTF-8)
//   2 a JSON document, every field of an object (or element of an array) read as each kind
//   3 two version texts, one per line (UTF-8)

namespace
{

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void readStringTable(const QByteArray &bytes)
{
    const StringsFile::ParseResult result = StringsFile::parse(bytes);
    check(result.ok() || result.entries.isEmpty());
}

void readTextList(const QByteArray &bytes)
{
    const std::optional<QStringList> list = OpenStepTextList::read(QString::fromUtf8(bytes));
    if (list)
        check(OpenStepTextList::read(OpenStepTextList::write(*list)) == list);
}

void readJsonFields(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    for (const QJsonValue &element : document.array())
        JsonFields::integer(element);
    const QJsonObject object = document.object();
    for (const QString &key : object.keys()) {
        JsonFields::text(object, key);
        JsonFields::optionalText(object, key);
        JsonFields::number(object, key);
        JsonFields::flag(object, key);
        JsonFields::textList(object, key);
        // Both readers take a number, a flag or a text alike.
        check(ApiReply::integerValue(object, key).value_or(0) == JsonFields::integer(object, key));
        ApiReply::isZero(object, key);
    }
}

int sign(int order)
{
    return (order > 0) - (order < 0);
}

void compareVersionTexts(const QByteArray &bytes)
{
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QString left = QString::fromUtf8(bytes.left(lineEnd < 0 ? bytes.size() : lineEnd));
    const QString right = lineEnd < 0 ? QString() : QString::fromUtf8(bytes.mid(lineEnd + 1));
    check(sign(compareVersions(left, right)) == -sign(compareVersions(right, left)));
    check(compareVersions(left, left) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        readStringTable(text);
        break;
    case 1:
        readTextList(text);
        break;
    case 2:
        readJsonFields(text);
        break;
    default:
        compareVersionTexts(text);
    }
    return 0;
}
