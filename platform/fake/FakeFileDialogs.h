#pragma once

#include "platform/FileDialogs.h"

#include <QList>

namespace platform
{

// Shows nothing. Records every request; answers at once with the set answers when
// answerAtOnce is on, else keeps the dialog pending until the test answers it.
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
        openRequests << request;
        if (answerAtOnce)
            answer(openAnswer.isEmpty() ? std::nullopt : std::optional<QString>(openAnswer.first()));
        else
            pending << Pending { false, request, std::move(answer) };
    }
    void chooseOpenItems(const FileDialogRequest &request, Answers answers) override
    {
        openRequests << request;
        if (answerAtOnce) {
            answers(openAnswer);
            return;
        }
        pending << Pending { false, request, [answers = std::move(answers)](const std::optional<QString> &path) {
                                answers(path ? QStringList { *path } : QStringList());
                            } };
    }
    void chooseSavePath(const FileDialogRequest &request, Answer answer) override
    {
        saveRequests << request;
        if (answerAtOnce) {
            const QString path = saveAnswers.isEmpty() ? saveAnswer : saveAnswers.takeFirst();
            answer(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
        } else {
            pending << Pending { true, request, std::move(answer) };
        }
    }

    // Answers the oldest dialog still open, as the user would by choosing or cancelling.
    void answerNext(const std::optional<QString> &path)
    {
        const Pending next = pending.takeFirst();
        next.answer(path);
    }

    bool answerAtOnce = false;
    QStringList openAnswer; // empty: the user cancels
    QString saveAnswer; // empty: the user cancels
    QStringList saveAnswers; // answered at once, one a dialog, before saveAnswer
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QList<Pending> pending;
};

} // namespace platform
