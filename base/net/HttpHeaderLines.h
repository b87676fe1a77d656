#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// The header lines of a reply, in the order they came.
struct HttpHeaderLines {
    QList<std::pair<QByteArray, QByteArray>> lines;

    // The first value of the header name, whatever its case; empty when absent.
    QByteArray value(const QByteArray &name) const
    {
        for (const auto &[lineName, lineValue] : lines) {
            if (lineName.compare(name, Qt::CaseInsensitive) == 0)
                return lineValue;
        }
        return {};
    }
};
