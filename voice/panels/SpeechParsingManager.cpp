/*
 * Runs the floating speech panel: it shows recognised or given text in one of two layouts, asks
 * for translations, and shows, speaks, copies or hands on the results. The window and its views
 * are built at first use. Each showing clears the old state, picks the layout from the window
 * model and fills the language pop-ups. Translations come back through callbacks that carry a
 * request number, and an answer whose number is no longer the newest is dropped. When results go
 * to m_block, the text is translated part by part, one part at a time; otherwise the whole text
 * goes out at once.
 */
#include "voice/panels/SpeechParsingManager.h"
#include "base/util/SharedInstance.h"

#include "base/prefs/LanguageManger.h"
#include "base/util/AppLog.h"
#include "platform/Pasteboard.h"
#include "platform/SpeechSynthesizer.h"
#include "ui/RVToastManager.h"
#include "ui/kit/DraggableWindow.h"
#include "voice/panels/LanguagePopUp.h"
#include "voice/panels/SpeechPanelFrame.h"
#include "voice/ports/TextActions.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>
#include <utility>

namespace
{

constexpr int CopyToastSeconds = 1;
// The panel's voice: the system's normal rate and pitch, full volume, whatever the text's
// language.
const QString SpeakingLanguage = QStringLiteral("en-US");
constexpr double SpeakingRate = 0.5;
constexpr double SpeakingPitch = 1.0;
constexpr double SpeakingVolume = 1.0;

// A borderless floating panel that shows without taking the keyboard; it has no title
// bar, so a drag on its background moves it.
std::unique_ptr<QWidget> makePanelWindow()
{
    auto window = std::make_unique<DraggableWindow>(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("SpeechParsingManager"));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TranslucentBackground);
    // Only a starting size: setWindowFrame sets the real geometry at each showing.
    window->resize(400, 550);
    auto *content = new QVBoxLayout(window.get());
    content->setContentsMargins(0, 0, 0, 0);
    return window;
}

// Clearing and refilling starts no translation, because the panel listens to activated, which Qt
// sends only for a choice made by the user. Listening to currentIndexChanged would break that.
void fillPopUp(QComboBox *popUp, const QStringList &items, const QString &title)
{
    popUp->clear();
    popUp->addItems(items);
    // A title that is not among the items leaves the pop-up without one.
    popUp->setCurrentIndex(popUp->findText(title, Qt::MatchExactly));
}

} // namespace

SpeechParsingManager &SpeechParsingManager::sharedSpeechParsingManager()
{
    return SharedInstance<SpeechParsingManager>::get();
}

SpeechParsingManager::SpeechParsingManager(Collaborators collaborators)
    : m_language(collaborators.language)
    , m_textActions(collaborators.textActions)
    , m_pasteboard(collaborators.pasteboard)
    , m_speech(collaborators.speech)
    , m_toast(collaborators.toast)
    , m_localized(std::move(collaborators.localized))
{
}

SpeechParsingManager::~SpeechParsingManager() = default;

// Builds the panel at the first call and returns the same window afterwards. The early return also
// keeps connectActions from running twice, which would make each click act twice.
QWidget *SpeechParsingManager::window()
{
    if (m_window)
        return m_window.get();
    m_window = makePanelWindow();
    m_views = makeSpeechPanelViews(m_localized);
    // The filter sits on the viewport, as this is the widget that receives mouse presses in a
    // scroll area.
    m_views.recoTextView->viewport()->installEventFilter(this);
    connectActions();
    return m_window.get();
}

// Goes through window() first, so that the caller never sees the null pointers of views not yet
// built.
const SpeechPanelViews &SpeechParsingManager::views()
{
    window();
    return m_views;
}

void SpeechParsingManager::connectActions()
{
    const auto onClick = [this](QPushButton *button, void (SpeechParsingManager::*action)()) {
        connect(button, &QPushButton::clicked, this, action);
    };
    onClick(m_views.closeBtn, &SpeechParsingManager::windowCloseAction);
    onClick(m_views.transBtn, &SpeechParsingManager::transAction);
    onClick(m_views.recoCopyBtn, &SpeechParsingManager::recoTextCopyAction);
    onClick(m_views.transCopyBtn, &SpeechParsingManager::transTextCopyAction);
    onClick(m_views.orCopyBtn, &SpeechParsingManager::orCopyBtnClick);
    onClick(m_views.reCopyBtn, &SpeechParsingManager::reCopyBtnClick);
    onClick(m_views.recordPlayBtn, &SpeechParsingManager::recoBofangAction);
    onClick(m_views.transPlayBtn, &SpeechParsingManager::transBofangAction);
    onClick(m_views.sendBtn, &SpeechParsingManager::sendTransTextAction);
    connect(m_views.fromPupBtn, &QComboBox::activated, this, &SpeechParsingManager::transFromAction);
    connect(m_views.toPupBtn, &QComboBox::activated, this, &SpeechParsingManager::transToAction);
}

// The order matters: the model and m_isTrannslate must be set before setWindowFrame and
// setLanguage, which read them, and the views must be emptied before new results arrive.
void SpeechParsingManager::showWindow(SpeechWindowModel model, bool hidden)
{
    QWidget *panel = window();
    m_windowModel = model;
    if (model == SpeechWindow::VoiceInput || model == SpeechWindow::VoiceTranslation)
        ++m_voiceShowings;
    // A hidden showing still shows and raises the window, only fully transparent, so the views are
    // filled and laid out as usual.
    panel->setWindowOpacity(hidden ? 0 : 1);
    // Screen text and selected text always get the translate layout, voice translation only in
    // dialog mode. Plain voice input gets the strip.
    m_isTrannslate = model == SpeechWindow::ScreenText || model == SpeechWindow::SelectedText
        || (model == SpeechWindow::VoiceTranslation && m_language.dialogMode());
    // Makes the answers still under way for the last showing stale, so that they cannot write into
    // the emptied views.
    ++m_translationRequest;
    setDefault();
    // The interface language may have changed since the last showing.
    setSpeechPanelTitles(m_views, m_localized);
    setWindowFrame();
    setLanguage();
    panel->show();
    panel->raise();
}

// The target follows the layout chosen at the latest showing, so results and the translation
// source use the same view.
QTextEdit *SpeechParsingManager::currentTextView()
{
    window();
    return m_isTrannslate ? m_views.recoTextView : m_views.textView;
}

// With the pieces "one" and "two" in the view, a call with "three" leaves "onethree". m_ortext
// keeps only the text passed in, not the whole view.
void SpeechParsingManager::setRplText(const QString &text)
{
    m_pieces.replaceLastPiece(*currentTextView(), text);
    m_ortext = text;
}

void SpeechParsingManager::setRpdText(const QString &text)
{
    m_pieces.appendPiece(*currentTextView(), text);
    m_ortext = text;
}

// Without pasting, the whole text is translated at once. With pasting, a part under way makes the
// new text wait. The waiting place holds one entry, and as each source is the view's full text, a
// newer one simply replaces it.
void SpeechParsingManager::beginTranslators()
{
    if (!pastesTranslation()) {
        translators();
        return;
    }
    const QString source = currentTextView()->toPlainText();
    if (m_partInFlight)
        m_waitingSource = source;
    else
        translateNextPart(source);
}

void SpeechParsingManager::hiden()
{
    if (m_window)
        m_window->hide();
}

// Reads the plain layout's view whatever layout is up. In the translate layout the results go to
// recoTextView, and this view stays as the showing emptied it.
QString SpeechParsingManager::getOrResultStr()
{
    window();
    return m_views.textView->toPlainText();
}

// Views and bookkeeping are reset together: a piece or a sent source left over would be compared
// with text that is gone. m_partInFlight must be cleared here because a stale answer returns
// before it reaches that flag. The caller raises the request number for this purpose.
void SpeechParsingManager::setDefault()
{
    for (QTextEdit *view :
        { m_views.orTextView, m_views.reTextView, m_views.textView, m_views.recoTextView, m_views.transTextView })
        view->clear();
    m_ortext = QString();
    m_pieces.reset();
    m_sentSource.clear();
    m_partInFlight = false;
    m_waitingSource.reset();
}

void SpeechParsingManager::setWindowFrame()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->geometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect screen
        = SpeechPanelFrame::screenUnder(screens, primary ? primary->geometry() : QRect(), QCursor::pos());

    QWidget *shown = m_isTrannslate ? m_views.mainBgView.get() : m_views.textBgview.get();
    QWidget *other = m_isTrannslate ? m_views.textBgview.get() : m_views.mainBgView.get();
    // The cast relies on makePanelWindow having given the window a QVBoxLayout.
    auto *content = static_cast<QVBoxLayout *>(m_window->layout());
    content->removeWidget(other);
    other->hide();
    // Taken out of the window, the container is owned by m_views alone and can come back at a
    // later showing. At the first showing it was never inside, and these steps change nothing.
    other->setParent(nullptr);
    if (shown->parentWidget() != m_window.get()) {
        shown->setParent(m_window.get());
        content->addWidget(shown);
    }
    // Qt hides a widget when its parent changes, so the container must be shown again explicitly.
    shown->show();
    m_window->setGeometry(SpeechPanelFrame::frameOn(screen, m_isTrannslate));
}

// Fills the pop-ups and sets the two language codes from the stored settings of the current model.
// The target list is the same for every model; only the chosen entry differs.
void SpeechParsingManager::setLanguage()
{
    QStringList sourceItems;
    QString sourceTitle;
    QStringList targetItems = m_language.getLanguageNameList(LanguageManger::TransToLanguage);
    QString targetTitle;
    switch (m_windowModel) {
    case SpeechWindow::ScreenText:
        sourceItems = m_language.getLanguageNameList(LanguageManger::TransFromLanguage);
        sourceTitle = m_language.getLanguageName(LanguageManger::TransFromLanguage, m_language.orcFromLanguage());
        targetTitle = m_language.getLanguageName(LanguageManger::TransToLanguage, m_language.orcToLanguage());
        m_fromLanguage = m_language.orcFromLanguage();
        m_toLanguage = m_language.orcToLanguage();
        break;
    case SpeechWindow::SelectedText:
        // The source pop-up has a single entry here, so there is nothing for the user to choose
        // between.
        sourceTitle = m_language.codeName(QStringLiteral("自动"));
        sourceItems = QStringList { sourceTitle };
        targetTitle = m_language.getLanguageName(LanguageManger::TransToLanguage, m_language.tranToLanguage());
        m_fromLanguage = m_language.orcFromLanguage();
        m_toLanguage = m_language.tranToLanguage();
        break;
    // Both voice models end here: the source list is that of speech recognition, and the codes
    // come from the audio settings.
    default:
        sourceItems = m_language.getLanguageNameList(LanguageManger::AsrLanguages);
        sourceTitle = m_language.getAsrLanguageName();
        targetTitle = m_language.getAsrToLanguageName();
        m_fromLanguage = m_language.audioLanguage();
        m_toLanguage = m_language.audioToLanguage();
        break;
    }
    fillPopUp(m_views.fromPupBtn, sourceItems, sourceTitle);
    fillPopUp(m_views.toPupBtn, targetItems, targetTitle);
    fillPopUp(m_views.orBtn, targetItems, targetTitle);
    fillPopUp(m_views.reBtn, sourceItems, sourceTitle);
}

void SpeechParsingManager::translators()
{
    // Raising the number first turns any earlier request stale, a part under way included, so its
    // late answer cannot overwrite this one.
    const quint64 request = ++m_translationRequest;
    // The whole text is translated: no part waits any more.
    const QString source = currentTextView()->toPlainText();
    // Marks all of the text as sent, so that a later part holds only what follows it.
    m_sentSource = source;
    m_partInFlight = false;
    m_waitingSource.reset();
    // The answer may come after the panel is destroyed; the QPointer is then null and the callback
    // does nothing.
    QPointer<SpeechParsingManager> panel(this);
    m_textActions.requestTranslateText(
        source, QStringLiteral("auto"), m_toLanguage, [panel, request](const QString &result, bool translated) {
            if (panel)
                panel->showTranslation(request, result, translated);
        });
}

void SpeechParsingManager::showTranslation(quint64 request, const QString &result, bool translated)
{
    if (request != m_translationRequest) {
        AppLog("A late translation answer is dropped");
        return;
    }
    // On failure the result is shown as well, but it goes neither into m_transText nor to m_block.
    m_views.transTextView->setPlainText(result);
    if (!translated) {
        AppLog("The translation failed: %s", qUtf8Printable(result));
        return;
    }
    m_transText = result;
    returnTranslationResult();
}

void SpeechParsingManager::returnTranslationResult()
{
    if (pastesTranslation())
        m_block(m_transText);
}

// Also tests that m_block is set, which is what allows returnTranslationResult to call it without
// a check of its own.
bool SpeechParsingManager::pastesTranslation() const
{
    return m_windowModel == SpeechWindow::VoiceTranslation && !m_language.dialogMode() && m_block;
}

// A dictation longer than one engine session ends in several finals: the part already
// pasted is not pasted again inside the translation of the whole.
void SpeechParsingManager::translateNextPart(const QString &source)
{
    // After "Hello. " was sent, "Hello. World" gives the part "World". If the earlier text has
    // changed, the prefix no longer matches and the whole source is sent.
    const QString part = source.startsWith(m_sentSource) ? source.mid(m_sentSource.size()) : source;
    m_sentSource = source;
    // A blank rest needs no request, yet it already counts as sent, so the next part starts after
    // it.
    if (part.trimmed().isEmpty())
        return;
    const quint64 request = ++m_translationRequest;
    m_partInFlight = true;
    QPointer<SpeechParsingManager> panel(this);
    m_textActions.requestTranslateText(
        part, QStringLiteral("auto"), m_toLanguage, [panel, request](const QString &result, bool translated) {
            if (panel)
                panel->showPartTranslation(request, result, translated);
        });
}

void SpeechParsingManager::showPartTranslation(quint64 request, const QString &result, bool translated)
{
    // A stale answer must leave m_partInFlight alone: the flag may already belong to a newer part.
    if (request != m_translationRequest) {
        AppLog("A late translation answer is dropped");
        return;
    }
    m_partInFlight = false;
    if (translated) {
        // The view gathers all the parts, while m_transText holds just this one, so m_block
        // receives no earlier part again.
        m_views.transTextView->setPlainText(m_views.transTextView->toPlainText() + result);
        m_transText = result;
        returnTranslationResult();
    } else {
        AppLog("The translation failed: %s", qUtf8Printable(result));
    }
    // Runs after a failure too, so waiting text is not stuck. The place is emptied before the
    // call; otherwise an answer given at once, inside the call, would find the same source still
    // waiting.
    if (m_waitingSource)
        translateNextPart(*std::exchange(m_waitingSource, std::nullopt));
}

void SpeechParsingManager::windowCloseAction()
{
    hiden();
}

void SpeechParsingManager::backAction()
{
    hiden();
}

void SpeechParsingManager::refreshTransAction()
{
    translators();
}

void SpeechParsingManager::transAction()
{
    translators();
}

// Setting the index makes a direct call act like a click, and it does not send activated again.
// The code is then looked up by the visible name, in the list that belongs to the model.
void SpeechParsingManager::transFromAction(int index)
{
    window();
    m_views.fromPupBtn->setCurrentIndex(index);
    const int list
        = m_windowModel == SpeechWindow::ScreenText ? LanguageManger::TransFromLanguage : LanguageManger::AsrLanguages;
    m_fromLanguage = m_language.getLanguageValue(list, m_views.fromPupBtn->currentText());
    translators();
}

// The choice is held in m_toLanguage until the next showing, when setLanguage reads the settings
// again.
void SpeechParsingManager::transToAction(int index)
{
    window();
    m_views.toPupBtn->setCurrentIndex(index);
    m_toLanguage = m_language.getLanguageValue(LanguageManger::TransToLanguage, m_views.toPupBtn->currentText());
    translators();
}

void SpeechParsingManager::recoTextCopyAction()
{
    copyAndPasteResult(views().recoTextView->toPlainText());
}

void SpeechParsingManager::transTextCopyAction()
{
    copyAndPasteResult(views().transTextView->toPlainText());
}

void SpeechParsingManager::orCopyBtnClick()
{
    copyAndPasteResult(views().orTextView->toPlainText());
}

void SpeechParsingManager::reCopyBtnClick()
{
    copyAndPasteResult(views().reTextView->toPlainText());
}

void SpeechParsingManager::recoBofangAction()
{
    const QString text = views().recoTextView->toPlainText();
    if (!text.isEmpty())
        speakText(text);
}

void SpeechParsingManager::transBofangAction()
{
    const QString text = views().transTextView->toPlainText();
    if (!text.isEmpty())
        speakText(text);
}

void SpeechParsingManager::sendTransTextAction() { }

// Only fills the pasteboard; nothing is pasted from here. The toast appears just when the write
// succeeded, and a failure goes to the log.
void SpeechParsingManager::copyAndPasteResult(const QString &text)
{
    m_pasteboard.clearContents();
    const bool written = m_pasteboard.writeString(text);
    if (!written) {
        AppLog("将内容:<< %s >>复制到粘贴板, 结果： %d", qUtf8Printable(text), int(written));
        return;
    }
    m_toast.showText(m_localized(QStringLiteral("复制成功")), CopyToastSeconds);
}

void SpeechParsingManager::speakText(const QString &text)
{
    m_speech.speak(text, SpeakingLanguage, SpeakingRate, SpeakingPitch, SpeakingVolume);
}

// The panel shows without the keyboard; the user's click into the source text asks for it.
bool SpeechParsingManager::eventFilter(QObject *watched, QEvent *event)
{
    // m_window is tested before the views are read, because their pointers are null until the
    // window is built.
    if (event->type() == QEvent::MouseButtonPress && m_window && watched == m_views.recoTextView->viewport()) {
        m_window->activateWindow();
        m_views.recoTextView->setFocus(Qt::MouseFocusReason);
    }
    // The press is passed on, so the same click also places the text cursor.
    return QObject::eventFilter(watched, event);
}
