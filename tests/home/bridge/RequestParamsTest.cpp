/*
 * Runs request strings through RequestParams::parse and checks the parameters it returns together
 * with what it prints. The rows at the end feed one parameterised test body, and the lookup of
 * type texts that parse takes as an argument is replaced by a stub here.
 */
#include "home/bridge/RequestParams.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using Params = RequestParams::Params;

struct ParseCase {
    const char *request;
    Params expected;
    const char *logLine; // empty when the parser logs nothing
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ParseCase &value, std::ostream *out)
{
    *out << value.request;
}

QString codeName(const QString &typeText)
{
    // For a text it does not know, the stub returns a null string; the row with
    // keywordTypeDesc=nothing expects that parameter to be left out.
    return typeText == QStringLiteral("文件") ? QStringLiteral("file") : QString();
}

class RequestParamsTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(RequestParamsTest, ParsesTheQueryExactlyAsItStands)
{
    const ParseCase &parseCase = GetParam();
    // Must be constructed before the parse, or the lines printed during it would be missed.
    testsupport::StdoutCapture log;
    const Params params = RequestParams::parse(QString::fromUtf8(parseCase.request), codeName);
    EXPECT_EQ(params, parseCase.expected) << parseCase.request;
    const QString logLine = QString::fromUtf8(parseCase.logLine);
    if (logLine.isEmpty())
        EXPECT_FALSE(log.text().contains(QStringLiteral("Failed")) || log.text().contains(QStringLiteral("链接")));
    else
        EXPECT_TRUE(log.text().contains(logLine)) << log.text().toStdString();
}

// Shared by a request without a query and by refused ones; only the expected log line tells them
// apart.
const Params None;

// In x?a=1&b&c=2=3&a=4&= the pieces b, c=2=3 and the bare = are dropped and the later a replaces
// the earlier, leaving a as 4. A mKey_searchEngine value that fails to decode is kept as sent, and
// the content of addKeyWord runs to the end of the request, with any & and = in it.
INSTANTIATE_TEST_SUITE_P(Requests, RequestParamsTest,
    ::testing::Values(ParseCase { "", None, "链接为空！" }, ParseCase { "app/langList", None, "" },
        ParseCase { "app/langList?type=asr", { { "type", "asr" } }, "" }, ParseCase { "x?a=", { { "a", "" } }, "" },
        ParseCase { "x?=v", { { "", "v" } }, "" }, ParseCase { "x?=", None, "" },
        ParseCase { "a?b?c", None, "链接不合法！链接包含多个\"?\"" },
        ParseCase { "x?a=1&b&c=2=3&a=4&=", { { "a", "4" } }, "" },
        // Percent signs and spaces are kept as the page sent them.
        ParseCase { "x?a=%20b&c= d", { { "a", "%20b" }, { "c", " d" } }, "" },
        ParseCase { "operation/setAiPageList?list=QUJD==", { { "list", "QUJD==" } }, "" },
        ParseCase { "operation/setAiPageList?list=QUJD==&y=1", { { "y", "1" } }, "" },
        ParseCase { "x?search_engine=https://s.invalid/?q=a=b", None, "链接不合法" },
        ParseCase { "x?search_engine=a.invalid/search_engine=b", { { "search_engine", "a.invalid/b" } }, "" },
        ParseCase { "x?mKey_searchEngine=YWJj", { { "mKey_searchEngine", "abc" } }, "" },
        ParseCase { "x?mKey_searchEngine=not*base64", { { "mKey_searchEngine", "not*base64" } },
            "Failed to decode Base64 string." },
        // Base64 of bytes that are no UTF-8.
        ParseCase {
            "x?mKey_searchEngine=//79", { { "mKey_searchEngine", "//79" } }, "Failed to decode Base64 string." },
        ParseCase { "voiceSearch/addKeyWord?keyword=a&keywordType=1&content=/Users/u/a&b=c.txt",
            { { "keyword", "a" }, { "keywordType", "1" }, { "content", "/Users/u/a&b=c.txt" } }, "" },
        ParseCase { "voiceSearch/addKeyWord?content=https://x.invalid/?q=1&r=2",
            { { "content", "https://x.invalid/?q=1&r=2" } }, "" },
        ParseCase { "voiceSearch/addKeyWord?keywordTypeDesc=文件&content=c",
            { { "keywordTypeDesc", "file" }, { "content", "c" } }, "" },
        ParseCase { "voiceSearch/addKeyWord?keywordTypeDesc=nothing&content=c", { { "content", "c" } }, "" },
        ParseCase { "voiceSearch/addKeyWord?keyword=a", { { "keyword", "a" } }, "'o' character not found" }));

} // namespace
