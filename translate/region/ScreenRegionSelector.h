#pragma once

#include "translate/region/ScreenRegionView.h"
#include "translate/region/ScreenshotOperaView.h"

#include <QImage>
#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class MainWindowAccess;
class OcrRequest;
class RVToastManager;
class SpeechPanel;
class StatisticManager;

namespace platform
{
class FileDialogs;
class Pasteboard;
class ScreenCapture;
} // namespace platform

// The screen-region capture. show freezes the screen under the pointer and lays it over
// that screen in a panel that never takes the keyboard; the user drags a rectangle, and
// a toolbar under it recognises its text (shown and translated in the speech panel),
// saves it, closes, or copies it. A right click or hiden closes it. Main thread only.
class ScreenRegionSelector : public ScreenshotOperaViewDelagate
{
public:
    struct Collaborators {
        platform::ScreenCapture &capture;
        platform::FileDialogs &fileDialogs;
        platform::Pasteboard &pasteboard;
        OcrRequest &ocr;
        SpeechPanel &speechPanel;
        RVToastManager &toast;
        StatisticManager &statistics;
        // Hosts the save dialog.
        MainWindowAccess &mainWindow;
        // A text in the interface language.
        std::function<QString(const QString &text)> localized;
    };

    static ScreenRegionSelector &sharedScreenRegionSelector();

    explicit ScreenRegionSelector(Collaborators collaborators);
    ~ScreenRegionSelector() override;
    ScreenRegionSelector(const ScreenRegionSelector &) = delete;
    ScreenRegionSelector &operator=(const ScreenRegionSelector &) = delete;

    // Opens the capture on the screen under the pointer. While one is open on that screen it
    // only starts the usage time again; one open on another screen moves there, frozen
    // anew and without its selection. Opens nothing where the screens cannot be read
    // (Wayland).
    void show();
    // Closes the capture; harmless when none is open.
    void hiden();

    void operaSelectTag(int tag) override;
    void imageUpdate();
    void saveImage();
    void copyImage();

    bool isShowing() const;
    QWidget *panel() const { return m_mainWindow.get(); }
    ScreenRegionView *selectionView() const { return m_scrReView; }
    ScreenshotOperaView *operaView() const { return m_operaView; }
    const QImage &capImage() const { return m_capImage; }
    QString startTimeStr() const { return m_startTimeStr; }

private:
    QWidget &mainWindow();
    ScreenRegionView &scrReView(const QImage &frozenScreen);
    void dropSelectionViews();
    void finishSelection(const QImage &image, QPoint start, QPoint end);
    void createOperaView();
    void translatoras(const QJsonObject &reply);
    // Whether the answer belongs to the newest recognition; an older one is dropped with a log line.
    bool isNewestRecognition(quint64 recognition) const;
    void functionStatistics();

    Collaborators m_collaborators;
    std::unique_ptr<QWidget> m_mainWindow;
    QPointer<ScreenRegionView> m_scrReView;
    QPointer<ScreenshotOperaView> m_operaView;
    // The screen the panel covers.
    QRect m_shownScreen;
    QImage m_capImage;
    QPoint m_startPoint;
    QPoint m_endPoint;
    QString m_startTimeStr;
    bool m_saidUnavailable = false;
    // One more for every recognition asked for: only the newest one's answer is shown.
    quint64 m_recognition = 0;
    // Answers that arrive after the selector has gone find this expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
