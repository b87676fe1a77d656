#pragma once

#include <QSet>
#include <QString>

class QUrl;

// The log of what a page was refused, one line per kind of refusal and page: a page that
// repeats a refused request, or sends it large, cannot fill the log. The line names the
// page without its query and what was refused cut to a short prefix.
class RefusalLog
{
public:
    // Forgets what was logged: a new page is loading.
    void newPage();
    // Logs the refusal unless one of this kind was logged for this page already.
    void refused(const QString &kind, const QUrl &page, const QString &what);

    // Characters of the refused text kept in the line.
    static constexpr qsizetype ShownCharacters = 120;

private:
    QSet<QString> m_logged;
};
