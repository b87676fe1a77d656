#include "voice/panels/SpeechPanelViews.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{

constexpr int PanelTextPixels = 16;
constexpr int Inset = 12;
constexpr int TitleBarHeight = 28;

QWidget *makeBackground(QWidget *parent, const char *name, const QString &colour, int cornerRadius)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setAttribute(Qt::WA_StyledBackground);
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
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(QLatin1String(name)));
    QPalette palette = view->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::Base, Qt::transparent);
    view->setPalette(palette);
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

QComboBox *makePopUp(QWidget *parent, const char *name)
{
    auto *popUp = new QComboBox(parent);
    popUp->setObjectName(QLatin1String(name));
    popUp->setFocusPolicy(Qt::NoFocus);
    return popUp;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &title)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void buildRootView(SpeechPanelViews &views, const std::function<QString(const QString &)> &localized)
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
    views.orCopyBtn = makeButton(views.customsBgView, "orCopyBtn", localized(QStringLiteral("复制")));
    views.reTitleTF = new QLabel(localized(QStringLiteral("译文")), views.customsBgView);
    views.reTitleTF->setObjectName(QStringLiteral("reTitleTF"));
    views.reTitleTF->setTextFormat(Qt::PlainText);
    views.reBtn = makePopUp(views.customsBgView, "reBtn");
    views.reTextView = makeTextView(views.customsBgView, "reTextView", dark, false);
    views.reCopyBtn = makeButton(views.customsBgView, "reCopyBtn", localized(QStringLiteral("复制")));
    for (QWidget *child : std::initializer_list<QWidget *> { views.orBtn, views.orTextView, views.orCopyBtn,
             views.reTitleTF, views.reBtn, views.reTextView, views.reCopyBtn })
        arrangement->addWidget(child);
}

void buildPlainLayout(SpeechPanelViews &views)
{
    views.textBgview = std::unique_ptr<QWidget>(makeBackground(nullptr, "textBgview", QStringLiteral("#292929"), 10));
    auto *column = new QVBoxLayout(views.textBgview.get());
    column->setContentsMargins(Inset, Inset / 2, Inset, Inset / 2);
    views.textView = makeTextView(views.textBgview.get(), "textView", Qt::white, false);
    column->addWidget(views.textView);
}

QWidget *languageBackground(QWidget *parent, const char *name, QComboBox *popUp)
{
    QWidget *background = makeBackground(parent, name, QStringLiteral("#FFFFFF"), 17);
    background->setFixedHeight(34);
    auto *row = new QHBoxLayout(background);
    row->setContentsMargins(Inset, 2, Inset, 2);
    popUp->setParent(background);
    row->addWidget(popUp);
    return background;
}

// A text area of the translate layout: the text, then its copy and play buttons.
QWidget *textArea(QWidget *parent, const char *name, QTextEdit *text, QPushButton *copy, QPushButton *play)
{
    QWidget *area = makeBackground(parent, name, QStringLiteral("#3d3d40"), 10);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(Inset, Inset, Inset, Inset / 2);
    text->setParent(area);
    column->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    copy->setParent(area);
    play->setParent(area);
    buttons->addWidget(play);
    buttons->addWidget(copy);
    column->addLayout(buttons);
    return area;
}

void buildTranslateLayout(SpeechPanelViews &views, const std::function<QString(const QString &)> &localized)
{
    views.mainBgView = std::unique_ptr<QWidget>(makeBackground(nullptr, "mainBgView", QStringLiteral("#272728"), 10));
    QWidget *main = views.mainBgView.get();
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(Inset, Inset, Inset, Inset);
    column->setSpacing(Inset);

    views.lineBgView = makeBackground(main, "lineBgView", QStringLiteral("#3d3d40"), 10);
    auto *languages = new QHBoxLayout(views.lineBgView);
    languages->setContentsMargins(Inset / 2, Inset / 2, Inset / 2, Inset / 2);
    views.fromPupBtn = makePopUp(nullptr, "fromPupBtn");
    views.toPupBtn = makePopUp(nullptr, "toPupBtn");
    views.fromLangBgview = languageBackground(views.lineBgView, "fromLangBgview", views.fromPupBtn);
    views.transBtn = makeButton(views.lineBgView, "transBtn", localized(QStringLiteral("翻译")));
    views.toLangBgview = languageBackground(views.lineBgView, "toLangBgview", views.toPupBtn);
    views.closeBtn = makeButton(views.lineBgView, "closeBtn", QStringLiteral("×"));
    languages->addWidget(views.fromLangBgview, 1);
    languages->addWidget(views.transBtn);
    languages->addWidget(views.toLangBgview, 1);
    languages->addWidget(views.closeBtn);
    column->addWidget(views.lineBgView);

    views.recoTextView = makeTextView(nullptr, "recoTextView", Qt::white, true, PanelTextPixels);
    views.recoCopyBtn = makeButton(nullptr, "recoCopyBtn", localized(QStringLiteral("复制")));
    views.recordPlayBtn = makeButton(nullptr, "recordPlayBtn", QStringLiteral("▶"));
    views.recoBgview = textArea(main, "recoBgview", views.recoTextView, views.recoCopyBtn, views.recordPlayBtn);
    column->addWidget(views.recoBgview, 1);

    views.lineView = makeBackground(main, "lineView", QStringLiteral("#7F7F87"), 0);
    views.lineView->setFixedHeight(1);
    column->addWidget(views.lineView);

    views.transTextView = makeTextView(nullptr, "transTextView", Qt::white, false, PanelTextPixels);
    views.transCopyBtn = makeButton(nullptr, "transCopyBtn", localized(QStringLiteral("复制")));
    views.transPlayBtn = makeButton(nullptr, "transPlayBtn", QStringLiteral("▶"));
    views.transBgView = textArea(main, "transBgView", views.transTextView, views.transCopyBtn, views.transPlayBtn);
    column->addWidget(views.transBgView, 1);

    views.sendBtn = makeButton(main, "sendBtn", QStringLiteral("发送"));
    views.sendBtn->setStyleSheet(QStringLiteral("#sendBtn { background: #FF9500; border-radius: 12px; }"));
    column->addWidget(views.sendBtn);

    // Kept hidden for the life of the panel.
    views.sendBtn->hide();
    views.recordPlayBtn->hide();
    views.transPlayBtn->hide();
}

} // namespace

SpeechPanelViews makeSpeechPanelViews(const std::function<QString(const QString &)> &localized)
{
    SpeechPanelViews views;
    buildRootView(views, localized);
    buildPlainLayout(views);
    buildTranslateLayout(views, localized);
    return views;
}
