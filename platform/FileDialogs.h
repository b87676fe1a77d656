#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace platform
{

// The desktop's file choosers, window-modal on the given parent (or the active window when
// it is null). Each answers once, later or at once, with what the user chose; a cancelled
// dialog answers with nothing chosen.
class FileDialogs
{
public:
    struct OpenOptions {
        bool multipleSelection = false;
        bool directories = false; // folders instead of files
    };
    using Opened = std::function<void(const QStringList &paths)>; // empty: cancelled
    using Saved = std::function<void(const QString &path)>; // empty: cancelled

    virtual ~FileDialogs() = default;

    virtual void chooseToOpen(QWidget *parent, const OpenOptions &options, Opened done) = 0;
    // suggestedName fills the name field; suffix ("pdf") is the only file type offered and is
    // added to a chosen name that lacks it.
    virtual void chooseToSave(QWidget *parent, const QString &suggestedName, const QString &suffix, Saved done) = 0;
};

} // namespace platform
