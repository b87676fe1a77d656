#pragma once

#include <QString>

// Outside text (a page's request, an address, a peer's answer, a recognised text) as a
// log line may carry it: a short prefix and the full length, so that whatever size the
// text has, the line stays short. Text at most `shown` characters long is kept whole.
QString logExcerpt(const QString &text, qsizetype shown = 200);
