#include "platform/linux/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace platform
{

namespace
{

QFileDialog *makeDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent ? parent : QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

} // namespace

void QtFileDialogs::chooseToOpen(QWidget *parent, const OpenOptions &options, Opened done)
{
    QFileDialog *dialog = makeDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (options.directories) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(options.multipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

void QtFileDialogs::chooseToSave(QWidget *parent, const QString &suggestedName, const QString &suffix, Saved done)
{
    QFileDialog *dialog = makeDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedName);
    if (!suffix.isEmpty()) {
        dialog->setNameFilter(QStringLiteral("*.%1").arg(suffix));
        dialog->setDefaultSuffix(suffix);
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        done(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
    });
    dialog->open();
}

} // namespace platform
