#include "home/bridge/OfferInParts.h"

#include "tests/support/StdoutCapture.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace
{

const QUrl Page(QStringLiteral("http://127.0.0.1:8080/tab"));
const QString DroppedLine = QStringLiteral("dropped, nothing of it saved");

// The two offers of every case, each in four parts.
const QByteArray FirstFile("the first file, offered in parts");
const QByteArray SecondFile("and then a second one, also in parts");

QString addressOf(const QByteArray &file)
{
    return QStringLiteral("data:application/pdf;base64,") + QString::fromLatin1(file.toBase64());
}

// A part as the page's script sends it: offer 0 is the first file, offer 1 the second.
struct Part {
    int offer;
    int index;
    const char *head = nullptr; // a head of its own in place of the one the script makes
};

// What the reader gets of a part; the piece of the address goes with the index.
std::pair<QString, QString> sent(const Part &part)
{
    const QString address = addressOf(part.offer == 0 ? FirstFile : SecondFile);
    const qsizetype pieceLength = (address.size() + 3) / 4;
    const QString head = part.head ? QString::fromUtf8(part.head)
                                   : QStringLiteral(R"({"offer":%1,"index":%2,"length":%3})")
                                         .arg(4000000000LL + part.offer)
                                         .arg(part.index)
                                         .arg(address.size());
    return { head, address.mid(qsizetype(part.index) * pieceLength, pieceLength) };
}

struct OfferCase {
    const char *what;
    std::vector<Part> parts;
    std::vector<QByteArray> files; // the files given whole, in order
    int droppedLines;
};

TEST(OfferInParts, OnlyTheNextPartOfTheOpenOfferIsTakenAndAnythingElseDropsIt)
{
    const OfferCase cases[] = {
        { "every part in order", { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 } }, { FirstFile }, 0 },
        { "two offers one after the other",
            { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 0 }, { 1, 1 }, { 1, 2 }, { 1, 3 } },
            { FirstFile, SecondFile }, 0 },
        { "a missing part, the rest ignored", { { 0, 0 }, { 0, 1 }, { 0, 3 }, { 0, 2 } }, {}, 1 },
        { "a repeated part", { { 0, 0 }, { 0, 1 }, { 0, 1 }, { 0, 2 }, { 0, 3 } }, {}, 1 },
        { "the first part repeated", { { 0, 0 }, { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 } }, {}, 1 },
        { "parts without their beginning", { { 0, 1 }, { 0, 2 }, { 0, 3 } }, {}, 1 },
        { "a new offer before the end, and the late parts of the first",
            { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 0, 2 }, { 1, 1 }, { 0, 3 }, { 1, 2 }, { 1, 3 } }, { SecondFile }, 1 },
        { "a head that is no JSON", { { 0, 0 }, { 0, 1, "{offer: 1" }, { 0, 2 }, { 0, 3 } }, {}, 1 },
        { "a head that is no object", { { 0, 0 }, { 0, 1, "[4000000000, 1]" }, { 0, 2 }, { 0, 3 } }, {}, 1 },
        { "an index as text",
            { { 0, 0 }, { 0, 1, R"({"offer":4000000000,"index":"1","length":60})" }, { 0, 2 }, { 0, 3 } }, {}, 1 },
        { "a fractional index",
            { { 0, 0 }, { 0, 1, R"({"offer":4000000000,"index":1.5,"length":60})" }, { 0, 2 }, { 0, 3 } }, {}, 1 },
        { "a negative offer", { { 0, 0, R"({"offer":-1,"index":0,"length":60})" } }, {}, 1 },
        { "no length", { { 0, 0 }, { 0, 1, R"({"offer":4000000000,"index":1})" }, { 0, 2 }, { 0, 3 } }, {}, 1 },
        { "a length that changes",
            { { 0, 0 }, { 0, 1, R"({"offer":4000000000,"index":1,"length":61})" }, { 0, 2 }, { 0, 3 } }, {}, 1 },
        { "parts longer than the length",
            { { 0, 0, R"({"offer":4000000000,"index":0,"length":20})" },
                { 0, 1, R"({"offer":4000000000,"index":1,"length":20})" } },
            {}, 1 },
    };
    for (const OfferCase &c : cases) {
        SCOPED_TRACE(c.what);
        OfferInParts offer(1 << 20);
        testsupport::StdoutCapture log;
        std::vector<QByteArray> files;
        for (const Part &part : c.parts) {
            const auto [head, text] = sent(part);
            if (const std::optional<OfferInParts::Whole> whole = offer.read(head, text, Page)) {
                ASSERT_TRUE(whole->file);
                files.push_back(*whole->file);
                EXPECT_EQ(whole->header, QStringLiteral("data:application/pdf;base64"));
            }
        }
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(log.text().count(DroppedLine), c.droppedLines) << log.text().toStdString();
    }
}

// The page's navigation or closing drops the open offer; its late parts are ignored and the
// next offer starts afresh. With no offer open, nothing is logged.
TEST(OfferInParts, DroppedFromOutsideWhileOpenOnly)
{
    OfferInParts offer(1 << 20);
    testsupport::StdoutCapture log;
    offer.drop(QStringLiteral("the page navigated"));
    EXPECT_FALSE(log.text().contains(DroppedLine));

    for (const Part &part : { Part { 0, 0 }, Part { 0, 1 } })
        EXPECT_FALSE(offer.read(sent(part).first, sent(part).second, Page));
    offer.drop(QStringLiteral("the page navigated"));
    std::vector<QByteArray> files;
    for (const Part &part :
        { Part { 0, 2 }, Part { 0, 3 }, Part { 1, 0 }, Part { 1, 1 }, Part { 1, 2 }, Part { 1, 3 } }) {
        if (const auto whole = offer.read(sent(part).first, sent(part).second, Page))
            files.push_back(whole->file.value_or("refused"));
    }
    EXPECT_EQ(files, std::vector<QByteArray> { SecondFile });
    EXPECT_EQ(log.text().count(DroppedLine), 1);
    EXPECT_TRUE(log.text().contains(QStringLiteral("the page navigated")));
}

// A file past the cap is read to the end and given as refused, so that the user is told.
TEST(OfferInParts, AFilePastTheCapIsGivenAsRefused)
{
    OfferInParts offer(FirstFile.size() - 1);
    std::optional<OfferInParts::Whole> whole;
    for (int index = 0; index < 4; ++index)
        whole = offer.read(sent({ 0, index }).first, sent({ 0, index }).second, Page);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->file);
}

} // namespace
