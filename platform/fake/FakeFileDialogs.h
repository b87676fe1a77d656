#pragma once

#include "platform/FileDialogs.h"

#include <QList>

namespace platform
{

// Shows nothing: records each request and answers at once with the chosen answer.
class FakeFileDialogs : public FileDialogs
{
public:
    struct SaveRequest {
        QString suggestedName;
        QString suffix;
    };

    void chooseToOpen(QWidget *, const OpenOptions &options, Opened done) override
    {
        openRequests << options;
        done(openAnswer);
    }
    void chooseToSave(QWidget *, const QString &suggestedName, const QString &suffix, Saved done) override
    {
        saveRequests << SaveRequest { suggestedName, suffix };
        done(saveAnswer);
    }

    QStringList openAnswer; // empty: the user cancels
    QString saveAnswer; // empty: the user cancels
    QList<OpenOptions> openRequests;
    QList<SaveRequest> saveRequests;
};

} // namespace platform
