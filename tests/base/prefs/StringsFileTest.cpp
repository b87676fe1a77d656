/*
 * Tests the reader of .strings tables, from bytes to a hash of keys and values. Parsing either
 * gives the full table or an error with no entries, and the tests pin the escapes, the encodings
 * and the exact error texts. Loading a file goes through the same errors but turns them into a log
 * line and an empty table, so its callers see no failure.
 */
#include "base/prefs/StringsFile.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace
{

TEST(StringsFile, ReadsEntriesBetweenCommentsWithTheirEscapes)
{
    // The raw string passes backslashes to the parser untouched. Of the seven entries outside
    // comments two share a key, which leaves six, and the later one wins. The pair \UD83D\UDE00
    // must join into one character beyond the 16-bit range.
    const QByteArray table = R"(/* The status menu.
   "Not" = "an entry"; */
"打开" = "Open";   // trailing comment
// "Commented" = "out";
"quote \"me\"" = "back\\slash";
"lines"="one\ntwo\tthree\rfour";
  "unicode"   =   "caf\U00e9 \u4E2D \UD83D\UDE00";
"slash / star * inside" = "/* not a comment */ // nor this";
"empty" = "";
"打开" = "Open again";
)";
    const StringsFile::ParseResult result = StringsFile::parse(table);
    ASSERT_TRUE(result.ok()) << qPrintable(result.error);
    const QHash<QString, QString> expected = {
        { "打开", "Open again" },
        { "quote \"me\"", "back\\slash" },
        { "lines", "one\ntwo\tthree\rfour" },
        { "unicode", QStringLiteral("café 中 😀") },
        { "slash / star * inside", "/* not a comment */ // nor this" },
        { "empty", "" },
    };
    EXPECT_EQ(result.entries, expected);
}

TEST(StringsFile, ReadsUtf16AndUtf8WithAByteOrderMark)
{
    const QString text = QStringLiteral("\"退出\" = \"Quit\";\n");
    for (const auto encoding : { QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf8 }) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        // The byte order mark stands in front of the first quote, so it has to be consumed and
        // must not count as stray text before the key.
        const QByteArray data = encoder.encode(text);
        const StringsFile::ParseResult result = StringsFile::parse(data);
        ASSERT_TRUE(result.ok()) << qPrintable(result.error);
        EXPECT_EQ(result.entries, (QHash<QString, QString> { { "退出", "Quit" } }));
    }
    // Input without entries is a valid table, not an error.
    EXPECT_TRUE(StringsFile::parse(QByteArray()).ok());
    EXPECT_TRUE(StringsFile::parse("  /* only a comment */\n// and another").entries.isEmpty());
}

TEST(StringsFile, ABrokenTableGivesNoEntriesAndSaysWhere)
{
    const QList<std::pair<QByteArray, QString>> broken = {
        { "\"a\" = \"b\"\n\"c\" = \"d\";", "line 2: expected ';' after a value" },
        { "\"a\" \"b\";", "line 1: expected '=' after a key" },
        { "\"a\" = b;", "line 1: expected a quoted value after '='" },
        { "a = \"b\";", "line 1: expected a quoted key" },
        { "\"a\" = \"b;\n", "line 2: a quoted text is not closed" },
        { "\"a\" = \"b\";\n/* open", "line 2: a comment is not closed" },
        { "\"a\" = \"\\U12\";", "line 1: \\U needs four hexadecimal digits" },
        { "\"a\" = \"\\U0x12\";", "line 1: \\U needs four hexadecimal digits" },
        { "\"a\" = \"\xff\xfe\xfd\";", "the text is neither UTF-8 nor UTF-16" },
        { "\"ok\" = \"fine\";\n\n\"a\" = ", "line 3: expected a quoted value after '='" },
    };
    for (const auto &[data, error] : broken) {
        const StringsFile::ParseResult result = StringsFile::parse(data);
        EXPECT_FALSE(result.ok()) << data.constData();
        EXPECT_EQ(result.error, error) << data.constData();
        // The last row has a complete entry before its fault, and even that one must not be
        // returned.
        EXPECT_TRUE(result.entries.isEmpty()) << data.constData();
    }
}

TEST(StringsFile, AMissingOrBrokenFileLoadsAsAnEmptyTableWithALogLine)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("strings"));
    QFile broken(folder + QStringLiteral("/broken.strings"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\"a\" = \"b\"");
    broken.close();

    // The capture must be running before the loads, because the log line is the only sign that
    // tells a failed load from an empty table.
    testsupport::StdoutCapture output;
    EXPECT_TRUE(StringsFile::load(folder + QStringLiteral("/missing.strings")).isEmpty());
    EXPECT_TRUE(StringsFile::load(broken.fileName()).isEmpty());
    EXPECT_TRUE(output.text().contains(
        QStringLiteral("Cannot read the string table ") + folder + QStringLiteral("/missing.strings")))
        << qPrintable(output.text());
    EXPECT_TRUE(output.text().contains(QStringLiteral("The string table ") + broken.fileName()
        + QStringLiteral(" is broken (line 1: expected ';' after a value)")))
        << qPrintable(output.text());
}

} // namespace
