/*
 * Runs the view of a translation window, sending text to the relay and images to the engine picked
 * at start. A request drops the old result, shows a state text and takes a number from m_seed; a
 * reply with any other number is discarded. Valid replies meet in refreshWithTranslateResult,
 * which fills the result area and has the window adjusted once the event loop comes round. The
 * fold state, the query box's least height and the result's height decide both minimumSizeHint and
 * layoutControls. Resizing, moving and focusing do nothing to a window until setWindow has been
 * called.
 */
#include "translate/window/TranslateViewController.h"

#include "base/prefs/LanguageManger.h"
#include "base/storage/AppPaths.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "base/util/TextConversions.h"
#include "platform/AudioUrlPlayer.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"
#include "translate/engines/BaiduTranslate.h"
#include "translate/ports/TextTranslation.h"
#include "translate/selection/TranslateWindowController.h"
#include "translate/snapshot/Image.h"
#include "translate/window/Configuration.h"
#include "translate/window/ImageButtons.h"
#include "translate/window/JxEventMonitor.h"
#include "translate/window/NormalResultView.h"
#include "translate/window/QueryView.h"
#include "translate/window/ResultView.h"
#include "translate/window/TranslateViewLayout.h"
#include "translate/window/WordResultView.h"
#include "ui/appearance/ExcuteLight.h"
#include "ui/kit/ImageButton.h"
#include "ui/kit/PopUpButton.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewBuilders.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <limits>
#include <type_traits>

namespace
{

// The list of translation targets among the language lists.
constexpr int TargetList = 3;
constexpr int EdgeGap = 10;
constexpr int MoveAnimationMs = 200;
constexpr qreal CornerRadius = 4;
// The source the relay is asked for in translateText, whatever the source button shows.
const QString AutoSource = QStringLiteral("auto");

QIcon toggleIcon(const QString &normal, const QString &alternate)
{
    QIcon icon;
    icon.addFile(AppPaths::resourcePath(QStringLiteral("images/%1.png").arg(normal)), {}, QIcon::Normal, QIcon::Off);
    // Without an alternate image the icon has no On entry, and QIcon falls back to the Off image
    // when the button is checked.
    if (!alternate.isEmpty())
        icon.addFile(
            AppPaths::resourcePath(QStringLiteral("images/%1.png").arg(alternate)), {}, QIcon::Normal, QIcon::On);
    return icon;
}

// A borderless button that shows one image off and the other on.
QPushButton *makeToggleButton(QWidget *parent, const QString &normal, const QString &alternate, int side)
{
    return jx_make<QPushButton>(parent, [&](QPushButton *button) {
        button->setFlat(true);
        // A checkable button flips its state before clicked is emitted, so pinClicked and
        // foldClicked receive the new state.
        button->setCheckable(true);
        // Keeps the keyboard focus in the query box when the button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
        button->setIcon(toggleIcon(normal, alternate));
        button->setIconSize(QSize(side, side));
    });
}

using SignedSeed = std::make_signed_t<std::size_t>;

} // namespace

const QString TranslateViewController::LoadingState = QStringLiteral("Loding...");
const QString TranslateViewController::RecognisingState = QStringLiteral("图片文本识别中...");
const QString TranslateViewController::TranslatingState = QStringLiteral("翻译中...");

// The collaborators are held by reference and must outlive the view. The monitor and the engine
// are made first because the view's handlers use both without a null check. The monitor is only
// created here; showEvent and unpinning start it.
TranslateViewController::TranslateViewController(Collaborators collaborators, QWidget *parent)
    : QWidget(parent)
    , m_collaborators(collaborators)
{
    setupMonitor();
    setupTranslate();
    setupViews();
}

// Defined here because the header only forward-declares JxEventMonitor, and unique_ptr needs the
// complete type to delete it.
TranslateViewController::~TranslateViewController() = default;

void TranslateViewController::setupMonitor()
{
    // The callbacks hold a QPointer, which turns null when the view is destroyed, so a late call
    // does nothing.
    const QPointer<TranslateViewController> weak(this);
    m_monitor = JxEventMonitor::globalMonitorWithEvent(
        m_collaborators.input, JxEventMasks::LeftMouseDown | JxEventMasks::RightMouseDown, [weak](const JxEvent &) {
            if (weak)
                weak->outsideClick();
        });
}

// Clicks within the window's frame can reach the global monitor too and must not close it, so the
// pointer's position is checked first. Any other click closes an unpinned window and ends the
// monitoring, which the next showEvent starts again.
void TranslateViewController::outsideClick()
{
    const QPoint pointer = QCursor::pos();
    const QWidget *window = m_collaborators.windowController.viewWindow();
    if (window && window->frameGeometry().contains(pointer)) {
        AppLog("❌ 鼠标在翻译 window 内部点击依旧触发了全局事件");
        return;
    }
    if (!m_collaborators.configuration.isPin()) {
        m_collaborators.windowController.close();
        m_monitor->stop();
    }
}

void TranslateViewController::setupTranslate()
{
    m_translateArray.push_back(std::make_unique<BaiduTranslate>(m_collaborators.requests, m_collaborators.languages));
    // The first engine is the default. It stays when no identifier is stored or when none of the
    // engines has the stored one.
    m_translate = m_translateArray.front().get();
    const std::optional<QString> &identifier = m_collaborators.configuration.translateIdentifier();
    for (const auto &engine : m_translateArray) {
        if (identifier && engine->identifier() == *identifier) {
            m_translate = engine.get();
            break;
        }
    }
}

void TranslateViewController::setupViews()
{
    m_look.cornerRadius = CornerRadius;
    excuteLight<TranslateViewController>(
        this,
        [](TranslateViewController *view) {
            view->m_look.background = Qt::white;
            view->m_look.borderWidth = 0;
            view->update();
        },
        [](TranslateViewController *view) {
            view->m_look.background = hexColour("#26292C");
            // White at 15 percent: 0.15 * 255 is 38.25, rounded to an alpha of 38.
            view->m_look.border = QColor(255, 255, 255, qRound(0.15 * 255));
            view->m_look.borderWidth = 1;
            view->update();
        });

    setupButtons();
    const QPointer<TranslateViewController> weak(this);
    m_queryView = jx_make<QueryView>(this, [&](QueryView *query) {
        query->copyActionBlock = [weak](QueryView *view) {
            if (weak)
                weak->copyToPasteboard(view->textView()->toPlainText());
        };
        query->enterActionBlock = [weak](QueryView *view) {
            const QString text = view->textView()->toPlainText();
            // Enter on an empty box is ignored, so the result shown stays.
            if (weak && !text.isEmpty())
                weak->translateText(text);
        };
    });
    setupLanguageButtons();
    setupResultView();
    // As small as the controls allow until a window holds the view.
    resize(minimumSizeHint());
    // Comes last because it touches the buttons, the query box and the result view, all of which
    // must exist by now.
    updateFoldState(m_collaborators.configuration.isFold());
}

void TranslateViewController::setupButtons()
{
    m_pinButton = makeToggleButton(this, QStringLiteral("pin_normal"), QStringLiteral("pin_selected"), 32);
    // setChecked does not emit clicked, so restoring the stored state never runs the handler; the
    // same holds for the fold button.
    m_pinButton->setChecked(m_collaborators.configuration.isPin());
    connect(m_pinButton, &QPushButton::clicked, this, &TranslateViewController::pinClicked);

    m_foldButton = makeToggleButton(this, QStringLiteral("fold_up"), QStringLiteral("fold_down"), 26);
    m_foldButton->setChecked(m_collaborators.configuration.isFold());
    connect(m_foldButton, &QPushButton::clicked, this, &TranslateViewController::foldClicked);

    m_linkButton = makeToggleButton(this, QStringLiteral("link"), {}, 26);
    m_linkButton->setToolTip(QStringLiteral("跳转网页"));
    connect(m_linkButton, &QPushButton::clicked, this, &TranslateViewController::openLink);
    // Reads the pin and fold buttons, so it has to follow their creation.
    updateToolTips();
}

void TranslateViewController::setupLanguageButtons()
{
    m_fromLanguageButton = new PopUpButton(this);
    m_fromLanguageButton->updateMenuWithTitleArray({ m_collaborators.languages.codeName(QStringLiteral("自动")) });
    m_fromLanguageButton->updateWithIndex(0);

    m_transformButton = makeImageButton(this, QStringLiteral("transform"), {}, [] {});
    m_transformButton->setFixedSize(40, 40);
    m_transformButton->setIconSize(QSize(40, 40));
    m_transformButton->hide();

    LanguageManger &languages = m_collaborators.languages;
    // m_toLanguage holds the language's name as the menu shows it; translateText turns it into the
    // code the relay takes.
    m_toLanguage = languages.getLanguageName(TargetList, languages.tranToLanguage());
    m_toLanguageButton = new PopUpButton(this);
    const QStringList targets = languages.getLanguageNameList(TargetList);
    m_toLanguageButton->updateMenuWithTitleArray(targets);
    m_toLanguageButton->updateWithIndex(targets.indexOf(m_toLanguage));
    const QPointer<TranslateViewController> weak(this);
    m_toLanguageButton->menuItemSeletedBlock = [weak](qint64, const QString &title) {
        if (!weak || title == weak->m_toLanguage)
            return;
        // Stored before retry because translateText reads it. While a translation runs retry does
        // nothing, and the new target counts from the next request on.
        weak->m_toLanguage = title;
        weak->retry();
    };
}

void TranslateViewController::setupResultView()
{
    m_resultView = new ResultView(this);
    const QPointer<TranslateViewController> weak(this);
    NormalResultView *normal = m_resultView->normalResultView();
    // The translation shown, which is what the box displays.
    normal->copyActionBlock = [weak](NormalResultView *) {
        // Between a reset and the next result there is nothing to copy, and the pasteboard keeps
        // its content.
        if (weak && weak->m_currentResult)
            weak->copyToPasteboard(jx_stringByCombineComponents(weak->m_currentResult->normalResults, "\n"));
    };
    // The width is 0 as long as no window holds the view.
    normal->translationWindowWidth = [weak] { return weak && weak->m_window ? weak->m_window->width() : 0; };
    WordResultView *word = m_resultView->wordResultView();
    word->playAudioBlock = [weak](WordResultView *, const QString &url) {
        if (weak)
            weak->playAudioWithURL(url);
    };
    word->selectWordBlock = [weak](WordResultView *, const QString &chosen) {
        if (!weak)
            return;
        // A chosen word is copied and then becomes the new query, replacing the word entry it was
        // picked from.
        weak->copyToPasteboard(chosen);
        weak->translateText(chosen);
    };
}

void TranslateViewController::updateToolTips()
{
    // The tips name what a click will do, not the present state: a pinned window offers to unpin.
    m_pinButton->setToolTip(m_pinButton->isChecked() ? QStringLiteral("取消钉住") : QStringLiteral("钉住"));
    m_foldButton->setToolTip(m_foldButton->isChecked() ? QStringLiteral("展开") : QStringLiteral("折叠"));
}

void TranslateViewController::pinClicked(bool pin)
{
    m_collaborators.configuration.setIsPin(pin);
    // A pinned window ignores outside clicks, so the monitor need not run; unpinning starts it at
    // once, without waiting for the next showEvent.
    if (pin)
        m_monitor->stop();
    else
        m_monitor->start();
    updateToolTips();
}

void TranslateViewController::foldClicked(bool fold)
{
    m_collaborators.configuration.setIsFold(fold);
    updateFoldState(fold);
    updateToolTips();
}

void TranslateViewController::openLink()
{
    // The engine's own link is the fallback. The result's link is taken only while the query box
    // still holds the result's text, since after an edit it would lead to a page for something
    // else.
    QString link = m_translate->link();
    if (m_currentResult && !m_currentResult->link.isEmpty()
        && m_queryView->textView()->toPlainText() == m_currentResult->text)
        link = m_currentResult->link;
    AppLog("%s", qUtf8Printable(link));
    m_collaborators.workspace.openURL(QUrl(link));
    if (!m_collaborators.configuration.isPin())
        m_collaborators.windowController.close();
}

// Numbers rise by one and start again at 0 in place of the largest quint64, which is never handed
// out: after max - 1 comes 0.
quint64 TranslateViewController::advanceSeed()
{
    ++m_seed;
    if (m_seed == std::numeric_limits<quint64>::max())
        m_seed = 0;
    return m_seed;
}

bool TranslateViewController::isCurrent(quint64 seed) const
{
    if (seed == m_seed)
        return true;
    // %zd expects a signed integer as wide as size_t, hence the cast.
    AppLog("过滤失效的网络回调 %zd", static_cast<SignedSeed>(seed));
    return false;
}

void TranslateViewController::copyToPasteboard(const std::optional<QString> &text)
{
    // Cleared before the text is looked at, so a missing or empty text leaves the pasteboard
    // empty.
    m_collaborators.pasteboard.clearContents();
    if (text && !text->isEmpty())
        m_collaborators.pasteboard.writeString(*text);
}

void TranslateViewController::translateText(const QString &text)
{
    m_isTranslating = true;
    resetWithState(LoadingState, text);
    // Taken before the request so that the callback carries its own number. If request 5 is
    // followed by request 6, m_seed is 6 when reply 5 arrives; that reply is dropped before it can
    // clear m_isTranslating, which stays set for request 6.
    const quint64 seed = advanceSeed();
    const QString code = m_collaborators.languages.getLanguageValue(TargetList, m_toLanguage);
    const QPointer<TranslateViewController> weak(this);
    m_collaborators.relay.requestTranslateText(text, AutoSource, code, [weak, seed](const QString &translated) {
        if (!weak || !weak->isCurrent(seed))
            return;
        weak->m_isTranslating = false;
        TranslateResult result;
        result.text = translated;
        // The relay returns one string, so the result has a single line and no word entry, and
        // appears in the plain view.
        result.normalResults = QStringList { translated };
        weak->refreshWithTranslateResult(result, std::nullopt);
    });
}

// One seed serves both callbacks: the first brings the recognised text, the second ends the
// request with a translation or an error. A newer request makes both stale. The languages come
// from the configuration, not from m_toLanguage, which only the relay uses.
void TranslateViewController::translateImage(const Image &image)
{
    m_isTranslating = true;
    resetWithState(RecognisingState);
    const quint64 seed = advanceSeed();
    const QPointer<TranslateViewController> weak(this);
    m_translate->ocrAndTranslate(
        image, m_collaborators.configuration.from(), m_collaborators.configuration.to(),
        [weak, seed](const OCRResult &ocr, bool willTranslate) {
            if (!weak || !weak->isCurrent(seed))
                return;
            // The recognised text is copied whatever the auto-copy setting says; with that setting
            // on, the translation replaces it later.
            weak->copyToPasteboard(ocr.mergedText);
            weak->m_queryView->textView()->setPlainText(ocr.mergedText);
            if (!willTranslate)
                weak->m_resultView->refreshWithStateString(TranslatingState);
        },
        [weak, seed](const std::optional<OCRResult> &ocr, const std::optional<TranslateResult> &result,
            const Translate::Error &error) {
            if (!weak || !weak->isCurrent(seed))
                return;
            weak->m_isTranslating = false;
            // The text may be missing when recognition failed, and an empty excerpt is logged
            // then.
            AppLog("识别到的文本:\n%s", qUtf8Printable(logExcerpt(ocr ? ocr->mergedText : QString())));
            weak->refreshWithTranslateResult(result, error);
        });
}

void TranslateViewController::retry()
{
    const QString query = m_queryView->textView()->toPlainText();
    if (!m_isTranslating && !query.isEmpty())
        translateText(query);
}

void TranslateViewController::resetWithState(
    const QString &state, const std::optional<QString> &query, const QString &actionTitle, std::function<void()> action)
{
    // Dropped first so that the copy button and openLink cannot use a result that is no longer
    // shown.
    m_currentResult.reset();
    // Without a query the box is emptied, as translateImage needs before the text is recognised.
    m_queryView->textView()->setPlainText(query.value_or(QString()));
    m_resultView->refreshWithStateString(state, actionTitle, std::move(action));
    // 0 keeps the query box's present height as its least height while the window shrinks around
    // the state text.
    resizeWindowWithQueryViewExpectHeight(0);
}

// An error takes precedence over a result: its description is shown, nothing is copied, and
// m_currentResult is left alone. With neither, the result area keeps what it shows, but the window
// is still adjusted.
void TranslateViewController::refreshWithTranslateResult(
    const std::optional<TranslateResult> &result, const std::optional<TranslateEngineError> &error)
{
    if (m_collaborators.configuration.autoCopyTranslateResult() && !error)
        copyToPasteboard(jx_stringByCombineComponents(result ? result->normalResults : QStringList(), "\n"));
    if (error) {
        m_resultView->refreshWithStateString(error->localizedDescription());
        AppLog("%s\n%s", qUtf8Printable(error->localizedDescription()),
            qUtf8Printable(error->request().value_or(QVariant()).toString()));
    } else if (result) {
        m_currentResult = result;
        m_resultView->refreshWithResult(*result);
    }
    // The result's height is part of minimumSizeHint, so the surrounding layout must be told to
    // ask again.
    updateGeometry();
    adjustWindowLater();
}

void TranslateViewController::adjustWindowLater()
{
    // Deferred so that the layout can first give the window its new size, on which the move
    // depends. With this as context object Qt drops the call if the view is destroyed before.
    QTimer::singleShot(0, this, [this] {
        moveWindowToScreen();
        resetQueryViewHeightConstraint();
    });
}

void TranslateViewController::updateFoldState(bool fold)
{
    // Callers other than the button's click also come here, so the button is brought in line with
    // the state.
    m_foldButton->setChecked(fold);
    updateToolTips();
    if (fold)
        m_queryHeightWhenFold = m_queryView->height();
    m_queryView->setHidden(fold);
    m_fromLanguageButton->setHidden(fold);
    m_toLanguageButton->setHidden(fold);
    m_transformButton->hide();
    m_folded = fold;
    layoutControls();
    resizeWindowWithQueryViewExpectHeight(m_queryHeightWhenFold);
    // The saved height is needed only for the resize above. Afterwards the least height drops
    // back, so that it does not keep the user from making the window smaller.
    QTimer::singleShot(0, this, [this, fold] {
        if (!fold)
            makeTextViewBecomeFirstResponser();
        resetQueryViewHeightConstraint();
    });
}

// Fills both language menus from the current engine's list and translates the query again. It does
// not choose the engine itself; m_translate must already be the wanted one.
void TranslateViewController::refreshForSwitchTranslate()
{
    Configuration &configuration = m_collaborators.configuration;
    const QList<Language> &languages = m_translate->languages();
    const auto titles = [&languages](const QString &automatic) {
        QStringList names;
        // A language without a display name still gets an entry, an empty one, so that menu
        // positions match positions in the engine's list.
        for (const Language language : languages)
            names << (language == LanguageAuto ? automatic : LanguageDisplayName(language).value_or(QString()));
        return names;
    };
    const qsizetype from = m_translate->indexForLanguage(configuration.from());
    m_fromLanguageButton->updateMenuWithTitleArray(titles(QStringLiteral("自动检测")));
    // The index may lie past the end of the list; the stored language is then left as it is.
    if (from < languages.size())
        configuration.setFrom(languages.at(from));
    m_fromLanguageButton->updateWithIndex(from);
    const qsizetype to = m_translate->indexForLanguage(configuration.to());
    m_toLanguageButton->updateMenuWithTitleArray(titles(QStringLiteral("自动选择")));
    if (to < languages.size())
        configuration.setTo(languages.at(to));
    m_toLanguageButton->updateWithIndex(to);
    // Cleared so that a running request does not hold back retry. If the query is not empty, the
    // new request's seed makes the older reply stale.
    m_isTranslating = false;
    retry();
}

void TranslateViewController::playAudioWithText(const QString &text, Language language)
{
    if (text.isEmpty())
        return;
    const QPointer<TranslateViewController> weak(this);
    // No seed is checked here: a pronunciation does not depend on the latest translation, and a
    // later URL simply replaces the sound that is playing.
    m_translate->audio(text, language, [weak](const std::optional<QString> &url, const Translate::Error &error) {
        if (!weak)
            return;
        if (url)
            weak->playAudioWithURL(*url);
        else if (error)
            AppLog("获取音频 URL 失败 %s", qUtf8Printable(error->localizedDescription()));
    });
}

void TranslateViewController::playAudioWithURL(const QString &url)
{
    AppLog("播放音频 %s", qUtf8Printable(url));
    // Silences the present sound first, so an empty URL serves to stop playback.
    m_collaborators.player.pause();
    if (!url.isEmpty())
        m_collaborators.player.play(QUrl(url));
}

void TranslateViewController::makeTextViewBecomeFirstResponser()
{
    if (m_window)
        m_queryView->textView()->setFocus(Qt::OtherFocusReason);
}

void TranslateViewController::resetQueryViewHeightConstraint()
{
    m_queryMinimumHeight = TranslateViewLayout::MinimumBoxHeight;
    updateGeometry();
}

void TranslateViewController::resizeWindowWithQueryViewExpectHeight(double height)
{
    // A height of 119.6 becomes 120, while 0 stands for the box's present height. The next line
    // raises either to MinimumBoxHeight if it is less.
    const int expected = height > 0 ? qRound(height) : m_queryView->height();
    m_queryMinimumHeight = std::max(expected, TranslateViewLayout::MinimumBoxHeight);
    updateGeometry();
    layoutControls();
    if (!m_window)
        return;
    // The layout takes the window to its least size; resize moves no corner.
    if (QLayout *layout = m_window->layout())
        layout->activate();
    // Qt raises the height of 0 to the window's minimum height, which activate has just brought up
    // to date.
    m_window->resize(m_window->width(), 0);
    // The view follows at once, also while the window is hidden and its layout waits.
    resize(m_window->size());
    // Needed even after resize: Qt sends no resize event when the size is unchanged, and holds it
    // back while the widget is hidden.
    layoutControls();
}

void TranslateViewController::moveWindowToScreen()
{
    if (!m_window || !m_window->screen())
        return;
    QRect frame = m_window->frameGeometry();
    const QRect visible = m_window->screen()->availableGeometry();
    // Added up by hand because QRect::bottom() and right() lie one less than position plus size.
    const int bottom = visible.y() + visible.height();
    const int right = visible.x() + visible.width();
    // On an available area of 1920 by 1040 at 0,0, a 400 by 300 frame at 1600,800 would end at
    // 1100, past 1030, so its top moves to 730. Its left edge, past 1510, moves to 1510.
    if (frame.y() + frame.height() > bottom - EdgeGap)
        frame.moveTop(bottom - EdgeGap - frame.height());
    if (frame.x() > right - frame.width() - EdgeGap)
        frame.moveLeft(right - frame.width() - EdgeGap);
    if (frame == m_window->frameGeometry())
        return;
    // A window's pos includes its frame, which matches the corner of frameGeometry. With no start
    // value the animation begins at the present position, and it deletes itself when it ends.
    auto *animation = new QPropertyAnimation(m_window, "pos", m_window);
    animation->setDuration(MoveAnimationMs);
    animation->setEndValue(frame.topLeft());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

int TranslateViewController::resultHeight() const
{
    // The least width is used while the view is still narrower than its controls allow; text
    // wrapped to the smaller width would ask for too much height.
    return m_resultView->heightForWidth(std::max(width(), minimumSizeHint().width()) - 24);
}

QSize TranslateViewController::minimumSizeHint() const
{
    // The result's height depends on the width, so the width is found first, with a result height
    // of 0. At a view width of 500 the result is then measured at 476, or at boxWidth if that is
    // larger. resultHeight must not be called here, since it calls this method and the two would
    // never end.
    const int boxWidth = TranslateViewLayout::minimumSize(m_folded, m_queryMinimumHeight, 0).width() - 24;
    return TranslateViewLayout::minimumSize(
        m_folded, m_queryMinimumHeight, m_resultView->heightForWidth(std::max(width() - 24, boxWidth)));
}

QSize TranslateViewController::sizeHint() const
{
    return minimumSizeHint();
}

// Places the hidden controls too, and uses each of them unchecked, so it must not run before
// setupViews has made them all.
void TranslateViewController::layoutControls()
{
    const TranslateViewLayout layout
        = TranslateViewLayout::forSize(size(), m_folded, m_queryMinimumHeight, resultHeight());
    m_pinButton->setGeometry(layout.pin);
    m_foldButton->setGeometry(layout.fold);
    m_linkButton->setGeometry(layout.link);
    m_queryView->setGeometry(layout.query);
    m_fromLanguageButton->setGeometry(layout.from);
    m_transformButton->setGeometry(layout.transform);
    m_toLanguageButton->setGeometry(layout.to);
    m_resultView->setGeometry(layout.result);
}

bool TranslateViewController::event(QEvent *event)
{
    // A box whose content changed asks for room.
    if (event->type() == QEvent::LayoutRequest) {
        // The children are in no QLayout, so Qt posts their requests here. They are passed up to
        // the window's layout and the controls are placed by hand.
        updateGeometry();
        layoutControls();
    }
    return QWidget::event(event);
}

void TranslateViewController::paintEvent(QPaintEvent *)
{
    m_look.paint(*this);
}

void TranslateViewController::resizeEvent(QResizeEvent *)
{
    layoutControls();
}

void TranslateViewController::showEvent(QShowEvent *)
{
    // The monitor is needed only while the view is visible and unpinned; hideEvent stops it.
    if (!m_collaborators.configuration.isPin())
        m_monitor->start();
    // The query box is hidden while folded and cannot take the focus.
    if (!m_collaborators.configuration.isFold())
        makeTextViewBecomeFirstResponser();
}

void TranslateViewController::hideEvent(QHideEvent *)
{
    m_monitor->stop();
    // A pronunciation must not go on playing once its window has gone.
    m_collaborators.player.pause();
}
