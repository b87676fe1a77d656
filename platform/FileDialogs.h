#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace platform
{

// What a file dialog shows and what it lets the user choose.
struct FileDialogRequest {
    QString title;
    // The text of the accept button; the dialog's own when empty.
    QString prompt;
    QString directory;
    QString suggestedName;
    // Qt's form: "Images (*.png *.jpg)".
    QStringList nameFilters;
    bool chooseFiles = true;
    bool chooseFolders = false;
    // Several files at once (chooseOpenItems only).
    bool multipleSelection = false;
    // Added to a chosen save name that has no suffix ("pdf").
    QString defaultSuffix;
    // The window the dialog is modal to; without one the dialog blocks the whole application.
    QWidget *parent = nullptr;
};

// The desktop's open and save dialogs. They return at once; the answer comes later on the
// main thread, once: the absolute path chosen, or nothing when the user cancelled. A
// dialog closed with its parent window answers nothing.
class FileDialogs
{
public:
    using Answer = std::function<void(std::optional<QString>)>;
    // The paths chosen; empty when the user cancelled.
    using Answers = std::function<void(QStringList)>;

    virtual ~FileDialogs() = default;

    // One existing item: a file, a folder, or either, as the request allows.
    virtual void chooseOpenItem(const FileDialogRequest &request, Answer answer) = 0;
    // Existing items, several when the request allows it.
    virtual void chooseOpenItems(const FileDialogRequest &request, Answers answers) = 0;
    // A path to write to; an existing file is replaced only after the user agreed.
    virtual void chooseSavePath(const FileDialogRequest &request, Answer answer) = 0;
};

} // namespace platform
