/*
 * Checks the size, text and colours of NormalResultView inside a window 304 pixels wide.
 * Refreshing with a list of lines sets the text and the heights together: the text part follows
 * its laid out content between 84 and 500 pixels, and the whole view is 36 pixels taller. The
 * measuring width and the static height function let the tests work out the expected height
 * themselves. Tests that read real geometry show the window first, because the layout has to run
 * before the widths are valid.
 */
#include "translate/window/NormalResultView.h"
#include "tests/ui/kit/FakeDesktopAppearance.h"
#include "ui/kit/ImageButton.h"
#include "ui/kit/TextView.h"

#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

QStringList manyLines(int count)
{
    QStringList lines;
    for (int line = 0; line < count; ++line)
        lines << QStringLiteral("line %1").arg(line);
    return lines;
}

// The view inside a window of the translation window's width, as the result view places it.
class NormalResultViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        // Margins of 12 on both sides leave 304 - 24 = 280 pixels for the view.
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(view);
        // Takes the spare part of the 700 pixels, so that the view is not stretched over it.
        layout->addStretch();
        window.resize(304, 700);
    }

    void showWindow()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    FakeDesktopAppearance appearance;
    QWidget window;
    // Created without a parent; addWidget in SetUp gives it to the window, which then deletes it.
    NormalResultView *view = new NormalResultView;
};

TEST_F(NormalResultViewTest, TheHeightFollowsTheTextBetweenTheMinimumAndTheMaximum)
{
    showWindow();
    struct Case {
        const char *name;
        QStringList lines;
        int textHeight;
    };
    // The same view runs through the cases in order, so the last one shows that the height comes
    // down again from 500. The whole view is then 84 + 36 = 120 or 500 + 36 = 536 pixels high.
    const QList<Case> cases = {
        { "one short line", { "hello" }, 84 },
        { "no lines", {}, 84 },
        { "far too many lines", manyLines(60), 500 },
        // Shrinks again after the long text.
        { "one short line again", { "hello" }, 84 },
    };
    for (const Case &testCase : cases) {
        view->refreshWithStrings(testCase.lines);
        EXPECT_EQ(view->scrollViewHeight(), testCase.textHeight) << testCase.name;
        EXPECT_EQ(view->textView()->height(), testCase.textHeight) << testCase.name;
        EXPECT_EQ(view->height(), testCase.textHeight + 36) << testCase.name;
        EXPECT_EQ(view->textView()->toPlainText(), testCase.lines.join('\n')) << testCase.name;
    }
}

TEST_F(NormalResultViewTest, BetweenTheBoundsTheHeightIsTheTextsLaidOutAtTheMeasuringWidth)
{
    showWindow();
    view->refreshWithStrings(manyLines(6));
    const int width = view->measuringWidth();
    EXPECT_EQ(width, view->textView()->width() - 32) << "four times the horizontal inset";
    const qreal textHeight = NormalResultView::heightForString(*view->textView()->document(), width);
    // The text height is rounded up before the fixed parts are added, so a height of 130.2 would
    // give 131 + 24 + 10 = 165.
    EXPECT_EQ(view->scrollViewHeight(), int(std::ceil(textHeight)) + 24 + 10);
    EXPECT_GT(view->scrollViewHeight(), 84);
    EXPECT_LT(view->scrollViewHeight(), 500);

    // Every line keeps the text view's paragraph format, which the measure counts.
    for (QTextBlock block = view->textView()->document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().lineHeight(), 120);
        EXPECT_EQ(block.blockFormat().bottomMargin(), 5);
    }
    // The same text and font without the paragraph format. Six bottom margins of 5 make 30 pixels,
    // and the 1 taken off leaves room for rounding.
    QTextDocument plain;
    plain.setDefaultFont(view->textView()->font());
    plain.setPlainText(manyLines(6).join('\n'));
    EXPECT_GT(textHeight, NormalResultView::heightForString(plain, width) + 6 * 5 - 1);
}

TEST_F(NormalResultViewTest, ALongLineWrapsAtTheMeasuringWidth)
{
    showWindow();
    const QString sentence = QStringLiteral("word ").repeated(40);
    QTextDocument text;
    text.setDefaultFont(view->textView()->font());
    text.setPlainText(sentence);
    // Both calls measure the same 200 characters, so more than twice the height can only come from
    // wrapping.
    EXPECT_GT(NormalResultView::heightForString(text, 200), 2 * NormalResultView::heightForString(text, 2000));
}

TEST_F(NormalResultViewTest, BeforeItsFirstLayoutTheWidthComesFromTheTranslationWindow)
{
    struct Case {
        const char *name;
        std::function<int()> windowWidth;
        int measuringWidth;
    };
    // A width of 0 counts as no window. The window's width less 40 is used, 400 - 40 = 360, and
    // the fallback of 264 matches a window of 304.
    const QList<Case> cases = {
        { "no window", nullptr, 264 },
        { "a window of width 0", [] { return 0; }, 264 },
        { "a window of width 400", [] { return 400; }, 360 },
    };
    for (const Case &testCase : cases) {
        view->translationWindowWidth = testCase.windowWidth;
        EXPECT_EQ(view->measuringWidth(), testCase.measuringWidth) << testCase.name;
    }
    // The callback from the last case still returns 400, but once laid out the view must use its
    // own text width: 280 - 32 = 248 rather than 360.
    showWindow();
    EXPECT_EQ(view->textView()->width(), 304 - 24);
    EXPECT_EQ(view->measuringWidth(), 304 - 24 - 32);
}

TEST_F(NormalResultViewTest, TheTextIsReadOnlyAndTheCopyButtonCallsBack)
{
    showWindow();
    view->refreshWithStrings({ "hello" });
    EXPECT_TRUE(view->textView()->isReadOnly());
    EXPECT_TRUE(view->textView()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // With one short line the view is 120 high, which puts the button's top at 120 - 6 - 26 = 88.
    EXPECT_EQ(view->textCopyButton()->geometry(), QRect(12, view->height() - 6 - 26, 26, 26));
    EXPECT_EQ(view->textCopyButton()->toolTip(), QStringLiteral("复制"));

    // The first click comes before a callback is set and must simply do nothing.
    QTest::mouseClick(view->textCopyButton(), Qt::LeftButton);
    QList<NormalResultView *> copied;
    view->copyActionBlock = [&](NormalResultView *copiedView) { copied << copiedView; };
    QTest::mouseClick(view->textCopyButton(), Qt::LeftButton);
    EXPECT_EQ(copied, QList<NormalResultView *>({ view }));
}

TEST_F(NormalResultViewTest, AnAppearanceSwitchRecoloursTheViewAndItsText)
{
    showWindow();
    for (const bool toDark : { true, false }) {
        appearance.switchTo(toDark);
        const QColor background = toDark ? QColor(0x33, 0x34, 0x35) : QColor(0xEE, 0xEE, 0xEE);
        EXPECT_EQ(view->look().background, background);
        EXPECT_EQ(view->look().border, background);
        EXPECT_EQ(view->textView()->palette().color(QPalette::Base), background);
        EXPECT_EQ(view->textView()->palette().color(QPalette::Text), toDark ? QColor(Qt::white) : QColor(Qt::black));
        // This pixel lies in the strip under the text and below the button, which ends 6 pixels
        // above the bottom, so it shows the view's own background.
        EXPECT_EQ(view->grab().toImage().pixelColor(20, view->height() - 2), background);
    }
}

} // namespace
