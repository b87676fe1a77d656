#pragma once

#include "platform/FileDialogs.h"

#include <QList>

namespace platform
{

// Shows nothing; keeps each request and its answer until the test answers it.
class FakeFileDialogs : public FileDialogs
{
public:
    struct Pending {
        bool save = false;
        FileDialogRequest request;
        Answer answer;
    };

    void chooseOpenItem(const FileDialogRequest &request, Answer answer) override
    {
        pending << Pending { false, request, std::move(answer) };
    }
    void chooseSavePath(const FileDialogRequest &request, Answer answer) override
    {
        pending << Pending { true, request, std::move(answer) };
    }

    // Answers the oldest dialog still open, as the user would by choosing or cancelling.
    void answerNext(const std::optional<QString> &path)
    {
        const Pending next = pending.takeFirst();
        next.answer(path);
    }

    QList<Pending> pending;
};

} // namespace platform
