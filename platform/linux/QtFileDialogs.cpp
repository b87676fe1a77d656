/*
 * Turns a request into a QFileDialog, shows it without blocking and delivers the choice from the
 * dialog's finished signal. The callback runs once when the dialog finishes, on cancelling too,
 * and the dialog then deletes itself. The request is read only while the dialog is built, so it
 * need not outlive the call.
 */
#include "platform/linux/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace platform
{

namespace
{

// In file mode the accept button opens a selected folder; here it chooses it, while a
// double click still opens it.
class FileOrFolderDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // QDialog::accept() closes the dialog at once, skipping QFileDialog's own step into the
    // folder. Only the first selected item decides which way is taken.
    void accept() override
    {
        const QString selected = selectedFiles().value(0);
        if (!selected.isEmpty() && QFileInfo(selected).isDir()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

QFileDialog::FileMode openMode(const FileDialogRequest &request)
{
    // A request without files asks for one folder, whatever multipleSelection says.
    if (!request.chooseFiles)
        return QFileDialog::Directory;
    return request.multipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
}

QFileDialog *makeDialog(
    const FileDialogRequest &request, QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode)
{
    // Only an open dialog that allows both kinds needs the special accept(); save dialogs get the
    // plain class.
    const bool fileOrFolder = acceptMode == QFileDialog::AcceptOpen && request.chooseFiles && request.chooseFolders;
    QFileDialog *dialog = fileOrFolder ? new FileOrFolderDialog(request.parent) : new QFileDialog(request.parent);
    // Comes first, because Qt wants the options set before the dialog's other properties.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(acceptMode);
    dialog->setFileMode(fileMode);
    dialog->setWindowModality(request.parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (!request.title.isEmpty())
        dialog->setWindowTitle(request.title);
    if (!request.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.directory.isEmpty())
        dialog->setDirectory(request.directory);
    if (!request.nameFilters.isEmpty())
        dialog->setNameFilters(request.nameFilters);
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(request.suggestedName);
    if (!request.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.defaultSuffix);
    return dialog;
}

QString absolute(const QString &chosen)
{
    // "/home/a/../b.txt" becomes "/home/b.txt". The path is worked out from its text, so it also
    // works for a file about to be saved that does not exist yet.
    return QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
}

// Not open(): it would make a dialog without a parent window-modal, that is modeless.
void showModal(QFileDialog *dialog)
{
    // Returns at once; the modality that makeDialog() set takes effect here.
    dialog->show();
}

void show(QFileDialog *dialog, FileDialogs::Answer answer)
{
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        const QString chosen = dialog->selectedFiles().value(0);
        // Cancelling and accepting without a selection both answer with nullopt.
        if (result == QDialog::Accepted && !chosen.isEmpty())
            answer(absolute(chosen));
        else
            answer(std::nullopt);
        // Deletion is deferred because this code runs inside the dialog's own signal.
        dialog->deleteLater();
    });
    showModal(dialog);
}

void showForSeveral(QFileDialog *dialog, FileDialogs::Answers answers)
{
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answers = std::move(answers)](int result) {
        QStringList chosen;
        if (result == QDialog::Accepted) {
            for (const QString &path : dialog->selectedFiles())
                chosen << absolute(path);
        }
        // Cancelling gives an empty list here, where the single choice gives nullopt.
        answers(chosen);
        dialog->deleteLater();
    });
    showModal(dialog);
}

} // namespace

void QtFileDialogs::chooseOpenItem(const FileDialogRequest &request, Answer answer)
{
    show(makeDialog(request, QFileDialog::AcceptOpen, openMode(request)), std::move(answer));
}

void QtFileDialogs::chooseOpenItems(const FileDialogRequest &request, Answers answers)
{
    showForSeveral(makeDialog(request, QFileDialog::AcceptOpen, openMode(request)), std::move(answers));
}

void QtFileDialogs::chooseSavePath(const FileDialogRequest &request, Answer answer)
{
    // AnyFile lets the user enter a name that does not exist yet.
    show(makeDialog(request, QFileDialog::AcceptSave, QFileDialog::AnyFile), std::move(answer));
}

} // namespace platform
