/*
 * Checks how ResultView changes between a plain result, a word result and a state text with an
 * optional link. The tests refresh the view with a result or a state string and then read its
 * widgets back. The shown() helper turns parents and visibility into a single Shown value and
 * checks on the way that the contents exclude one another. The main test refreshes one view many
 * times in a row, since the point is that nothing of the previous content stays behind.
 */
#include "translate/window/ResultView.h"
#include "tests/support/StdoutCapture.h"
#include "tests/ui/kit/FakeDesktopAppearance.h"
#include "translate/window/LinkButton.h"
#include "translate/window/NormalResultView.h"
#include "translate/window/WordResultView.h"
#include "ui/kit/TextView.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// What the view shows.
enum class Shown { Empty, Plain, Word, State, StateWithLink };

TranslateResult plainResult()
{
    TranslateResult result;
    result.normalResults = { "你好", "世界" };
    return result;
}

// Built on the plain result, so it carries both kinds of content and can show which of them wins.
TranslateResult wordResult()
{
    TranslateResult result = plainResult();
    result.wordResult = TranslateWordResult { .parts = { { "n.", { "问候" } } } };
    return result;
}

class ResultViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(280, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Uses EXPECT throughout, since the ASSERT macros cannot be used in a function that returns a
    // value. Failures here are recorded and the caller still gets an answer.
    Shown shown() const
    {
        // A result view counts as shown when it is a direct child of the view, and its visibility
        // must agree with that.
        const bool plain = view.normalResultView()->parentWidget() == &view;
        const bool word = view.wordResultView()->parentWidget() == &view;
        const bool state = view.stateTextField()->isVisible();
        const bool link = view.actionButton()->isVisible();
        EXPECT_EQ(plain, view.normalResultView()->isVisible());
        EXPECT_EQ(word, view.wordResultView()->isVisible());
        EXPECT_LE(int(plain) + int(word) + int(state), 1) << "one content at a time";
        // The link and its bottom constraint must go on and off together, or the height would be
        // taken from a hidden link. This is only checked while a state is shown.
        if (state) {
            EXPECT_EQ(link, view.actionButtonBottomConstraintActive());
        }
        if (plain)
            return Shown::Plain;
        if (word)
            return Shown::Word;
        if (link)
            return Shown::StateWithLink;
        // Empty and State differ only in the text, as the state field is visible in both.
        return view.stateTextField()->text().isEmpty() ? Shown::Empty : Shown::State;
    }

    FakeDesktopAppearance appearance;
    ResultView view;
    int actions = 0;
};

TEST_F(ResultViewTest, EachRefreshSwitchesToItsContentFromAnyOther)
{
    struct Step {
        const char *name;
        std::function<void(ResultView &, int &)> refresh;
        Shown shown;
    };
    const auto plain = [](ResultView &view, int &) { view.refreshWithResult(plainResult()); };
    const auto word = [](ResultView &view, int &) { view.refreshWithResult(wordResult()); };
    const auto state = [](ResultView &view, int &) { view.refreshWithStateString(QStringLiteral("翻译中...")); };
    const auto withLink = [](ResultView &view, int &actions) {
        // The capture refers to the fixture's counter passed in by reference, so it stays valid
        // after this lambda has returned.
        view.refreshWithStateString(QStringLiteral("请求失败"), QStringLiteral("重试"), [&actions] { ++actions; });
    };
    const auto emptyTitle = [](ResultView &view, int &actions) {
        // Passes a callback along with an empty title; both the link and the callback have to be
        // dropped.
        view.refreshWithStateString(QStringLiteral("请求失败"), QString(), [&actions] { ++actions; });
    };
    // The order matters, as each step starts from what the one before left. "link, then a result"
    // first runs as a link, so that the word result after it has a link to remove.
    const QList<Step> steps = {
        { "plain result", plain, Shown::Plain },
        { "state after a result", state, Shown::State },
        { "word result after a state", word, Shown::Word },
        { "plain after word", plain, Shown::Plain },
        { "state with link after a result", withLink, Shown::StateWithLink },
        { "state without link after a link", state, Shown::State },
        { "link again", withLink, Shown::StateWithLink },
        { "an empty title is no title", emptyTitle, Shown::State },
        { "link, then a result", withLink, Shown::StateWithLink },
        { "word result after a link", word, Shown::Word },
    };
    EXPECT_EQ(shown(), Shown::Empty);
    // Needed besides shown(), which would also answer Empty for a hidden field without text.
    EXPECT_TRUE(view.stateTextField()->isVisible()) << "visible and empty at first";
    for (const Step &step : steps) {
        step.refresh(view, actions);
        EXPECT_EQ(shown(), step.shown) << step.name;
        if (step.shown == Shown::Plain || step.shown == Shown::Word) {
            // For a result, shown() returns before it reads any text, so leftovers in the hidden
            // state field and link are looked for here.
            EXPECT_TRUE(view.stateTextField()->text().isEmpty()) << step.name;
            EXPECT_TRUE(view.actionButton()->text().isEmpty()) << step.name;
            // The two views have different types, so one is cast to give the conditional a common
            // type.
            QWidget *mounted
                = step.shown == Shown::Plain ? static_cast<QWidget *>(view.normalResultView()) : view.wordResultView();
            EXPECT_EQ(mounted->geometry().topLeft(), QPoint(0, 0)) << step.name;
            EXPECT_EQ(mounted->width(), view.width()) << step.name;
        }
        if (step.shown == Shown::State) {
            EXPECT_FALSE(view.actionBlock) << step.name << ": the callback is dropped with the link";
        }
    }
    // Four of the steps hand over a callback, and no refresh may call it by itself.
    EXPECT_EQ(actions, 0);
}

TEST_F(ResultViewTest, AWordResultWinsAndShowsThePlainLinesLast)
{
    view.refreshWithResult(wordResult());
    EXPECT_EQ(shown(), Shown::Word);
    const QList<QWidget *> elements = view.wordResultView()->elements();
    ASSERT_FALSE(elements.isEmpty());
    EXPECT_EQ(elements.last()->objectName(), WordResultView::PlainLines);
    // The two plain lines are joined into one label, placed after the word's own parts.
    EXPECT_EQ(qobject_cast<QLabel *>(elements.last())->text(), QStringLiteral("你好\n世界"));
}

TEST_F(ResultViewTest, APlainResultShowsItsLinesAtTheNormalViewsHeight)
{
    view.refreshWithResult(plainResult());
    EXPECT_EQ(view.normalResultView()->textView()->toPlainText(), QStringLiteral("你好\n世界"));
    // With a result mounted, the height comes from the mounted view and not from the state text's
    // rules.
    EXPECT_EQ(view.heightForWidth(280), view.normalResultView()->height());
    EXPECT_EQ(view.normalResultView()->height(), view.normalResultView()->scrollViewHeight() + 36);
}

TEST_F(ResultViewTest, TheStateTextAndItsLinkSitInsideTheMargins)
{
    view.refreshWithStateString(QStringLiteral("请求失败"), QStringLiteral("重试"), [] {});
    // These are copies, so the last check can still use the text's position from before the second
    // refresh.
    const QRect text = view.stateTextField()->geometry();
    const QRect link = view.actionButton()->geometry();
    EXPECT_EQ(text.topLeft(), QPoint(12, 12));
    // QRect::right() is the last pixel inside, so 1 is added to get the edge, here 280 - 12 = 268.
    EXPECT_EQ(text.right() + 1, 280 - 12);
    EXPECT_EQ(link.top(), text.bottom() + 1 + 5);
    // The link starts 2 pixels left of the text, at 12 - 2 = 10.
    EXPECT_EQ(link.left(), text.left() - 2);
    EXPECT_EQ(view.actionButton()->colour(), QColor(0x00, 0x7A, 0xFF));
    EXPECT_EQ(view.actionButton()->font().pixelSize(), 14);
    EXPECT_EQ(view.heightForWidth(280), link.bottom() + 1 + 12);

    // The same text without a link: the height now ends 12 pixels below the text, without the gap
    // of 5 and the link.
    view.refreshWithStateString(QStringLiteral("请求失败"));
    EXPECT_EQ(view.heightForWidth(280), text.bottom() + 1 + 12) << "the link's bottom rule is off";
}

TEST_F(ResultViewTest, TheLinkLogsAndCallsTheActionWhileItIsShown)
{
    // Created before the click, so that the line logged by the link is captured.
    testsupport::StdoutCapture log;
    view.refreshWithStateString(QStringLiteral("请求失败"), QStringLiteral("重试"), [this] { ++actions; });
    QTest::mouseClick(view.actionButton(), Qt::LeftButton);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(log.text().contains(QStringLiteral("点击 action")));

    view.refreshWithStateString(QStringLiteral("翻译中..."));
    // Called directly and not through the mouse, so the check rests on the callback being gone and
    // not just on the link being hidden.
    view.actionButton()->click();
    EXPECT_EQ(actions, 1) << "the link and its callback are gone";
}

TEST_F(ResultViewTest, AnAppearanceSwitchRecoloursTheBackgroundAndTheState)
{
    view.refreshWithStateString(QStringLiteral("翻译中..."));
    for (const bool toDark : { true, false }) {
        appearance.switchTo(toDark);
        const QColor background = toDark ? QColor(0x33, 0x34, 0x35) : QColor(0xEE, 0xEE, 0xEE);
        EXPECT_EQ(view.look().background, background);
        // In light mode the state text is the dark grey 0x33, not pure black.
        EXPECT_EQ(view.stateTextField()->palette().color(QPalette::WindowText),
            toDark ? QColor(Qt::white) : QColor(0x33, 0x33, 0x33));
        // Three pixels from the right edge lies in the margin of 12 beside the state text, and 20
        // from the bottom is clear of the rounded corner, so only background is read.
        EXPECT_EQ(view.grab().toImage().pixelColor(view.width() - 3, view.height() - 20), background);
    }
    EXPECT_EQ(view.look().cornerRadius, 4);
}

} // namespace
