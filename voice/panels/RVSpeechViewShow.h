#pragma once

#include "base/util/Scheduler.h"
#include "ui/SpeechOverlayMode.h"

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <memory>

class DeviceConfigManger;
class LanguageManger;
class QLabel;
class QScreen;
class QWidget;

// The voice overlay: a small dark strip near the lower right corner of the screen under
// the mouse while a voice key is held, with the session's mode icon and a prompt. It never
// takes the keyboard: the user is dictating into another application. Its window is made
// on first use and kept. A volume image follows the input level. Main thread, except
// where said.
class RVSpeechViewShow
{
public:
    static constexpr int Width = 278;
    static constexpr int Height = 54;
    static constexpr int RightMargin = 10;
    static constexpr int BottomMargin = 80;
    static constexpr double FinishDelaySeconds = 0.5;

    static RVSpeechViewShow &sharedRVSpeechViewShow();

    RVSpeechViewShow(LanguageManger &language, DeviceConfigManger &config);
    ~RVSpeechViewShow();
    RVSpeechViewShow(const RVSpeechViewShow &) = delete;
    RVSpeechViewShow &operator=(const RVSpeechViewShow &) = delete;

    QWidget *speechWindow();
    QLabel *tipImageView();
    QLabel *tipTextView();
    QLabel *volumeView();

    // Shows the mode's icon and prompt on the screen under the mouse. A pending delayed
    // hide is cancelled, so the end of the previous session cannot hide this one.
    void showSpeechView(SpeechOverlayMode mode);
    // Shows the text as the prompt, then hides after the delay; an empty text hides at once.
    // Any thread.
    void dismissWithFinishString(const QString &text, double delaySeconds = FinishDelaySeconds);
    // Hides at once. Any thread.
    void dismissSpeechView();
    // Hides after the delay in seconds. Any thread.
    void dismissSpeechView(double delaySeconds);
    void dismiss();

    // Shows the volume image of the level. Any thread: the picture is set on the main thread.
    void changeVolumeLevel(int level);
    // "vol_%d" with level / 10 from 21 on, else "vol_0".
    static QString volumeImageName(int level);
    // The name of the volume image shown, empty before the first level.
    QString shownVolumeImageName() const { return m_volumeImageName; }
    // Sets the prompt. Any thread.
    void changePromptString(const QString &text);
    // The pointer in screen coordinates.
    static QPoint getGlobalMouseLocation();
    // The same, logged: the desktop tells no text cursor position.
    static QPoint getGlobalKeyboardLocation();

    bool isShowing() const;

private:
    // Runs the work on the main thread: at once when called there, else queued.
    template<typename Work>
    void runOnMainThread(Work work);
    void setVolumeImage(const QString &name);
    void invalidateTimer();
    QString iconName(SpeechOverlayMode mode) const;
    QString prompt(SpeechOverlayMode mode) const;
    void placeOn(const QScreen *screen);

    LanguageManger &m_language;
    DeviceConfigManger &m_config;
    std::unique_ptr<QWidget> m_window;
    QLabel *m_tipImageView = nullptr;
    QLabel *m_tipTextView = nullptr;
    QLabel *m_volumeView = nullptr;
    QString m_volumeImageName;
    QHash<QString, QPixmap> m_volumeImages;
    QObject m_timerContext;
    Scheduler::Token m_timer = 0;
};
