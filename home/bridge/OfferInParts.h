#pragma once

#include "home/web/DataAddress.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// A page's file offer too long for one message, put together from its parts. Each part
// names its offer, its index and the length of the whole address; only the next part of
// the open offer is taken, and the file is given only once the last one has come. Anything
// else drops the unfinished offer with one log line: nothing of it is saved, the parts of it
// still on their way are ignored, and the next offer starts afresh.
class OfferInParts
{
public:
    // The address read whole: its file (nothing when it was refused) and its header.
    struct Whole {
        std::optional<QByteArray> file;
        QString header;
    };

    // maxBytes: the largest file an offer may hold.
    explicit OfferInParts(qint64 maxBytes);

    // Reads a part: head is the JSON text {"offer", "index", "length"}, text its piece of the
    // address. The whole address once its last part has come; page names it in the log.
    std::optional<Whole> read(const QString &head, QStringView text, const QUrl &page);
    // Drops the open offer, if any, for the reason given.
    void drop(const QString &why);

private:
    struct Head {
        qint64 offer = 0;
        qint64 index = 0;
        qint64 length = 0;
    };
    struct Open {
        qint64 offer = 0;
        qint64 length = 0;
        qint64 nextIndex = 0;
        // Characters of the address read so far.
        qint64 read = 0;
        QUrl page;
        DataAddressReader reader;
    };

    static std::optional<Head> readHead(const QString &head);
    void start(const Head &head, const QUrl &page);
    static void logDropped(const QUrl &page, const QString &why);

    qint64 m_maxBytes;
    std::optional<Open> m_open;
    // The offer dropped last, whose parts may still be on their way.
    std::optional<qint64> m_ignored;
};
