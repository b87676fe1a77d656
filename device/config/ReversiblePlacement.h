#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace platform
{
class HardLinks;
}

// Moves files into a folder one after another and keeps what each move replaced, so that
// when a later move fails the earlier ones can be undone and the folder is as it was.
class ReversiblePlacement
{
public:
    // The replaced files are kept in a hidden temporary folder inside folder, on the same
    // file system as the targets; it goes when the placement does.
    ReversiblePlacement(const QString &folder, const platform::HardLinks &links);
    ReversiblePlacement(const ReversiblePlacement &) = delete;
    ReversiblePlacement &operator=(const ReversiblePlacement &) = delete;

    // Moves from (a file on the folder's file system) to to, making the folders it needs;
    // why not, when it cannot, and then nothing of this move is left.
    QString place(const QString &from, const QString &to);
    // Puts back what the moves replaced and removes what they added, the latest first; what
    // could not be restored, or an empty text.
    QString undo();

    // The start of the kept folder's name: ".replaced-".
    static QString keptFolderPrefix();

private:
    struct Move {
        QString target;
        QString replaced; // where the target's earlier file is kept; empty when it had none
        QString madeFolder; // the outermost folder made for the target; empty when none was
    };

    const platform::HardLinks &m_links;
    QTemporaryDir m_kept;
    QList<Move> m_moves;
};
