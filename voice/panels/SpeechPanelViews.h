#pragma once

#include "voice/panels/LanguagePopUp.h"

#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

// The speech panel's views under their outlet names (also their object names). A text
// view scrolls itself, so it stands for its scroll view too. The controller's root view
// holds the title bar and the source/result arrangement and is never shown; the two
// layout containers are owned here, so the one not shown survives while detached.
struct SpeechPanelViews {
    std::unique_ptr<QWidget> view;
    std::unique_ptr<QWidget> mainBgView; // the translate layout
    std::unique_ptr<QWidget> textBgview; // the plain layout

    QWidget *titleBar = nullptr;
    QWidget *customsBgView = nullptr;
    QWidget *lineBgView = nullptr;
    QWidget *fromLangBgview = nullptr;
    QWidget *toLangBgview = nullptr;
    QWidget *recoBgview = nullptr;
    QWidget *lineView = nullptr;
    QWidget *transBgView = nullptr;

    QTextEdit *textView = nullptr;
    QTextEdit *recoTextView = nullptr;
    QTextEdit *transTextView = nullptr;
    QTextEdit *orTextView = nullptr;
    QTextEdit *reTextView = nullptr;

    LanguagePopUp *fromPupBtn = nullptr;
    LanguagePopUp *toPupBtn = nullptr;
    QComboBox *orBtn = nullptr;
    QComboBox *reBtn = nullptr;

    QPushButton *sendBtn = nullptr;
    QPushButton *recordPlayBtn = nullptr;
    QPushButton *transPlayBtn = nullptr;
    QPushButton *closeBtn = nullptr;
    QPushButton *transBtn = nullptr;
    QPushButton *recoCopyBtn = nullptr;
    QPushButton *transCopyBtn = nullptr;
    QPushButton *orCopyBtn = nullptr;
    QPushButton *reCopyBtn = nullptr;
    QLabel *reTitleTF = nullptr;
};

using PanelLocalizer = std::function<QString(const QString &)>;

// Builds and colours the views; localized gives a Chinese interface text in the
// interface language.
SpeechPanelViews makeSpeechPanelViews(const PanelLocalizer &localized);
// Gives the controls their texts in the interface language of the moment.
void setSpeechPanelTitles(SpeechPanelViews &views, const PanelLocalizer &localized);
