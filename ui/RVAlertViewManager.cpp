#include "ui/RVAlertViewManager.h"

#include "base/util/SharedInstance.h"
#include "ui/MainWindowAccess.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

namespace
{

struct AlertRequest {
    QString title;
    QString msg;
    QString firstTitle;
    std::optional<QString> secondTitle;
    RVAlertViewManager::CompletionHandler completionHandler;
};

// The main window when it shows; an alert on a hidden window would never be seen.
QWidget *visibleMainWindow()
{
    // Tests and early start-up alerts have no window to sit on.
    QWidget *window
        = SharedInstance<MainWindowAccess>::exists() ? SharedInstance<MainWindowAccess>::get().mainWindow() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

void present(const AlertRequest &request)
{
    QWidget *parent = visibleMainWindow();
    auto *alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Information);
    // Callers pass recognised and remote texts: never read them as markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(request.title);
    alert->setInformativeText(request.msg);
    if (auto *informative = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);

    QPushButton *first = alert->addButton(request.firstTitle, QMessageBox::AcceptRole);
    alert->setDefaultButton(first);
    QPushButton *second
        = request.secondTitle ? alert->addButton(*request.secondTitle, QMessageBox::RejectRole) : nullptr;
    // Escape and the window's close button answer like the left button, or the only one.
    alert->setEscapeButton(second ? second : first);

    QObject::connect(alert, &QMessageBox::finished, alert, [alert, second, handler = request.completionHandler] {
        if (!handler)
            return;
        // Closing the window ends the alert before the escape button counts as clicked.
        const QAbstractButton *answer = alert->clickedButton() ? alert->clickedButton() : alert->escapeButton();
        handler(second && answer == second ? RVAlertViewManager::AlertSecondButtonReturn
                                           : RVAlertViewManager::AlertFirstButtonReturn);
    });
    alert->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    alert->show();
}

void requestOnMainThread(AlertRequest request)
{
    if (!qApp)
        return;
    QMetaObject::invokeMethod(
        qApp, [request = std::move(request)] { present(request); }, Qt::QueuedConnection);
}

} // namespace

void RVAlertViewManager::showDoubleBtnAlertViewWithTitle(const QString &title, const QString &msg,
    const QString &leftBtnTitle, const QString &rightBtnTitle, CompletionHandler completionHandler)
{
    requestOnMainThread({ title, msg, rightBtnTitle,
        leftBtnTitle.isEmpty() ? std::nullopt : std::optional<QString>(leftBtnTitle), std::move(completionHandler) });
}

void RVAlertViewManager::showSingleBtnAlertViewWithTitle(
    const QString &title, const QString &msg, const QString &btnTitle, CompletionHandler completionHandler)
{
    requestOnMainThread({ title, msg, btnTitle, std::nullopt, std::move(completionHandler) });
}
