#pragma once

#include "base/util/Scheduler.h"
#include "ui/SpeechOverlayMode.h"

#include <QObject>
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
// on first use and kept. Main thread, except where said.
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

    // Shows the mode's icon and prompt on the screen under the mouse. A pending delayed
    // hide is cancelled, so the end of the previous session cannot hide this one.
    void showSpeechView(SpeechOverlayMode mode);
    // Shows the text as the prompt, then hides after the delay; an empty text hides at once.
    // Any thread.
    void dismissWithFinishString(const QString &text, double delaySeconds = FinishDelaySeconds);
    // Hides at once. Any thread.
    void dismissSpeechView();
    void dismiss();

    bool isShowing() const;

private:
    void invalidateTimer();
    QString iconName(SpeechOverlayMode mode) const;
    QString prompt(SpeechOverlayMode mode) const;
    void placeOn(const QScreen *screen);

    LanguageManger &m_language;
    DeviceConfigManger &m_config;
    std::unique_ptr<QWidget> m_window;
    QLabel *m_tipImageView = nullptr;
    QLabel *m_tipTextView = nullptr;
    QObject m_timerContext;
    Scheduler::Token m_timer = 0;
};
