#pragma once

#include "translate/engines/Translate.h"
#include "translate/window/BoxLook.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Configuration;
class ImageButton;
class JxEventMonitor;
class LanguageManger;
class PopUpButton;
class QPushButton;
class QueryView;
class ResultView;
class RVHttpRequestManager;
class TextTranslation;
class TranslateWindowController;
struct Image;

namespace platform
{
class AudioUrlPlayer;
class GlobalInput;
class Pasteboard;
class Workspace;
} // namespace platform

// The engine-based translation window's view: a query box, the source and target language
// buttons, the result area, and pin, fold and link buttons. It translates typed text through
// the maker's relay, recognises images through its engine and plays pronunciations. Only the
// answer to the latest request is shown. Its window closes on a click in another
// application unless pinned. Main thread only.
class TranslateViewController : public QWidget
{
    Q_OBJECT
public:
    struct Collaborators {
        Configuration &configuration;
        TextTranslation &relay;
        LanguageManger &languages;
        RVHttpRequestManager &requests;
        platform::GlobalInput &input;
        platform::Pasteboard &pasteboard;
        platform::Workspace &workspace;
        platform::AudioUrlPlayer &player;
        TranslateWindowController &windowController;
    };

    static const QString LoadingState;
    static const QString RecognisingState;
    static const QString TranslatingState;

    explicit TranslateViewController(Collaborators collaborators, QWidget *parent = nullptr);
    ~TranslateViewController() override;

    QWidget *window() const { return m_window; }
    // The window that shows this view; its holder sets it.
    void setWindow(QWidget *window) { m_window = window; }
    Configuration &configuration() const { return m_collaborators.configuration; }
    Translate &translate() const { return *m_translate; }
    // From a request until its reply; a relay that never answers holds it until the HTTP time-out.
    bool isTranslating() const { return m_isTranslating; }
    const std::optional<TranslateResult> &currentResult() const { return m_currentResult; }
    quint64 seed() const { return m_seed; }
    void setSeed(quint64 seed) { m_seed = seed; }
    const QString &toLanguage() const { return m_toLanguage; }
    JxEventMonitor &monitor() const { return *m_monitor; }

    QPushButton *pinButton() const { return m_pinButton; }
    QPushButton *foldButton() const { return m_foldButton; }
    QPushButton *linkButton() const { return m_linkButton; }
    QueryView *queryView() const { return m_queryView; }
    PopUpButton *fromLanguageButton() const { return m_fromLanguageButton; }
    ImageButton *transformButton() const { return m_transformButton; }
    PopUpButton *toLanguageButton() const { return m_toLanguageButton; }
    ResultView *resultView() const { return m_resultView; }
    const BoxLook &look() const { return m_look; }

    void translateText(const QString &text);
    void translateImage(const Image &image);
    // Translates the query again unless a translation runs or the query is empty.
    void retry();
    void resetWithState(const QString &state, const std::optional<QString> &query = std::nullopt,
        const QString &actionTitle = {}, std::function<void()> action = {});
    void refreshWithTranslateResult(
        const std::optional<TranslateResult> &result, const std::optional<TranslateEngineError> &error);
    void updateFoldState(bool fold);
    void refreshForSwitchTranslate();
    void playAudioWithText(const QString &text, Language language);
    void playAudioWithURL(const QString &url);

    void makeTextViewBecomeFirstResponser();
    void resetQueryViewHeightConstraint();
    // The window as small as its content allows with a query box of at least the height
    // (its present height for 0); the top-left corner stays.
    void resizeWindowWithQueryViewExpectHeight(double height);
    // Moves the window up and left to keep 10 from the bottom and right of its screen's
    // available area.
    void moveWindowToScreen();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setupMonitor();
    void setupTranslate();
    void setupViews();
    void setupButtons();
    void setupLanguageButtons();
    void setupResultView();
    void pinClicked(bool pin);
    void foldClicked(bool fold);
    void openLink();
    void outsideClick();
    void updateToolTips();
    // The next request's number; the callbacks of every earlier one are stale from now on.
    quint64 advanceSeed();
    // Logs a stale reply.
    bool isCurrent(quint64 seed) const;
    void copyToPasteboard(const std::optional<QString> &text);
    int resultHeight() const;
    void layoutControls();
    // After a new result: on the screen, the query box back to its least height.
    void adjustWindowLater();

    Collaborators m_collaborators;
    QPointer<QWidget> m_window;
    std::vector<std::unique_ptr<Translate>> m_translateArray;
    Translate *m_translate = nullptr;
    bool m_isTranslating = false;
    std::optional<TranslateResult> m_currentResult;
    std::unique_ptr<JxEventMonitor> m_monitor;
    quint64 m_seed = 0;
    QPushButton *m_pinButton = nullptr;
    QPushButton *m_foldButton = nullptr;
    QPushButton *m_linkButton = nullptr;
    QueryView *m_queryView = nullptr;
    PopUpButton *m_fromLanguageButton = nullptr;
    ImageButton *m_transformButton = nullptr;
    PopUpButton *m_toLanguageButton = nullptr;
    ResultView *m_resultView = nullptr;
    double m_queryHeightWhenFold = 0;
    int m_queryMinimumHeight = 0;
    bool m_folded = false;
    QString m_toLanguage;
    BoxLook m_look;
};
