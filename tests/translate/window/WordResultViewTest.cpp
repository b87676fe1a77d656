/*
 * Lays out dictionary results in the word view and checks where the elements stand, which of them
 * appear and what their buttons call. A test hands over a result, finds the created elements by
 * kind and text, and measures them against one another, since the heights and widths of labels
 * depend on the font. The fixed numbers are margins and gaps: 12 at the edges, 10 between
 * sections, and smaller ones within a row. Later tests refresh the view repeatedly, once from
 * inside a button's own callback, and switch the appearance. The view has to be shown before
 * anything is measured.
 */
#include "translate/window/WordResultView.h"
#include "tests/ui/kit/FakeDesktopAppearance.h"
#include "translate/window/LinkButton.h"
#include "ui/kit/ImageButton.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

constexpr int ViewWidth = 280;

// Labels and buttons share no common way to ask for their text, so each is tried in turn. Any
// other widget gives an empty string.
QString textOf(const QWidget *element)
{
    if (const auto *label = qobject_cast<const QLabel *>(element))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(element))
        return button->text();
    return {};
}

// The view at the width of the translation window's result area.
class WordResultViewTest : public ::testing::Test
{
protected:
    // Waits for the window to be exposed, so that layout and mouse clicks act on a view that is
    // really on screen.
    void SetUp() override
    {
        view.resize(ViewWidth, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The word result is set even when it is empty, so show({}) tests a word without content and
    // not a missing one.
    void show(const TranslateWordResult &word, const QStringList &lines = {})
    {
        TranslateResult result;
        result.wordResult = word;
        result.normalResults = lines;
        view.refreshWithResult(result);
    }

    // The elements of a kind, in the order placed.
    QList<QWidget *> all(const QString &kind) const
    {
        // The kind is the element's object name. The order of the view's own list is kept, so
        // index 0 is the element placed first.
        QList<QWidget *> found;
        for (QWidget *element : view.elements()) {
            if (element->objectName() == kind)
                found << element;
        }
        return found;
    }
    // Returns the first match in placement order, so texts of one kind should differ within a
    // test. It does not return null: a missing element is reported as a failure and the view
    // itself stands in for it.
    QWidget *element(const QString &kind, const QString &text) const
    {
        for (QWidget *candidate : all(kind)) {
            if (textOf(candidate) == text)
                return candidate;
        }
        ADD_FAILURE() << "no " << kind.toStdString() << " showing " << text.toStdString();
        // Something to measure, so that the test goes on to report the rest.
        return const_cast<WordResultView *>(&view);
    }

    // Declared before the view, so it is in place when the view is built and is still there when
    // the view is destroyed.
    FakeDesktopAppearance appearance;
    WordResultView view;
};

// The first free row under the element. QRect::bottom() would be one less: an element at y = 12
// with height 20 gives 32 here and 31 there.
int bottomOf(const QWidget *element)
{
    return element->y() + element->height();
}

int rightOf(const QWidget *element)
{
    return element->x() + element->width();
}

// Whole-number division drops the half of an odd height: 21 at y = 0 gives 10. Two elements
// centred on each other can thus differ by one, which is why the tests allow a tolerance of 1.
int centreYOf(const QWidget *element)
{
    return element->y() + element->height() / 2;
}

TEST_F(WordResultViewTest, PhoneticsStandInRowsWithTheirPlayButtons)
{
    show({ .phonetics = { { "英", "hə'ləʊ", "https://a/uk.mp3" }, { "美", "", "https://a/us.mp3" } } });
    const QWidget *ukName = element(WordResultView::PhoneticName, "英");
    // The view adds the square brackets; the result holds the bare value.
    const QWidget *ukValue = element(WordResultView::PhoneticValue, "[hə'ləʊ]");
    const QWidget *usName = element(WordResultView::PhoneticName, "美");
    const QList<QWidget *> play = all(WordResultView::PlayButton);
    ASSERT_EQ(play.size(), 2);
    EXPECT_EQ(all(WordResultView::PhoneticValue).size(), 1) << "no value label for an empty value";

    EXPECT_EQ(ukName->pos(), QPoint(12, 12));
    EXPECT_EQ(ukValue->x(), rightOf(ukName) + 8);
    EXPECT_NEAR(centreYOf(ukValue), centreYOf(ukName), 1);
    // Along the row the gaps are 8 from name to value and 6 to the play button, which is centred
    // on the text beside it.
    EXPECT_EQ(play[0]->x(), rightOf(ukValue) + 6);
    EXPECT_EQ(play[0]->size(), QSize(26, 26));
    EXPECT_NEAR(centreYOf(play[0]), centreYOf(ukValue), 1);
    // The second row starts on the first row's play button; without a value its button
    // follows the name.
    EXPECT_EQ(usName->pos(), QPoint(12, bottomOf(play[0])));
    EXPECT_EQ(play[1]->x(), rightOf(usName) + 6);
    EXPECT_EQ(static_cast<ImageButton *>(play[1])->toolTip(), QStringLiteral("播放音频"));
}

TEST_F(WordResultViewTest, EachSectionStartsTenUnderTheLastAndItsRowsFollowWithoutGap)
{
    // Fills three sections at once, so that both the gap between sections and the joining of rows
    // inside them can be seen. The third part has no name, and the second exchange has two words.
    show({ .phonetics = { { "英", "x", "u" } },
        .parts = { { "n.", { "问候", "招呼" } }, { "v.", { "打招呼" } }, { "", { "无词性" } } },
        .exchanges = { { "复数", { "hellos" } }, { "过去式", { "helloed", "hallooed" } } } });
    const QWidget *play = all(WordResultView::PlayButton).value(0);
    const QWidget *noun = element(WordResultView::PartLabel, "n.");
    // The meanings of one part share a single label, joined by "; ". Likewise an exchange name is
    // shown with ": " after it.
    const QWidget *nounMeans = element(WordResultView::MeansLabel, "问候; 招呼");
    const QWidget *verb = element(WordResultView::PartLabel, "v.");
    const QWidget *verbMeans = element(WordResultView::MeansLabel, "打招呼");
    const QWidget *bareMeans = element(WordResultView::MeansLabel, "无词性");
    const QWidget *plural = element(WordResultView::ExchangeName, "复数: ");
    const QWidget *past = element(WordResultView::ExchangeName, "过去式: ");
    const QList<QWidget *> forms = all(WordResultView::WordButton);
    ASSERT_EQ(forms.size(), 3);

    // The section is measured from the play button, the lowest element of the phonetic row.
    EXPECT_EQ(noun->pos(), QPoint(12, bottomOf(play) + 10));
    EXPECT_EQ(nounMeans->pos(), QPoint(rightOf(noun) + 8, noun->y()));
    // The label reaches 280 - 12 = 268 however short its text is, so longer meanings wrap there
    // and the row grows in height.
    EXPECT_EQ(rightOf(nounMeans), ViewWidth - 12) << "wraps at the right limit";
    EXPECT_EQ(verb->y(), bottomOf(nounMeans));
    // With no part name in front, the meanings start at 14 and not at the margin of 12 used for
    // names.
    EXPECT_EQ(bareMeans->pos(), QPoint(14, bottomOf(verbMeans)));
    EXPECT_EQ(plural->pos(), QPoint(12, bottomOf(bareMeans) + 10));
    EXPECT_EQ(forms[0]->x(), rightOf(plural));
    EXPECT_NEAR(centreYOf(forms[0]), centreYOf(plural), 1);
    // The next exchange starts under the word button of the row before, which decides where that
    // row ends.
    EXPECT_EQ(past->pos(), QPoint(12, bottomOf(forms[0])));
    EXPECT_EQ(forms[1]->x(), rightOf(past));
    // The first word touches its name, whose text already ends in a space; only the words after it
    // are set 5 apart.
    EXPECT_EQ(forms[2]->x(), rightOf(forms[1]) + 5);
    EXPECT_NEAR(centreYOf(forms[2]), centreYOf(past), 1);
    EXPECT_EQ(static_cast<LinkButton *>(forms[2])->colour(), QColor(0x00, 0x7A, 0xFF));
}

TEST_F(WordResultViewTest, AnExchangeWithoutWordsIsTheAnchorOfWhatFollows)
{
    // Without words there is no button for the next row to stand under, so the name itself has to
    // serve.
    show({ .exchanges = { { "复数", {} }, { "过去式", { "went" } } }, .simpleWords = { { "hi", "int.", { "嗨" } } } });
    const QWidget *plural = element(WordResultView::ExchangeName, "复数: ");
    const QWidget *past = element(WordResultView::ExchangeName, "过去式: ");
    EXPECT_EQ(plural->pos(), QPoint(12, 12));
    EXPECT_EQ(past->y(), bottomOf(plural)) << "under the name, not over it";

    // The same exchange as the last of its section: the related words must then start 10 under its
    // name.
    show({ .exchanges = { { "复数", {} } }, .simpleWords = { { "hi", "int.", { "嗨" } } } });
    const QWidget *alone = element(WordResultView::ExchangeName, "复数: ");
    EXPECT_EQ(element(WordResultView::PartLabel, "int.")->y(), bottomOf(alone) + 10);
}

TEST_F(WordResultViewTest, RelatedWordsShowAPartOnlyWhereItChanges)
{
    // The parts run int., int., empty, int., v. A label comes with "hi" and again with "greet";
    // "hey" repeats the part, and "howdy" has none to show.
    show({ .simpleWords = { { "hi", "int.", { "嗨" } }, { "hey", "int.", { "嘿" } }, { "howdy", "", { "你好" } },
               { "yo", "int.", { "哟" } }, { "greet", "v.", { "问候", "致意" } } } });
    EXPECT_EQ(all(WordResultView::PartLabel).size(), 2) << "int. once, v. once";
    const QWidget *interjection = element(WordResultView::PartLabel, "int.");
    const QWidget *hi = element(WordResultView::WordButton, "hi");
    const QWidget *hiMeans = element(WordResultView::MeansLabel, "嗨");
    const QWidget *hey = element(WordResultView::WordButton, "hey");
    const QWidget *howdy = element(WordResultView::WordButton, "howdy");
    const QWidget *howdyMeans = element(WordResultView::MeansLabel, "你好");
    const QWidget *yo = element(WordResultView::WordButton, "yo");
    const QWidget *yoMeans = element(WordResultView::MeansLabel, "哟");
    const QWidget *verb = element(WordResultView::PartLabel, "v.");
    const QWidget *greet = element(WordResultView::WordButton, "greet");

    EXPECT_EQ(interjection->pos(), QPoint(12, 12));
    // A word stands 5 under a label of its own part, and 2 under the meanings of the previous word
    // when no label comes between. A new label is set 10 below what precedes it.
    EXPECT_EQ(hi->pos(), QPoint(12, bottomOf(interjection) + 5));
    EXPECT_EQ(hiMeans->pos(), QPoint(rightOf(hi) + 8, hi->y()));
    EXPECT_EQ(hey->pos(), QPoint(12, bottomOf(hiMeans) + 2));
    // An empty part keeps the part shown before: "yo" gets no label of its own.
    EXPECT_EQ(howdy->y(), bottomOf(element(WordResultView::MeansLabel, "嘿")) + 2);
    EXPECT_EQ(yo->y(), bottomOf(howdyMeans) + 2);
    EXPECT_EQ(verb->y(), bottomOf(yoMeans) + 10);
    EXPECT_EQ(greet->y(), bottomOf(verb) + 5);
    EXPECT_EQ(textOf(element(WordResultView::MeansLabel, "问候; 致意")), QStringLiteral("问候; 致意"));
}

TEST_F(WordResultViewTest, PlainLinesComeLastAndOnlyWhenThereAreAny)
{
    show({ .parts = { { "n.", { "问候" } } } });
    EXPECT_TRUE(all(WordResultView::PlainLines).isEmpty());
    const QWidget *means = element(WordResultView::MeansLabel, "问候");
    // The height ends 12 below the last element, the same margin as at the top, so it follows
    // whichever section comes last.
    EXPECT_EQ(view.heightForWidth(ViewWidth), bottomOf(means) + 12);

    show({ .parts = { { "n.", { "问候" } } } }, { "你好", "喂" });
    // Several lines become one label joined by line breaks, so there is a single element to find
    // and measure.
    const QWidget *lines = element(WordResultView::PlainLines, "你好\n喂");
    EXPECT_EQ(lines->pos(), QPoint(14, bottomOf(element(WordResultView::MeansLabel, "问候")) + 10));
    EXPECT_EQ(rightOf(lines), ViewWidth - 12);
    EXPECT_EQ(view.heightForWidth(ViewWidth), bottomOf(lines) + 12);

    show({}, { "只有译文" });
    // With no section above, the lines start at the top margin of 12 and not 10 under something.
    EXPECT_EQ(element(WordResultView::PlainLines, "只有译文")->pos(), QPoint(14, 12));
    show({});
    EXPECT_TRUE(view.elements().isEmpty());
    // Nothing but the two margins: 12 + 12 = 24.
    EXPECT_EQ(view.heightForWidth(ViewWidth), 24);
}

TEST_F(WordResultViewTest, ASecondRefreshLeavesOnlyItsOwnElements)
{
    show({ .phonetics = { { "英", "x", "u" } }, .parts = { { "n.", { "一" } } } }, { "first" });
    // Needs three elements: the label "int.", the button "hi" and its meaning.
    show({ .simpleWords = { { "hi", "int.", { "嗨" } } } });
    // Asks Qt for the real children and not the view's own list, so a forgotten element would
    // show. No events run after the refresh, so old elements that merely wait for deletion would
    // be counted too, unless they had been taken out of the view.
    const QList<QWidget *> children = view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.size(), 3);
    for (QWidget *child : children)
        EXPECT_TRUE(view.elements().contains(child)) << child->objectName().toStdString();
    EXPECT_EQ(view.result()->wordResult->simpleWords.size(), 1);
}

TEST_F(WordResultViewTest, ButtonsCallBackWithTheirWordOrAddress)
{
    show({ .phonetics = { { "英", "x", "https://a/uk.mp3" } },
        .exchanges = { { "复数", { "hellos" } } },
        .simpleWords = { { "hi", "int.", { "嗨" } } } });
    // Without callbacks a click does nothing.
    QTest::mouseClick(all(WordResultView::PlayButton).value(0), Qt::LeftButton);
    // The callbacks are still unset here, so the view has to check for one before it calls.
    QTest::mouseClick(element(WordResultView::WordButton, "hellos"), Qt::LeftButton);

    QStringList calls;
    view.playAudioBlock = [&](WordResultView *from, const QString &url) {
        // The comparison is printed as 1 when the callback was handed this very view, which is the
        // number that ends each expected entry.
        calls << QStringLiteral("play %1 %2").arg(url).arg(from == &view);
    };
    view.selectWordBlock = [&](WordResultView *from, const QString &word) {
        calls << QStringLiteral("word %1 %2").arg(word).arg(from == &view);
    };
    QTest::mouseClick(all(WordResultView::PlayButton).value(0), Qt::LeftButton);
    QTest::mouseClick(element(WordResultView::WordButton, "hellos"), Qt::LeftButton);
    QTest::mouseClick(element(WordResultView::WordButton, "hi"), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList({ "play https://a/uk.mp3 1", "word hellos 1", "word hi 1" }));
}

TEST_F(WordResultViewTest, AWordLookedUpFromItsButtonMayRefreshTheView)
{
    show({ .simpleWords = { { "hi", "int.", { "嗨" } } } });
    // The callback replaces the elements while the clicked button is still handling its click.
    // That button must outlive the handler, so the view cannot delete it on the spot during a
    // refresh.
    view.selectWordBlock = [&](WordResultView *, const QString &word) {
        show({ .parts = { { "int.", { word + QStringLiteral("!") } } } });
    };
    QTest::mouseClick(element(WordResultView::WordButton, "hi"), Qt::LeftButton);
    // Carries out the deletions put off until later, which would otherwise wait for an event loop
    // that this test does not run. Any use of the old button after its deletion would then show up
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(textOf(all(WordResultView::MeansLabel).value(0)), QStringLiteral("hi!"));
}

TEST_F(WordResultViewTest, AnAppearanceSwitchRecoloursTheBackgroundAndTheText)
{
    show({ .parts = { { "n.", { "问候" } } } });
    const auto colourOf = [](const QWidget *element) { return element->palette().color(QPalette::WindowText); };
    // Dark first and light second, so the way back is tested as well. The elements are looked up
    // again on each pass, because a switch might have replaced them.
    for (const bool toDark : { true, false }) {
        appearance.switchTo(toDark);
        EXPECT_EQ(view.look().background, toDark ? QColor(0x33, 0x34, 0x35) : QColor(0xEE, 0xEE, 0xEE));
        EXPECT_EQ(colourOf(element(WordResultView::MeansLabel, "问候")),
            toDark ? QColor(Qt::white) : QColor(0x33, 0x33, 0x33));
        // The grey of the part label is expected in both appearances, unlike the text of the
        // meanings.
        EXPECT_EQ(colourOf(element(WordResultView::PartLabel, "n.")), QColor(0x99, 0x99, 0x99));
    }
}

} // namespace
