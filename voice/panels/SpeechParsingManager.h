#pragma once

#include "voice/panels/RecognisedTextPieces.h"
#include "voice/panels/SpeechPanelViews.h"
#include "voice/panels/SpeechWindowModel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LanguageManger;
class QTextEdit;
class RVToastManager;
class TextActions;

namespace platform
{
class Pasteboard;
class SpeechSynthesizer;
} // namespace platform

// The floating panel that shows the text while the user speaks and the translation of a
// text: a plain strip above the voice overlay, or a tall translate layout at the right of
// the screen. One per process: the voice session, the screen-region capture and the
// selection translation share it, and each lays it out anew when it shows it. Showing
// never takes the keyboard from the application the user types into; a click into the
// editable source text does. Main thread only.
class SpeechParsingManager : public QObject
{
public:
    struct Collaborators {
        LanguageManger &language;
        TextActions &textActions;
        platform::Pasteboard &pasteboard;
        platform::SpeechSynthesizer &speech;
        RVToastManager &toast;
        // A Chinese interface text in the interface language.
        std::function<QString(const QString &)> localized;
    };
    using TranslationBlock = std::function<void(const QString &translation)>;

    static SpeechParsingManager &sharedSpeechParsingManager();

    explicit SpeechParsingManager(Collaborators collaborators);
    ~SpeechParsingManager() override;
    SpeechParsingManager(const SpeechParsingManager &) = delete;
    SpeechParsingManager &operator=(const SpeechParsingManager &) = delete;

    // The panel, made with its views on first use.
    QWidget *window();
    const SpeechPanelViews &views();

    // Empties every text, lays the panel out for the model on the screen under the pointer,
    // fills the language pop-ups and puts it in front; hidden shows it fully transparent.
    void showWindow(SpeechWindowModel model, bool hidden);
    // Puts the text in place of the previous partial text (its last occurrence once the user
    // edited around it), or appends it when that is gone. Either costs what the text holds,
    // not the whole text shown.
    void setRplText(const QString &text);
    void setRpdText(const QString &text);
    // Translates the source text. When the translation is pasted (a voice translation
    // outside dialog mode), a later call of the same showing translates and pastes only
    // the text that followed the earlier call's, one request at a time, in order.
    void beginTranslators();
    void hiden();
    QString getOrResultStr();
    QString getReResultStr() const { return m_transText; }

    // Receives the translation of a voice translation outside dialog mode.
    const TranslationBlock &block() const { return m_block; }
    void setBlock(TranslationBlock block) { m_block = std::move(block); }

    SpeechWindowModel windowModel() const { return m_windowModel; }
    // How many showings in a voice layout there have been: each voice press takes the panel
    // this way.
    quint64 voiceShowings() const { return m_voiceShowings; }
    bool isTrannslate() const { return m_isTrannslate; }
    const QString &ortext() const { return m_ortext; }
    const QString &fromLanguage() const { return m_fromLanguage; }
    const QString &toLanguage() const { return m_toLanguage; }
    const QString &transText() const { return m_transText; }

    // The controls' actions.
    void windowCloseAction();
    void backAction();
    void refreshTransAction();
    void transAction();
    void transFromAction(int index);
    void transToAction(int index);
    void recoTextCopyAction();
    void transTextCopyAction();
    void orCopyBtnClick();
    void reCopyBtnClick();
    void recoBofangAction();
    void transBofangAction();
    void sendTransTextAction();

    // Copies only: the text goes to the clipboard and nowhere else.
    void copyAndPasteResult(const QString &text);
    void speakText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectActions();
    QTextEdit *currentTextView();
    void setDefault();
    void setWindowFrame();
    void setLanguage();
    void translators();
    void showTranslation(quint64 request, const QString &result, bool translated);
    void returnTranslationResult();
    bool pastesTranslation() const;
    void translateNextPart(const QString &source);
    void showPartTranslation(quint64 request, const QString &result, bool translated);

    LanguageManger &m_language;
    TextActions &m_textActions;
    platform::Pasteboard &m_pasteboard;
    platform::SpeechSynthesizer &m_speech;
    RVToastManager &m_toast;
    std::function<QString(const QString &)> m_localized;

    // Before the views: the containers leave the window before it goes.
    std::unique_ptr<QWidget> m_window;
    SpeechPanelViews m_views;
    SpeechWindowModel m_windowModel = SpeechWindow::VoiceInput;
    quint64 m_voiceShowings = 0;
    bool m_isTrannslate = false;
    QString m_ortext;
    RecognisedTextPieces m_pieces;
    QString m_fromLanguage;
    QString m_toLanguage;
    QString m_transText;
    TranslationBlock m_block;
    // Only the answer to the latest request of the current showing is shown; a new showing
    // or request makes every earlier answer late.
    quint64 m_translationRequest = 0;
    // The pasted translation's parts: the source text already sent, the one part in flight
    // and the source text that waits for it.
    QString m_sentSource;
    bool m_partInFlight = false;
    std::optional<QString> m_waitingSource;
};
