#pragma once

#include "base/net/HttpTask.h"
#include "device/firmware/OTAManagerTestDelegate.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class BluetoothManager;
class BluetoothService;
class MainWindowAccess;
class OTAManagerTest;
class QLabel;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QWidget;
class RVSanboxFileManager;
class RVUserInfoData;
class ServiceSettings;
class UsbManager;

// The window that offers a firmware image for the connected mouse: it downloads the image
// into the documents folder's "Audio" folder, and its confirm button starts the update
// over the mouse's link and shows the progress. Nothing starts until the whole image is on
// disk and passes the engine's checks. At the end of an update the answer callbacks are
// removed and firmware mode is left, so the mouse's reports reach the parser again. Main
// thread.
class AppUpdateWindowController : public OTAManagerTestDelegate
{
public:
    struct Collaborators {
        OTAManagerTest &engine;
        UsbManager &usb;
        BluetoothService &bluetooth;
        BluetoothManager &bluetoothManager;
        RVUserInfoData &session;
        RVSanboxFileManager &files;
        const ServiceSettings &settings;
        MainWindowAccess &mainWindow;
        // A Chinese interface text in the interface language.
        std::function<QString(const QString &text)> localized;
    };

    explicit AppUpdateWindowController(const Collaborators &collaborators);
    ~AppUpdateWindowController() override;
    AppUpdateWindowController(const AppUpdateWindowController &) = delete;
    AppUpdateWindowController &operator=(const AppUpdateWindowController &) = delete;

    QWidget *window() const { return m_window.get(); }
    // Centres the window on the main window and shows it in the interface language of the
    // moment, without taking the focus.
    void showWindow();

    // The offer: "url" (https), "version", and optionally "sha256" (64 hexadecimal digits);
    // shows the versions and fetches the image unless a good one of that name is stored. An
    // offer whose digest cannot be read is refused.
    void refreshDatas(const QVariantMap &offer);
    void updateAction();
    // Hides the window; an update that runs goes on.
    void cancelAction();

    const QString &url() const { return m_url; }
    const QString &filePath() const { return m_filePath; }
    bool isDownloading() const { return m_staging != nullptr; }

    void onOTAUpdateStart(OTAManagerTest &engine) override;
    void onOTAUpdateStatusDidChange(OTAManagerTest &engine, float progress) override;
    void onOTAUpdateStatusCompletion(OTAManagerTest &engine) override;
    void onOTAUpdateStatusFailure(OTAManagerTest &engine, const OTAUpdateError &error) override;

private:
    void init_ui();
    void showTexts();
    void showProgress();
    void windowDidLoad();
    void saveFile();
    void downloadFinished(const std::optional<QString> &downloaded);
    void dropStaging();
    void usbOtaUpdata();
    // The checked image of filePath, or none (logged) when it is missing or refused.
    std::optional<QByteArray> readCheckedImage() const;
    void endFirmwareMode();

    Collaborators m_collaborators;
    std::unique_ptr<QWidget> m_window;
    QWidget *bgView = nullptr;
    QLabel *titleLab = nullptr;
    QLabel *nowTitleLab = nullptr;
    QLabel *currentTitleLab = nullptr;
    QLabel *nowNumLab = nullptr;
    QLabel *currentNumLab = nullptr;
    QPushButton *cancelBtn = nullptr;
    QPushButton *sureBtn = nullptr;
    QProgressBar *progressV = nullptr;
    QLabel *progressLab = nullptr;
    QString m_url;
    QString m_filePath;
    bool m_updateCompleted = false;
    std::optional<QByteArray> m_sha256; // empty: none offered; none: the offer's digest is unreadable
    std::unique_ptr<QTemporaryDir> m_staging; // while a download runs
    HttpTask m_download;
    quint64 m_downloadNumber = 0; // the latest download; an older one's end is dropped
    // Delayed work and replies end with the controller.
    QObject m_context;
};
