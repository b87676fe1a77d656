/*
 * Opens the real Qt dialogs without a user and checks their settings and answers. A request goes
 * in with a callback; the call returns while the dialog is still showing, and the callback
 * receives the path or no value once the dialog is accepted or rejected. The tests therefore find
 * the dialog among the widgets, act on it in code, and compare the collected answers. Each test
 * deletes the dialog it found.
 */
#include "platform/linux/QtFileDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// A folder with a file and a subfolder whose names need care; a window to be modal to.
class FileDialogsTest : public ::testing::Test
{
protected:
    FileDialogsTest()
    {
        // The member initialisers have already run here, so the folder exists and both paths are
        // set. The dialogs need real entries to tell a file from a folder.
        QDir().mkpath(subfolder);
        QFile created(file);
        created.open(QIODevice::WriteOnly);
    }

    // The dialog that the last call opened on the window, and what it answered.
    QFileDialog *openDialog() const { return window.findChild<QFileDialog *>(); }
    platform::FileDialogs::Answer recordAnswer()
    {
        // Answers are collected in a list instead of a single value, so a callback that runs twice
        // would show. A cancelled dialog adds std::nullopt, which differs from no answer yet.
        return [this](std::optional<QString> path) { answers << path; };
    }

    // The order of these members matters: file and subfolder are built from folder.
    QString folder = testsupport::makeTemporaryFolder(QStringLiteral("dialogs"));
    QString file = folder + QStringLiteral("/My Doc #1.txt");
    QString subfolder = folder + QStringLiteral("/sub folder");
    QWidget window;
    platform::QtFileDialogs dialogs;
    QList<std::optional<QString>> answers;
};

TEST_F(FileDialogsTest, OpenDialogChoosesAFileOrAFolderOrNothing)
{
    const QList<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        { file, file },
        { subfolder, subfolder },
        { std::nullopt, std::nullopt },
    };
    for (const auto &[selected, answer] : cases) {
        SCOPED_TRACE(qPrintable(selected.value_or(QStringLiteral("cancel"))));
        answers.clear();
        platform::FileDialogRequest request;
        request.prompt = QStringLiteral("Choose");
        request.title = QStringLiteral("Voice command");
        request.directory = folder;
        // This lets one dialog accept both kinds of entry; the next test leaves it unset and gets
        // files alone.
        request.chooseFolders = true;
        request.parent = &window;
        dialogs.chooseOpenItem(request, recordAnswer());

        QFileDialog *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Voice command"));
        EXPECT_TRUE(answers.isEmpty()) << "the answer waits for the user";
        if (selected) {
            dialog->selectFile(*selected);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
        } else {
            dialog->reject();
        }
        EXPECT_EQ(answers, QList<std::optional<QString>> { answer });
        // The window would otherwise keep this dialog as a child, and openDialog() could find it
        // again in the next round instead of the new one.
        delete dialog;
    }
}

TEST_F(FileDialogsTest, OpenDialogForFilesOnlyEntersAFolderInsteadOfChoosingIt)
{
    platform::FileDialogRequest request;
    request.directory = folder;
    request.parent = &window;
    dialogs.chooseOpenItem(request, recordAnswer());
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(subfolder);
    // Accepting a folder in this mode moves the dialog into it and leaves it open, so no answer
    // has arrived. The rejection further down ends it with a single empty answer.
    static_cast<QDialog *>(dialog)->accept();
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(dialog->directory().absolutePath(), subfolder);
    dialog->reject();
    EXPECT_EQ(answers, QList<std::optional<QString>> { std::nullopt });
    delete dialog;
}

TEST_F(FileDialogsTest, SaveDialogProposesTheSuggestedNameInTheFolder)
{
    platform::FileDialogRequest request;
    request.directory = folder;
    request.suggestedName = QStringLiteral("capture 1.png");
    request.nameFilters = QStringList { QStringLiteral("Images (*.png)") };
    dialogs.chooseSavePath(request, recordAnswer());
    QFileDialog *dialog = nullptr;
    // Without a parent the dialog is not a child of the window, so openDialog() cannot find it.
    // The search goes through the application's top-level widgets and takes a visible file dialog.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<QFileDialog *>(widget); found && found->isVisible())
            dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal) << "no parent";
    // No file of the suggested name exists in the folder, so accepting does not stop to ask about
    // overwriting.
    static_cast<QDialog *>(dialog)->accept();
    EXPECT_EQ(answers, QList<std::optional<QString>> { folder + QStringLiteral("/capture 1.png") });
    delete dialog;
}

} // namespace
