/*
 * Joins the text pieces of one offer at a time by feeding them to a DataAddressReader in index
 * order. Each call of read checks the head, decides whether the part opens an offer, continues the
 * open one or breaks it, and gives a result when the character count reaches the announced length.
 * m_open holds the offer in progress, and m_ignored holds the number of the last one dropped, so
 * its remaining parts pass without another log line.
 */
#include "home/bridge/OfferInParts.h"

#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace
{

// The integers a page's script counts exactly.
constexpr double LargestWholeNumber = 9007199254740991.0;

// Gives nothing for a missing key, a text such as "3", a negative number or a fraction: 2.5 fails
// because its floor is 2. The range is tested before the cast, since converting a double outside
// qint64 is undefined.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > LargestWholeNumber || std::floor(number) != number)
        return std::nullopt;
    return qint64(number);
}

} // namespace

OfferInParts::OfferInParts(qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
}

std::optional<OfferInParts::Whole> OfferInParts::read(const QString &head, QStringView text, const QUrl &page)
{
    const std::optional<Head> part = readHead(head);
    // No piece can exceed the whole length, so a head of length 0 fails with any text. A first
    // part therefore needs no further length test below.
    if (!part || text.isEmpty() || text.size() > part->length) {
        const QString why = QStringLiteral("a malformed part (head %1, a piece of %2 characters)")
                                .arg(logExcerpt(head, 80))
                                .arg(text.size());
        if (m_open)
            drop(why);
        else
            logDropped(page, why);
        return std::nullopt;
    }
    // This follows the malformed test, so a malformed part still ends the open offer even when its
    // number is the ignored one.
    if (part->offer == m_ignored)
        return std::nullopt;
    const bool continues = m_open && m_open->offer == part->offer;
    if (part->index == 0 && !continues) {
        drop(QStringLiteral("a new offer began before its end"));
        start(*part, page);
    } else if (!continues) {
        drop(QStringLiteral("a part of another offer came"));
        logDropped(page, QStringLiteral("its part %1 came without its beginning").arg(part->index));
        m_ignored = part->offer;
        return std::nullopt;
    } else if (part->index != m_open->nextIndex) {
        // A repeated first part ends here too: after part 0, nextIndex is 1, so a second part 0 is
        // reported where part 1 was awaited.
        drop(QStringLiteral("part %1 came where part %2 was awaited").arg(part->index).arg(m_open->nextIndex));
        return std::nullopt;
    } else if (part->length != m_open->length || m_open->read + text.size() > part->length) {
        // The announced length must stay the same in every part. With length 10 and 6 characters
        // read, a piece of 5 would make 11 and drops the offer.
        drop(QStringLiteral("a part that does not fit its offer (head %1, a piece of %2 characters)")
                 .arg(logExcerpt(head, 80))
                 .arg(text.size()));
        return std::nullopt;
    }
    Open &open = *m_open;
    open.reader.read(text);
    open.read += text.size();
    ++open.nextIndex;
    if (open.read < open.length)
        return std::nullopt;
    // The result is taken out before the reset, which destroys the reader that open refers to.
    Whole whole { open.reader.file(), open.reader.header() };
    m_open.reset();
    return whole;
}

void OfferInParts::drop(const QString &why)
{
    if (!m_open)
        return;
    // The log line reads the page from m_open, so it comes before the reset.
    logDropped(m_open->page, why);
    m_ignored = m_open->offer;
    m_open.reset();
}

std::optional<OfferInParts::Head> OfferInParts::readHead(const QString &head)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(head.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<qint64> offer = wholeNumber(object.value(QLatin1String("offer")));
    const std::optional<qint64> index = wholeNumber(object.value(QLatin1String("index")));
    const std::optional<qint64> length = wholeNumber(object.value(QLatin1String("length")));
    if (!offer || !index || !length)
        return std::nullopt;
    return Head { *offer, *index, *length };
}

void OfferInParts::start(const Head &head, const QUrl &page)
{
    // A fresh reader and zero counters: read then advances them for part 0 just as for later
    // parts.
    m_open.emplace(Open { .offer = head.offer,
        .length = head.length,
        .nextIndex = 0,
        .read = 0,
        .page = page,
        .reader = DataAddressReader(m_maxBytes) });
}

void OfferInParts::logDropped(const QUrl &page, const QString &why)
{
    AppLog("File offer of %s dropped, nothing of it saved: %s",
        qUtf8Printable(
            logExcerpt(page.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment), 80)),
        qUtf8Printable(why));
}
