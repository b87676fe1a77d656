/*
 * Drives the speech panel through its calls and widgets and checks what it shows, requests,
 * pastes, copies, speaks and logs. Text comes in through setRpdText, which appends a piece, or
 * setRplText, which replaces the last piece. beginTranslators or transAction then leaves a request
 * in the scripted actions, and the test answers it by its index when it likes. showWindow opens a
 * new round: it chooses layout and text view by the model, clears the texts, places the window and
 * makes earlier answers late, so texts are set after it.
 */
#include "voice/panels/SpeechParsingManager.h"
#include "tests/support/StdoutCapture.h"
#include "tests/voice/panels/SpeechPanelHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace
{

// GoogleTest builds a new fixture for each test, so preferences, requests and clipboard start
// afresh. Within one test the cases share one panel, and request indexes go on counting across
// showings unless the list is cleared.
class SpeechPanel : public ::testing::Test
{
protected:
    SpeechParsingManager &panel = parts.panel;
    testsupport::ScriptedTextActions &actions = parts.actions;
    const SpeechPanelViews &views() { return panel.views(); }
    QStringList items(const QComboBox *popUp)
    {
        QStringList titles;
        for (int index = 0; index < popUp->count(); ++index)
            titles << popUp->itemText(index);
        return titles;
    }
    // Answers the request as the relay would, translated or not.
    void answer(size_t request, const QString &text, bool translated = true)
    {
        // A copy: the answer may ask for the next part, which grows the list.
        const auto completion = actions.requests.at(request).completion;
        // With translated false the text is an error message, which the panel shows in the
        // translation's place but does not paste.
        completion(text, translated);
    }

    testsupport::SpeechPanelParts parts;
};

// Partial results replace the previous partial text, wherever the user left it.
TEST_F(SpeechPanel, PartialResultsReplaceTheLastPartialTextOrAppend)
{
    // UserSets writes into the view directly, past the panel, as typing would. The panel still
    // remembers its last piece and has to look for it in the changed text.
    enum Step { Replace, Append, UserSets };
    struct Case {
        const char *name;
        QList<std::pair<Step, QString>> steps;
        QString shown;
    };
    // The panel looks for the last piece from the end of the text. With "A " and "A" appended, the
    // last piece is "A" and its last occurrence is at position 2, so "C" gives "A C" and not "C
    // A". An empty append makes the last piece empty, so the next partial result has nothing to
    // replace and follows: "X", "", "Y" give "XY". A piece that is no longer found, as "abc" in
    // "ABC", also makes the new one follow.
    const QList<Case> cases = {
        { "first partial after a show", { { Replace, "T" } }, "T" },
        { "partial B replaced by C", { { Append, "A " }, { Append, "B" }, { Replace, "C" } }, "A C" },
        { "last occurrence replaced", { { Append, "A " }, { Append, "A" }, { Replace, "C" } }, "A C" },
        { "user deleted the partial text", { { Replace, "hello" }, { UserSets, "" }, { Replace, "T" } }, "T" },
        { "user changed around it", { { Replace, "hello" }, { UserSets, "say hello!" }, { Replace, "hi" } },
            "say hi!" },
        { "appended segment replaced by the next partial", { { Append, "X" }, { Replace, "Y" } }, "Y" },
        { "empty append adds nothing, next appends", { { Append, "X" }, { Append, "" }, { Replace, "Y" } }, "XY" },
        { "case-sensitive match", { { Replace, "abc" }, { UserSets, "ABC" }, { Replace, "d" } }, "ABCd" },
    };
    for (const SpeechWindowModel model : { SpeechWindow::VoiceInput, SpeechWindow::SelectedText }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "model " << model << ": " << c.name);
            // The show clears the text and forgets the last piece, which keeps the cases
            // independent of each other.
            panel.showWindow(model, false);
            QTextEdit *view = model == SpeechWindow::VoiceInput ? views().textView : views().recoTextView;
            for (const auto &[step, text] : c.steps) {
                if (step == Replace)
                    panel.setRplText(text);
                else if (step == Append)
                    panel.setRpdText(text);
                else
                    view->setPlainText(text);
            }
            EXPECT_EQ(view->toPlainText(), c.shown);
            // The cursor must end behind the last character even when the replaced piece stood in
            // the middle, as in "say hi!".
            EXPECT_EQ(view->textCursor().position(), c.shown.size()) << "scrolled to the end";
        }
    }
}

// However long the text grows, a result changes the piece it brings and nothing else: the
// document's changes add up to the pieces, never to the whole text.
TEST_F(SpeechPanel, AResultChangesOnlyThePieceItBrings)
{
    enum Step { Replace, Append };
    struct Case {
        const char *name;
        Step step;
        QString text;
        QString tail; // the text after the long beginning
    };
    // These cases are one chain: each goes on from the text the one before left, so their order
    // matters. The piece with "\r\n" is held by the document with a single "\n", and the next
    // partial result must still find it to replace it; otherwise "明天" would be added behind it.
    const QList<Case> cases = {
        { "a confirmed piece follows", Append, "今天", "今天" },
        { "a partial result replaces it", Replace, "今天天气", "今天天气" },
        { "a piece with a line break", Replace, "今天\r\n天气", "今天\n天气" },
        { "which the next partial result replaces", Replace, "明天", "明天" },
        { "an empty piece adds nothing", Append, "", "明天" },
        { "and the next partial result follows", Replace, "。", "明天。" },
    };
    for (const SpeechWindowModel model : { SpeechWindow::VoiceInput, SpeechWindow::SelectedText }) {
        SCOPED_TRACE(testing::Message() << "model " << model);
        panel.showWindow(model, false);
        QTextEdit *view = model == SpeechWindow::VoiceInput ? views().textView : views().recoTextView;
        // One character repeated 4000 times: rewriting the whole text would count thousands of
        // changed characters, far over the limit below.
        const QString beginning(4000, QChar(0x5b57));
        panel.setRpdText(beginning);
        qsizetype changed = 0;
        // Each change of the document reports how many characters it took out and put in; the sum
        // over one result is what counts.
        const QMetaObject::Connection counting = QObject::connect(view->document(), &QTextDocument::contentsChange,
            [&changed](int, int removed, int added) { changed += removed + added; });
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            changed = 0;
            if (c.step == Replace)
                panel.setRplText(c.text);
            else
                panel.setRpdText(c.text);
            // Compared with EXPECT_TRUE so that a failure prints only what follows the 4000
            // characters.
            EXPECT_TRUE(view->toPlainText() == beginning + c.tail) << qPrintable(view->toPlainText().mid(4000));
            // The largest swap in the chain takes out 4 characters and puts in 5, about 9 in all,
            // so 20 leaves some room.
            EXPECT_LE(changed, 20) << "the document changed by its piece";
            EXPECT_EQ(view->textCursor().position(), view->toPlainText().size()) << "scrolled to the end";
            // Setting a whole text clears the undo history, while an edit by piece is normally
            // recorded. The panel has to keep the second from showing, or an undo could bring back
            // an old partial result.
            EXPECT_FALSE(view->document()->isUndoAvailable()) << "as with a text set anew";
        }
        // The connected function writes to a variable of this loop round, while the document lives
        // on into the next one, so the connection must end here.
        QObject::disconnect(counting);
    }
}

// Recognized and translated texts come from outside the panel, so tags in them must stay literal
// characters in the source, the translation and the plain view.
TEST_F(SpeechPanel, MarkupInATextIsShownAsItStands)
{
    const QString markup = QStringLiteral("<b>bold</b> &amp; <img src=\"x.png\"><script>x</script>");
    panel.showWindow(SpeechWindow::ScreenText, false);
    panel.setRpdText(markup);
    panel.beginTranslators();
    answer(0, markup);

    for (const QTextEdit *view : { views().recoTextView, views().transTextView }) {
        EXPECT_EQ(view->toPlainText(), markup);
        // In the HTML export a literal "<" is written as "&lt;", so "<img" can appear there only
        // if the text was read as markup.
        EXPECT_FALSE(view->document()->toHtml().contains(QStringLiteral("<img"))) << "no image element made";
        EXPECT_FALSE(view->acceptRichText());
    }
    panel.showWindow(SpeechWindow::VoiceInput, false);
    panel.setRplText(markup);
    EXPECT_EQ(panel.getOrResultStr(), markup);
}

// The dialog mode matters for VoiceTranslation alone: it turns the plain layout into the translate
// layout. The other models keep one layout whatever the mode.
TEST_F(SpeechPanel, EachModelChoosesItsLayoutAndTextView)
{
    struct Case {
        SpeechWindowModel model;
        bool dialogMode;
        bool translateLayout;
    };
    const QList<Case> cases = {
        { SpeechWindow::VoiceTranslation, false, false },
        { SpeechWindow::VoiceTranslation, true, true },
        { SpeechWindow::VoiceInput, false, false },
        { SpeechWindow::VoiceInput, true, false },
        { SpeechWindow::ScreenText, false, true },
        { SpeechWindow::SelectedText, true, true },
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " dialog " << c.dialogMode);
        // Set before the show, since the layout is checked for the mode in force at that moment.
        parts.language.setDialogMode(c.dialogMode);
        panel.showWindow(c.model, false);
        panel.setRpdText(QStringLiteral("text"));

        EXPECT_EQ(panel.windowModel(), c.model);
        EXPECT_EQ(panel.isTrannslate(), c.translateLayout);
        EXPECT_TRUE(panel.window()->isVisible());
        // The two layouts take turns as child of the one window; the layout not in use has no
        // parent.
        EXPECT_EQ(views().mainBgView->parentWidget(), c.translateLayout ? panel.window() : nullptr);
        EXPECT_EQ(views().textBgview->parentWidget(), c.translateLayout ? nullptr : panel.window());
        EXPECT_EQ((c.translateLayout ? views().recoTextView : views().textView)->toPlainText(), "text");
        // getOrResultStr() reads the plain layout's text, so it stays empty when the text went to
        // the source view of the translate layout.
        EXPECT_EQ(panel.getOrResultStr(), c.translateLayout ? "" : "text");
        // QRect::right() and bottom() are the last pixel inside, one less than the edge, hence the
        // + 1. On a 1920 x 1080 screen at the origin this gives x = 1919 + 1 - 510 = 1410 for the
        // translate layout, and 1632, 816 for the plain one.
        const QRect expected = c.translateLayout ? QRect(screen.right() + 1 - 510, screen.y() + 30, 500, 700)
                                                 : QRect(screen.right() + 1 - 288, screen.bottom() + 1 - 264, 278, 120);
        EXPECT_EQ(panel.window()->geometry(), expected);
    }
}

// The panel has no title bar: a drag on its background moves it; a drag in a text view
// selects text there and leaves the panel where it is.
TEST_F(SpeechPanel, ADragOnTheBackgroundMovesThePanel)
{
    const auto drag = [](QWidget *widget, QPoint by) {
        const QPoint local(5, 5);
        // Mapped once, before the press: after the panel has moved, the same local point would map
        // to another place on the screen.
        const QPoint global = widget->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        // A move event names no button of its own; the held one is given in the next argument, and
        // that tells a drag from a hover.
        QMouseEvent motion(QEvent::MouseMove, local + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &motion);
        QMouseEvent release(
            QEvent::MouseButtonRelease, local + by, global + by, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
        // Moving without the button held after the release moves nothing.
        QMouseEvent hover(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // The pointer is back where it was pressed, so a panel that still took itself as dragged
        // would return to its first position and fail the check.
        QApplication::sendEvent(widget, &hover);
    };
    struct Case {
        const char *name;
        SpeechWindowModel model;
        QWidget *(*pressed)(const SpeechPanelViews &);
        bool moves;
    };
    const QList<Case> cases = {
        { "background of the source text in the translate layout", SpeechWindow::SelectedText,
            [](const SpeechPanelViews &v) { return v.recoBgview; }, true },
        { "background of the plain layout", SpeechWindow::VoiceInput,
            [](const SpeechPanelViews &v) { return v.textBgview.get(); }, true },
        { "the source text", SpeechWindow::SelectedText,
            [](const SpeechPanelViews &v) { return v.recoTextView->viewport(); }, false },
    };
    const QPoint by(-40, 25);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel.showWindow(c.model, false);
        // Read after the show, because each show places the panel anew and undoes the move of the
        // case before.
        const QPoint before = panel.window()->pos();
        drag(c.pressed(views()), by);
        EXPECT_EQ(panel.window()->pos(), c.moves ? before + by : before);
    }
}

// Every view is checked, also those of the layout that was not in use, as a leftover text would
// come up again when the layouts change.
TEST_F(SpeechPanel, AShowClearsTheTextsOfThePreviousOne)
{
    panel.showWindow(SpeechWindow::SelectedText, false);
    panel.setRpdText(QStringLiteral("selected"));
    panel.beginTranslators();
    answer(0, QStringLiteral("ausgewählt"));
    panel.views().orTextView->setPlainText(QStringLiteral("or"));

    // The second argument asks for a hidden show: the texts are cleared and the model is set, but
    // the window is fully transparent.
    panel.showWindow(SpeechWindow::ScreenText, true);

    for (const QTextEdit *view :
        { views().textView, views().recoTextView, views().transTextView, views().orTextView, views().reTextView })
        EXPECT_TRUE(view->toPlainText().isEmpty()) << qPrintable(view->objectName());
    EXPECT_EQ(panel.ortext(), QString());
    EXPECT_EQ(panel.window()->windowOpacity(), 0.0) << "hidden: fully transparent";
    // The last piece, "selected", is forgotten with its text, so this result stands alone.
    panel.setRplText(QStringLiteral("new"));
    EXPECT_EQ(views().recoTextView->toPlainText(), "new");
    panel.hiden();
    EXPECT_FALSE(panel.window()->isVisible());
    EXPECT_EQ(views().recoTextView->toPlainText(), "new") << "texts stay until the next show";
}

// The preferences get different codes for screen text, selected text and voice, so that a model
// reading another model's preference shows a wrong title.
TEST_F(SpeechPanel, ThePopUpsListTheLanguagesOfTheModel)
{
    LanguageManger &language = parts.language;
    language.setOrcFromLanguage(QStringLiteral("en"));
    language.setOrcToLanguage(QStringLiteral("ja"));
    language.setTranToLanguage(QStringLiteral("fr"));
    language.setAudioLanguage(QStringLiteral("yueyu"));
    language.setAudioToLanguage(QStringLiteral("de"));
    const QStringList recognition = language.getLanguageNameList(LanguageManger::AsrLanguages);
    const QStringList targets = language.getLanguageNameList(LanguageManger::TransToLanguage);
    const QStringList ocrSources = language.getLanguageNameList(LanguageManger::TransFromLanguage);
    // The titles below are Chinese and can only be met if the lists are read in that language.
    ASSERT_TRUE(targets.contains(QStringLiteral("法语")));

    struct Case {
        SpeechWindowModel model;
        QStringList sourceItems;
        QString sourceTitle;
        QString targetTitle;
        QString from;
        QString to;
    };
    // SelectedText offers the single source "自动", yet fromLanguage() still gives "en": the title
    // shown and the code reported are separate things. Both voice models read the same pair of
    // preferences.
    const QList<Case> cases = {
        { SpeechWindow::ScreenText, ocrSources, "英语", "日语", "en", "ja" },
        { SpeechWindow::SelectedText, { "自动" }, "自动", "法语", "en", "fr" },
        { SpeechWindow::VoiceInput, recognition, "粤语", "德语", "yueyu", "de" },
        { SpeechWindow::VoiceTranslation, recognition, "粤语", "德语", "yueyu", "de" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        panel.showWindow(c.model, false);
        EXPECT_EQ(items(views().fromPupBtn), c.sourceItems);
        EXPECT_EQ(views().fromPupBtn->currentText(), c.sourceTitle);
        EXPECT_EQ(items(views().toPupBtn), targets);
        EXPECT_EQ(views().toPupBtn->currentText(), c.targetTitle);
        EXPECT_EQ(items(views().orBtn), targets) << "the second arrangement's lists are crossed";
        EXPECT_EQ(views().orBtn->currentText(), c.targetTitle);
        EXPECT_EQ(items(views().reBtn), c.sourceItems);
        EXPECT_EQ(panel.fromLanguage(), c.from);
        EXPECT_EQ(panel.toLanguage(), c.to);
    }

    // The code is in no list, so the pop-up has to be left without a selection instead of keeping
    // the former title.
    language.setOrcToLanguage(QStringLiteral("xx"));
    panel.showWindow(SpeechWindow::ScreenText, false);
    EXPECT_EQ(views().toPupBtn->currentText(), QString()) << "a code without a name: no title";
}

// A choice in a pop-up belongs to the panel, not to the preferences, and asks for a new
// translation at once. Two choices therefore make two requests.
TEST_F(SpeechPanel, AChosenLanguageLastsForTheShowingAndTranslatesAgain)
{
    parts.language.setOrcToLanguage(QStringLiteral("ja"));
    panel.showWindow(SpeechWindow::ScreenText, false);
    panel.setRpdText(QStringLiteral("text"));

    // The action takes an index into the list, as the pop-up has it, so the title is looked up
    // first.
    panel.transToAction(views().toPupBtn->findText(QStringLiteral("韩语")));
    panel.transFromAction(views().fromPupBtn->findText(QStringLiteral("德语")));

    EXPECT_EQ(panel.toLanguage(), "ko");
    EXPECT_EQ(panel.fromLanguage(), "de");
    ASSERT_EQ(actions.requests.size(), 2u);
    EXPECT_EQ(actions.requests[0].arguments, QStringList({ "text", "auto", "ko" }));
    // Choosing a source changes fromLanguage() but not the request, which repeats the target "ko"
    // chosen just before.
    EXPECT_EQ(actions.requests[1].arguments, QStringList({ "text", "auto", "ko" })) << "the source is always auto";
    EXPECT_EQ(parts.language.orcToLanguage(), "ja") << "the preference stays";

    panel.showWindow(SpeechWindow::SelectedText, false);
    panel.transFromAction(0);
    EXPECT_EQ(panel.fromLanguage(), QString()) << "自动 is no recognition language";
}

// Only a voice translation outside dialog mode hands its translation on to be pasted.
TEST_F(SpeechPanel, OnlyAVoiceTranslationOutsideDialogModePastesTheTranslation)
{
    QStringList pasted;
    // The block is called with each translation that is to be pasted; collecting its texts shows
    // both whether and in which order this happens.
    panel.setBlock([&pasted](const QString &text) { pasted << text; });
    struct Case {
        SpeechWindowModel model;
        bool dialogMode;
        bool pastes;
    };
    const QList<Case> cases = {
        { SpeechWindow::VoiceTranslation, false, true },
        { SpeechWindow::VoiceTranslation, true, false },
        { SpeechWindow::VoiceInput, false, false },
        { SpeechWindow::ScreenText, false, false },
        { SpeechWindow::SelectedText, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " dialog " << c.dialogMode);
        parts.language.setDialogMode(c.dialogMode);
        pasted.clear();
        // Emptied so that index 0 is this case's own request.
        actions.requests.clear();
        panel.showWindow(c.model, false);
        panel.setRpdText(QStringLiteral("你好"));
        panel.beginTranslators();
        ASSERT_EQ(actions.requests.size(), 1u);
        EXPECT_EQ(actions.requests[0].arguments, QStringList({ "你好", "auto", panel.toLanguage() }));
        answer(0, QStringLiteral("Hello"));

        EXPECT_EQ(views().transTextView->toPlainText(), "Hello");
        // The result is kept and shown in every case; the cases differ only in whether the block
        // is called.
        EXPECT_EQ(panel.getReResultStr(), "Hello");
        EXPECT_EQ(pasted, c.pastes ? QStringList { "Hello" } : QStringList {});
    }
}

// A late answer is neither shown over a newer one nor pasted into a later session.
TEST_F(SpeechPanel, ALateTranslationAnswerIsDropped)
{
    QStringList pasted;
    panel.setBlock([&pasted](const QString &text) { pasted << text; });
    testsupport::StdoutCapture log;

    // In dialog mode each call asks for the whole text without waiting, so two requests can be
    // open at once and be answered in reverse.
    parts.language.setDialogMode(true);
    panel.showWindow(SpeechWindow::VoiceTranslation, false);
    panel.setRpdText(QStringLiteral("first"));
    panel.beginTranslators();
    panel.setRplText(QStringLiteral("second"));
    panel.beginTranslators();
    answer(1, QStringLiteral("zweite"));
    answer(0, QStringLiteral("erste"));
    EXPECT_EQ(views().transTextView->toPlainText(), "zweite");
    EXPECT_EQ(panel.transText(), "zweite");

    // From here on the translation would be pasted, so a late answer could do harm outside the
    // panel.
    parts.language.setDialogMode(false);
    panel.showWindow(SpeechWindow::VoiceTranslation, false);
    panel.setRpdText(QStringLiteral("from the last press"));
    panel.beginTranslators();
    // The same model is shown again: the new showing alone makes request 2 late, not a change of
    // model.
    panel.showWindow(SpeechWindow::VoiceTranslation, false);
    answer(2, QStringLiteral("vom letzten Druck"));
    EXPECT_EQ(views().transTextView->toPlainText(), QString()) << "a new showing makes earlier answers late";
    EXPECT_TRUE(pasted.isEmpty());
    EXPECT_TRUE(log.text().contains(QStringLiteral("A late translation answer is dropped")));

    // Outside dialog mode a part waits while another is being translated. The dropped request must
    // not count as such, or this text would never be asked for.
    panel.setRpdText(QStringLiteral("this press"));
    panel.beginTranslators();
    ASSERT_EQ(actions.requests.size(), 4u) << "the late part does not hold the next showing's back";
    EXPECT_EQ(actions.requests[3].arguments.value(0), "this press");
}

// A dictation that ends in several finals: each part's translation is pasted once, in
// order, one request at a time; the panel shows them all.
TEST_F(SpeechPanel, APastedTranslationGoesPartByPart)
{
    QStringList pasted;
    panel.setBlock([&pasted](const QString &text) { pasted << text; });
    panel.showWindow(SpeechWindow::VoiceTranslation, false);
    // The first part, "hello", is asked for at once. The two that follow come while it is open, so
    // they gather and go out together as " world again" when its answer arrives.
    panel.setRpdText(QStringLiteral("hello"));
    panel.beginTranslators();
    panel.setRpdText(QStringLiteral(" world"));
    panel.beginTranslators();
    panel.setRpdText(QStringLiteral(" again"));
    panel.beginTranslators();
    ASSERT_EQ(actions.requests.size(), 1u) << "the next part waits for the answer";

    answer(0, QStringLiteral("hallo"));
    ASSERT_EQ(actions.requests.size(), 2u);
    EXPECT_EQ(actions.requests[1].arguments.value(0), " world again");
    // Everything up to the end of the text is already in request 1, so this call finds no new part
    // even though the answer is still missing.
    panel.beginTranslators();
    EXPECT_EQ(actions.requests.size(), 2u) << "nothing new, nothing asked";
    answer(1, QStringLiteral(" Welt wieder"));
    EXPECT_EQ(pasted, QStringList({ "hallo", " Welt wieder" }));
    // The view joins the parts as they came, without adding a space: the blank is part of the
    // second answer.
    EXPECT_EQ(views().transTextView->toPlainText(), "hallo Welt wieder");
    panel.beginTranslators();
    EXPECT_EQ(actions.requests.size(), 2u);

    // A failed part is not pasted and not asked again; the parts go on after it.
    panel.setRpdText(QStringLiteral(" x"));
    panel.beginTranslators();
    answer(2, QStringLiteral("Connection refused"), false);
    panel.setRpdText(QStringLiteral(" y"));
    panel.beginTranslators();
    ASSERT_EQ(actions.requests.size(), 4u);
    // Only " y" goes out, so the failed " x" counts as dealt with; it neither blocks the queue nor
    // joins the next part.
    EXPECT_EQ(actions.requests[3].arguments.value(0), " y");
    answer(3, QStringLiteral(" ypsilon"));
    EXPECT_EQ(pasted, QStringList({ "hallo", " Welt wieder", " ypsilon" }));

    // Translating the whole text again replaces the part in flight.
    panel.setRpdText(QStringLiteral(" z"));
    panel.beginTranslators();
    // Request 4 is still open with " z". transAction() does not wait for it but sends the whole
    // text as request 5, which makes the answer to 4 late.
    panel.transAction();
    answer(4, QStringLiteral(" zett"));
    answer(5, QStringLiteral("all of it"));
    EXPECT_EQ(pasted.last(), "all of it");
    panel.setRpdText(QStringLiteral(" end"));
    panel.beginTranslators();
    ASSERT_EQ(actions.requests.size(), 7u);
    // The whole text counts as asked for after request 5, so the next part starts right behind "
    // z".
    EXPECT_EQ(actions.requests[6].arguments.value(0), " end");
}

// A first good translation is needed here, to show that a later error changes the view but leaves
// the result and the pasted texts alone.
TEST_F(SpeechPanel, ARelayErrorIsShownAndNeverPasted)
{
    QStringList pasted;
    panel.setBlock([&pasted](const QString &text) { pasted << text; });
    panel.showWindow(SpeechWindow::VoiceTranslation, false);
    panel.setRpdText(QStringLiteral("你好"));
    panel.beginTranslators();
    answer(0, QStringLiteral("Hello"));
    // beginTranslators() would ask for nothing, as there is no new text; transAction() asks for
    // all of it again.
    panel.transAction();
    testsupport::StdoutCapture log;

    answer(1, QStringLiteral("Connection refused"), false);

    EXPECT_EQ(views().transTextView->toPlainText(), "Connection refused");
    EXPECT_EQ(pasted, QStringList { "Hello" });
    EXPECT_EQ(panel.getReResultStr(), "Hello") << "the last translation, not the error";
    EXPECT_TRUE(log.text().contains(QStringLiteral("The translation failed: Connection refused")));
}

// Each copy button belongs to one view. The four texts differ, so a button wired to the wrong view
// is noticed.
TEST_F(SpeechPanel, CopyPutsTheViewsTextOnTheClipboardOnly)
{
    panel.showWindow(SpeechWindow::ScreenText, false);
    panel.setRpdText(QStringLiteral("source"));
    panel.beginTranslators();
    answer(0, QStringLiteral("result"));
    // No call of the panel fills these two views here, so the test writes into them directly.
    views().orTextView->setPlainText(QStringLiteral("or"));
    views().reTextView->setPlainText(QStringLiteral("re"));

    const QList<std::pair<QPushButton *, QString>> buttons = { { views().recoCopyBtn, "source" },
        { views().transCopyBtn, "result" }, { views().orCopyBtn, "or" }, { views().reCopyBtn, "re" } };
    for (const auto &[button, text] : buttons) {
        SCOPED_TRACE(qPrintable(button->objectName()));
        // Hidden before each click, so that a visible toast can come only from this click.
        parts.toast.hidden();
        button->click();
        EXPECT_EQ(parts.pasteboard.contents, text);
        EXPECT_TRUE(parts.toast.window() && parts.toast.window()->isVisible());
        EXPECT_EQ(parts.toast.textBtn()->text(), "复制成功");
    }
    // One clearing for each of the four copies, as the pasteboard is emptied before it is written.
    EXPECT_EQ(parts.pasteboard.clears, 4);
    EXPECT_TRUE(actions.pasted.isEmpty()) << "copying never pastes";

    parts.toast.hidden();
    // A refused write must be logged with result 0 and show no toast, since the toast tells the
    // user that the copy succeeded.
    parts.pasteboard.refusesWrites = true;
    testsupport::StdoutCapture log;
    panel.recoTextCopyAction();
    EXPECT_TRUE(log.text().contains(QStringLiteral("将内容:<< source >>复制到粘贴板, 结果： 0")));
    EXPECT_FALSE(parts.toast.window()->isVisible());
}

// The voice is fixed to en-US, also for a Chinese text and whatever source language is set. An
// empty view is not sent to the synthesizer at all.
TEST_F(SpeechPanel, SpeaksANonEmptyTextWithTheEnglishVoice)
{
    panel.showWindow(SpeechWindow::SelectedText, false);
    panel.recoBofangAction();
    panel.transBofangAction();
    EXPECT_TRUE(parts.speech.utterances.isEmpty());

    panel.setRpdText(QStringLiteral("你好"));
    panel.recoBofangAction();
    const platform::FakeSpeechSynthesizer::Utterance expected { "你好", "en-US", 0.5, 1.0, 1.0 };
    // Ends the test when nothing was spoken, since the next line reads the first element.
    ASSERT_EQ(parts.speech.utterances.size(), 1);
    EXPECT_TRUE(parts.speech.utterances[0] == expected);
}

// These looks are set when the panel is built, so most are checked before any show.
TEST_F(SpeechPanel, TheControlsAndTheirFixedLooks)
{
    EXPECT_TRUE(views().recoTextView->isReadOnly() == false) << "the source text is editable";
    EXPECT_TRUE(views().transTextView->isReadOnly());
    EXPECT_TRUE(views().textView->isReadOnly());
    EXPECT_TRUE(views().reTextView->isReadOnly());
    EXPECT_EQ(views().recoTextView->font().pixelSize(), 16);
    EXPECT_EQ(views().transTextView->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(views().orTextView->palette().color(QPalette::Text), QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(views().transBtn->text(), "翻译");
    EXPECT_EQ(views().reTitleTF->text(), "译文");
    EXPECT_EQ(views().sendBtn->text(), "发送");
    // A child of a hidden window is never visible, so the panel must be shown first; otherwise the
    // check on the three buttons would pass without proving anything.
    panel.showWindow(SpeechWindow::SelectedText, false);
    for (const QPushButton *hidden : { views().sendBtn, views().recordPlayBtn, views().transPlayBtn })
        EXPECT_FALSE(hidden->isVisible()) << qPrintable(hidden->objectName());

    views().closeBtn->click();
    EXPECT_FALSE(panel.window()->isVisible());
}

} // namespace
