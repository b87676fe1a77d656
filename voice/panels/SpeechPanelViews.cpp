/*
 * Builds the speech panel's widgets as three separate trees: a root view with the source and
 * result arrangement, the plain strip, and the translate layout. Small factories set object names,
 * style sheets and focus rules, and the builders stack the results in box layouts. The struct
 * handed back owns the trees through unique_ptr, while its raw pointers lead to children that Qt
 * deletes along with their parents. Interface texts come last, once the controls exist, and can be
 * set again whenever the language changes.
 */
#include "voice/panels/SpeechPanelViews.h"

#include "voice/panels/LanguagePopUp.h"
#include "voice/panels/SpeechPanelImages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{

constexpr int PanelTextPixels = 16;
constexpr int PlainTextPixels = 15;
constexpr int Inset = 12;
constexpr int Gap = 8;
constexpr int TitleBarHeight = 28;
constexpr int LanguageHeight = 34;
constexpr int ButtonHeight = 28;
constexpr QSize IconSize { 14, 14 };
constexpr QSize ArrowSize { 16, 16 };

const QString Copy = QStringLiteral("复制");

// Thin handles that show on the dark areas only while a text is longer than its view.
const QString ScrollBarStyle = QStringLiteral(
    "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 0.28); border-radius: 3px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");

// Quiet actions on the dark areas: light text on a faint fill.
const QString QuietButtonStyle = QStringLiteral(
    "QPushButton { color: #EBEBF0; background: rgba(255, 255, 255, 0.07); border: none; border-radius: 14px;"
    " padding: 0 12px; font-size: 13px; min-height: 28px; }"
    "QPushButton:hover { background: rgba(255, 255, 255, 0.13); }"
    "QPushButton:pressed { background: rgba(255, 255, 255, 0.2); }");

// The one accent: white on a blue dark enough for small text.
const QString AccentButtonStyle
    = QStringLiteral("QPushButton { color: #FFFFFF; background: #2F6BE0; border: none; border-radius: 14px;"
                     " padding: 0 16px; font-size: 13px; font-weight: 600; min-height: 28px; }"
                     "QPushButton:hover { background: #3A78EE; }"
                     "QPushButton:pressed { background: #275DC4; }");

const QString IconButtonStyle
    = QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 14px; }"
                     "QPushButton:hover { background: rgba(255, 255, 255, 0.12); }"
                     "QPushButton:pressed { background: rgba(255, 255, 255, 0.2); }");

// With a null parent the widget has no Qt owner, so the caller must take it: the two layout
// containers go straight into a unique_ptr.
QWidget *makeBackground(QWidget *parent, const char *name, const QString &colour, int cornerRadius)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name. Without that selector the children would take the
    // background and the rounded corners too. The name must therefore be set and match.
    view->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                            .arg(QLatin1String(name), colour)
                            .arg(cornerRadius));
    return view;
}

// Shows plain text only: recognised, selected and recognised-on-screen text is never read
// as markup.
QTextEdit *makeTextView(QWidget *parent, const char *name, const QColor &colour, bool editable, int pixelSize = 0)
{
    auto *view = new QTextEdit(parent);
    view->setObjectName(QLatin1String(name));
    view->setAcceptRichText(false);
    view->setReadOnly(!editable);
    view->setFrameShape(QFrame::NoFrame);
    // The viewport is a child widget with a background of its own. It must not fill itself, or it
    // would cover the container's colour behind the text.
    view->viewport()->setAutoFillBackground(false);
    // The colour stands in the style sheet too: the palette alone is lost when the plain
    // layout's container moves into the window.
    view->setStyleSheet(
        QStringLiteral("#%1 { background: transparent; color: %2; }").arg(QLatin1String(name), colour.name())
        + ScrollBarStyle);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::Base, Qt::transparent);
    view->setPalette(palette);
    // Zero keeps the font size the widget already has, as the root view's two text views do.
    if (pixelSize > 0) {
        QFont font = view->font();
        font.setPixelSize(pixelSize);
        view->setFont(font);
    }
    // Non-editable views still take no keyboard from a click: the user keeps typing elsewhere.
    if (!editable)
        view->setFocusPolicy(Qt::NoFocus);
    return view;
}

// No focus on click, so that choosing an entry does not move the keyboard focus out of a text.
QComboBox *makePopUp(QWidget *parent, const char *name)
{
    auto *popUp = new QComboBox(parent);
    popUp->setObjectName(QLatin1String(name));
    popUp->setFocusPolicy(Qt::NoFocus);
    return popUp;
}

// Made without a parent: languageBackground must adopt it, which gives it its owner and its place.
LanguagePopUp *makeLanguagePopUp(const char *name)
{
    auto *popUp = new LanguagePopUp;
    popUp->setObjectName(QLatin1String(name));
    popUp->setFocusPolicy(Qt::NoFocus);
    return popUp;
}

// Sets no text: the copy and translate buttons get theirs in setSpeechPanelTitles, so that a
// change of language reaches them. Without an image name the button has no icon.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &style, const QString &image = {})
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    if (!image.isEmpty()) {
        button->setIcon(SpeechPanelImages::named(image, IconSize));
        button->setIconSize(IconSize);
    }
    return button;
}

void buildRootView(SpeechPanelViews &views)
{
    views.view = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(views.view.get());
    views.titleBar = makeBackground(views.view.get(), "titleBar", QStringLiteral("#FF9500"), 0);
    views.titleBar->setFixedHeight(TitleBarHeight);
    column->addWidget(views.titleBar);

    views.customsBgView = makeBackground(views.view.get(), "customsBgView", QStringLiteral("#FFFFFF"), 0);
    column->addWidget(views.customsBgView);
    auto *arrangement = new QVBoxLayout(views.customsBgView);
    const QColor dark(0x33, 0x33, 0x33);
    views.orBtn = makePopUp(views.customsBgView, "orBtn");
    views.orTextView = makeTextView(views.customsBgView, "orTextView", dark, true);
    views.orCopyBtn = makeButton(views.customsBgView, "orCopyBtn", {});
    views.reTitleTF = new QLabel(views.customsBgView);
    views.reTitleTF->setObjectName(QStringLiteral("reTitleTF"));
    views.reTitleTF->setTextFormat(Qt::PlainText);
    views.reBtn = makePopUp(views.customsBgView, "reBtn");
    views.reTextView = makeTextView(views.customsBgView, "reTextView", dark, false);
    views.reCopyBtn = makeButton(views.customsBgView, "reCopyBtn", {});
    // The order of this list is the order from top to bottom in the column.
    for (QWidget *child : std::initializer_list<QWidget *> { views.orBtn, views.orTextView, views.orCopyBtn,
             views.reTitleTF, views.reBtn, views.reTextView, views.reCopyBtn })
        arrangement->addWidget(child);
}

void buildPlainLayout(SpeechPanelViews &views)
{
    views.textBgview = std::unique_ptr<QWidget>(makeBackground(nullptr, "textBgview", QStringLiteral("#292929"), 10));
    auto *column = new QVBoxLayout(views.textBgview.get());
    // The right margin is half the left one, 6 against 12, so the text and its scroll handle reach
    // closer to the right edge.
    column->setContentsMargins(Inset, Gap, Inset / 2, Gap);
    views.textView = makeTextView(views.textBgview.get(), "textView", Qt::white, false, PlainTextPixels);
    column->addWidget(views.textView);
}

// Wraps a pop-up in a white pill: the corner radius is half the height, 17 of 34, which makes both
// ends half circles. The pop-up comes in without a parent and belongs to the background from here
// on.
QWidget *languageBackground(QWidget *parent, const char *name, LanguagePopUp *popUp)
{
    QWidget *background = makeBackground(parent, name, QStringLiteral("#FFFFFF"), LanguageHeight / 2);
    background->setFixedHeight(LanguageHeight);
    auto *row = new QHBoxLayout(background);
    row->setContentsMargins(Inset + 2, 0, Inset, 0);
    popUp->setParent(background);
    popUp->setFixedHeight(LanguageHeight);
    row->addWidget(popUp);
    return background;
}

// A text area of the translate layout: the text, then its actions at the row's end.
QWidget *textArea(QWidget *parent, const char *name, QTextEdit *text, std::initializer_list<QPushButton *> actions)
{
    // The text and the buttons are made before their area exists, so they arrive without a parent.
    // The area adopts them here and deletes them with itself.
    QWidget *area = makeBackground(parent, name, QStringLiteral("#3d3d40"), 10);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(Inset, Inset, Inset, Inset);
    column->setSpacing(Gap);
    text->setParent(area);
    // The text alone has a stretch factor, so it takes all the spare height and the button row
    // stays at the bottom.
    column->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(Gap);
    // The stretch comes before the buttons and pushes them to the right end; they keep the order
    // of the list.
    buttons->addStretch(1);
    for (QPushButton *action : actions) {
        action->setParent(area);
        buttons->addWidget(action);
    }
    column->addLayout(buttons);
    return area;
}

void buildLanguageLine(SpeechPanelViews &views, QWidget *main)
{
    views.lineBgView = makeBackground(main, "lineBgView", QStringLiteral("#3d3d40"), 10);
    auto *languages = new QHBoxLayout(views.lineBgView);
    languages->setContentsMargins(Gap, Gap, Gap, Gap);
    languages->setSpacing(Gap);
    views.fromPupBtn = makeLanguagePopUp("fromPupBtn");
    views.toPupBtn = makeLanguagePopUp("toPupBtn");
    views.fromLangBgview = languageBackground(views.lineBgView, "fromLangBgview", views.fromPupBtn);
    views.toLangBgview = languageBackground(views.lineBgView, "toLangBgview", views.toPupBtn);
    // The arrow is not kept in the struct, since nothing changes it later; lineBgView owns it.
    auto *arrow = new QLabel(views.lineBgView);
    arrow->setPixmap(SpeechPanelImages::named(QStringLiteral("panel_arrow"), ArrowSize));
    views.closeBtn = makeButton(views.lineBgView, "closeBtn", IconButtonStyle, QStringLiteral("panel_close"));
    // A square of 28 with the style's radius of 14 makes the hover fill a full circle.
    views.closeBtn->setFixedSize(ButtonHeight, ButtonHeight);
    // Both languages get the same stretch and share the width left over by the arrow and the close
    // button.
    languages->addWidget(views.fromLangBgview, 1);
    languages->addWidget(arrow);
    languages->addWidget(views.toLangBgview, 1);
    languages->addWidget(views.closeBtn);
}

// Builds the column from top to bottom: languages, source text, dividing line, translation, send
// button. The two text areas have equal stretch factors and so share the height that the fixed
// rows leave.
void buildTranslateLayout(SpeechPanelViews &views)
{
    views.mainBgView = std::unique_ptr<QWidget>(makeBackground(nullptr, "mainBgView", QStringLiteral("#272728"), 10));
    QWidget *main = views.mainBgView.get();
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(Inset, Inset, Inset, Inset);
    column->setSpacing(Inset);

    buildLanguageLine(views, main);
    column->addWidget(views.lineBgView);

    views.recoTextView = makeTextView(nullptr, "recoTextView", Qt::white, true, PanelTextPixels);
    views.recordPlayBtn = makeButton(nullptr, "recordPlayBtn", QuietButtonStyle);
    views.recoCopyBtn = makeButton(nullptr, "recoCopyBtn", QuietButtonStyle, QStringLiteral("panel_copy"));
    views.transBtn = makeButton(nullptr, "transBtn", AccentButtonStyle);
    // The parts must exist before this call, as textArea adopts them. The list sets their order in
    // the row, with the translate button last at the right edge.
    views.recoBgview
        = textArea(main, "recoBgview", views.recoTextView, { views.recordPlayBtn, views.recoCopyBtn, views.transBtn });
    column->addWidget(views.recoBgview, 1);

    views.lineView = makeBackground(main, "lineView", QStringLiteral("#7F7F87"), 0);
    views.lineView->setFixedHeight(1);
    column->addWidget(views.lineView);

    views.transTextView = makeTextView(nullptr, "transTextView", Qt::white, false, PanelTextPixels);
    views.transPlayBtn = makeButton(nullptr, "transPlayBtn", QuietButtonStyle);
    views.transCopyBtn = makeButton(nullptr, "transCopyBtn", QuietButtonStyle, QStringLiteral("panel_copy"));
    views.transBgView = textArea(main, "transBgView", views.transTextView, { views.transPlayBtn, views.transCopyBtn });
    column->addWidget(views.transBgView, 1);

    views.sendBtn
        = makeButton(main, "sendBtn", QStringLiteral("#sendBtn { background: #FF9500; border-radius: 12px; }"));
    views.sendBtn->setText(QStringLiteral("发送"));
    column->addWidget(views.sendBtn);

    // Kept hidden for the life of the panel.
    views.sendBtn->hide();
    // A box layout gives a hidden widget no room, so the copy buttons move up with no gap where
    // these would stand.
    views.recordPlayBtn->hide();
    views.transPlayBtn->hide();
}

} // namespace

// The titles come after all three builders because they write through the button pointers, which
// are null until then. Moving the struct out keeps the raw pointers valid, since the widgets stay
// where they are on the heap. An empty localizer would throw at its first call.
SpeechPanelViews makeSpeechPanelViews(const PanelLocalizer &localized)
{
    SpeechPanelViews views;
    buildRootView(views);
    buildPlainLayout(views);
    buildTranslateLayout(views);
    setSpeechPanelTitles(views, localized);
    return views;
}

// Touches only texts, so it can run on views already in use: showWindow calls it at each showing.
// What the text views and pop-ups hold stays as it is.
void setSpeechPanelTitles(SpeechPanelViews &views, const PanelLocalizer &localized)
{
    const QString copy = localized(Copy);
    for (QPushButton *button : { views.orCopyBtn, views.reCopyBtn, views.recoCopyBtn, views.transCopyBtn })
        button->setText(copy);
    views.reTitleTF->setText(localized(QStringLiteral("译文")));
    views.transBtn->setText(localized(QStringLiteral("翻译")));
    // The close button shows only an icon, so its name goes into the tooltip and into the
    // accessible name that screen readers use.
    const QString close = localized(QStringLiteral("关闭"));
    views.closeBtn->setToolTip(close);
    views.closeBtn->setAccessibleName(close);
}
