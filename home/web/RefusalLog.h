#pragma once

#include <QSet>
#include <QString>

class QUrl;

// The log of what pages were refused, one line per kind of refusal and page origin: a page
// that repeats a refused request, sends it large, or reloads itself to repeat it cannot fill
// the log. The line names the page and what was refused, each cut to a short prefix.
class RefusalLog
{
public:
    // Logs the refusal unless one of this kind was logged for the page's origin already.
    void refused(const QString &kind, const QUrl &page, const QString &what);

    // Characters of the refused text and of the page address kept in the line; with the
    // application's own words the line stays under 1 kB even in three-byte characters.
    static constexpr qsizetype ShownCharacters = 160;
    static constexpr qsizetype ShownPageCharacters = 80;

private:
    QSet<QString> m_logged;
};
