/*
 * Fixes, as tables, two text rules of DownloadFileManager: which addresses count as downloads and
 * which suffix a file gets. Both functions are called without an instance, so the tests need no
 * server, view or settings, and each row stands alone.
 */
#include "home/web/DownloadFileManager.h"

#include <gtest/gtest.h>

namespace
{

struct DownloadCase {
    const char *address;
    bool download;
};

TEST(DownloadRules, WhichAddressesAreDownloads)
{
    // A web address can count by its path without the query, as report.docx?x=1 does, or by the
    // end of its whole text, as page?name=a.pdf does. With &x=1 added neither holds, and the row
    // is false.
    const DownloadCase cases[] = {
        { "https://files.invalid/report.docx?x=1", true },
        { "https://files.invalid/picture.png?size=2", true },
        { "https://files.invalid/a.pdf", true },
        { "https://files.invalid/a.PDF", false }, // case-sensitive
        { "https://files.invalid/page", false },
        { "https://files.invalid/page?name=a.pdf", true }, // the whole text ends in .pdf
        { "https://files.invalid/page?name=a.pdf&x=1", false },
        { "https://files.invalid/a.pdf#top", false },
        { "ftp://files.invalid/a.pdf?x=1", false }, // only web addresses drop their query
        { "data:image/png;base64,AAAA", true },
        { "data:attachment/file;base64,AAAA", true },
        { "data:image/jpeg;base64,AAAA", false },
        { "file:///home/u/notes.txt", true },
        { "about:blank", false },
    };
    for (const auto &[address, download] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(DownloadFileManager::isDownload(QString::fromUtf8(address)), download);
    }
}

struct SuffixCase {
    const char *fileName;
    const char *address;
    const char *suffix;
};

TEST(DownloadRules, SuffixFromTheNameOrTheMediaType)
{
    // For a web address the part after the last dot of the name counts, so report.v2.pdf gives
    // pdf, and a name without a dot comes back whole. A data address goes by its media type.
    const SuffixCase cases[] = {
        { "report.v2.pdf", "https://files.invalid/x", "pdf" }, { "page.html", "http://files.invalid/x", "html" },
        { "README", "https://files.invalid/x", "README" }, { "", "https://files.invalid/x", "" },
        { "", "data:application/octet-stream;base64,AA", "xlsx" }, { "", "data:application/msword;base64,AA", "docx" },
        { "", "data:attachment/file;base64,AA", "jpeg" }, { "", "data:application/zip;base64,AA", "xmind" },
        { "", "data:image/svg+xml;base64,AA", "svg" }, { "", "data:text/plain,hello", "txt" },
        { "", "data:text/html,<p>", "" }, { "a.pdf", "data:text/html,<p>", "" }, // a data address ignores the name
    };
    for (const auto &[fileName, address, suffix] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(
            DownloadFileManager::getFileSuffixWithFileName(QString::fromUtf8(fileName), QString::fromUtf8(address)),
            QString::fromUtf8(suffix));
    }
}

} // namespace
