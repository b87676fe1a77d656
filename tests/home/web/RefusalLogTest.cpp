#include "home/web/RefusalLog.h"
#include "tests/support/StdoutCapture.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace
{

struct RefusalStep {
    const char *kind;
    const char *page;
    bool logged;
};

// Once per kind and origin, whatever page of the origin, path, query or fragment: a page
// that reloads itself or changes its address keeps its count.
TEST(RefusalLog, OnceForEachKindAndPageOrigin)
{
    const RefusalStep steps[] = {
        { "A refused", "https://tab.invalid/start", true },
        { "A refused", "https://tab.invalid/start", false },
        { "A refused", "https://tab.invalid/other/path?x=1#y", false },
        { "A refused", "https://TAB.invalid/start", false },
        { "B refused", "https://tab.invalid/start", true },
        { "A refused", "https://tab.invalid:444/start", true },
        { "A refused", "http://tab.invalid/start", true },
        { "A refused", "https://other.invalid/start", true },
        { "A refused", "file:///pages/a/index.html", true },
        { "A refused", "file:///pages/b/index.html", false },
    };
    RefusalLog refusals;
    for (const auto &[kind, page, logged] : steps) {
        SCOPED_TRACE(std::string(kind) + " " + page);
        testsupport::StdoutCapture log;
        refusals.refused(QString::fromUtf8(kind), QUrl(QString::fromUtf8(page)), QStringLiteral("what"));
        EXPECT_EQ(log.text().count(QStringLiteral(": what from ")), logged ? 1 : 0);
    }
}

struct LongTextCase {
    const char *what;
    QString refused;
    QString pagePath;
};

// The refused text and the page's address are cut to a prefix and their length, and the
// query, which may hold a token, is not logged; the line stays under 1 kB.
TEST(RefusalLog, ALineHoldsAPrefixOfWhatWasRefusedAndOfThePage)
{
    const LongTextCase cases[] = {
        { "ASCII", QStringLiteral("x").repeated(60000), QStringLiteral("/p").repeated(30000) },
        { "three-byte characters", QString(60000, QChar(0x4e2d)), QStringLiteral("/") + QString(30000, QChar(0x6587)) },
        { "a token in a query", QStringLiteral("https://a.invalid/x?token=secret"), QStringLiteral("/p") },
    };
    for (const LongTextCase &c : cases) {
        SCOPED_TRACE(c.what);
        RefusalLog refusals;
        QUrl page(QStringLiteral("https://tab.invalid"));
        page.setPath(c.pagePath);
        page.setQuery(QStringLiteral("token=secret"));
        testsupport::StdoutCapture log;
        refusals.refused(QStringLiteral("Long refused"), page, c.refused);
        const QByteArray line = log.text().toUtf8().trimmed();
        EXPECT_LT(line.size(), 1024) << line.left(300).toStdString();
        EXPECT_TRUE(line.contains(c.refused.left(15).toUtf8()));
        EXPECT_FALSE(line.contains("secret"));
        const QString shownPage = page.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment);
        for (const QString &text : { c.refused, shownPage }) {
            if (text.size() > 200) {
                EXPECT_TRUE(line.contains(QStringLiteral("(%1 characters)").arg(text.size()).toUtf8()));
            }
        }
    }
}

} // namespace
