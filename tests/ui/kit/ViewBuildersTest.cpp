/*
 * Exercises the helpers that build and adjust views: jx_make creates an object and lets a closure
 * configure it, jx_put does the same to an existing one, getTextView searches a scroll area, and
 * jx_isOn and setJx_isOn treat a button's state as a bool. What the tests watch besides the values
 * is identity and ownership: who holds the result, and whether it is the same object that went in.
 */
#include "ui/kit/ViewBuilders.h"
#include "tests/ui/kit/FakeDesktopAppearance.h"
#include "ui/kit/ButtonState.h"
#include "ui/kit/ImageButton.h"
#include "ui/kit/PopUpButton.h"
#include "ui/kit/ScrollViewText.h"
#include "ui/kit/TextView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTextBlockFormat>

#include <gtest/gtest.h>

namespace
{

TEST(ViewBuilders, MakeBuildsTheAskedClassAndConfiguresIt)
{
    const QTextBlockFormat paragraph
        = jx_make<QTextBlockFormat>([](QTextBlockFormat &format) { format.setBottomMargin(5); });
    EXPECT_EQ(paragraph.bottomMargin(), 5);

    FakeDesktopAppearance appearance;
    QWidget parent;
    // With a parent the result is a raw pointer, since the parent deletes its children.
    PopUpButton *button = jx_make<PopUpButton>(&parent, [](PopUpButton *made) { made->setObjectName("chooser"); });
    EXPECT_EQ(button->parent(), &parent);
    EXPECT_EQ(button->objectName(), QStringLiteral("chooser"));
    // Made through its constructor: the set-up ran.
    EXPECT_NE(button->textField(), nullptr);

    // Without a parent nobody else would delete the widget, so it comes back in a unique_ptr.
    std::unique_ptr<ImageButton> image = jx_make<ImageButton>([](ImageButton *made) { made->setText("x"); });
    EXPECT_EQ(image->text(), QStringLiteral("x"));
    EXPECT_EQ(image->parent(), nullptr);
}

TEST(ViewBuilders, PutHandsBackTheVeryReceiver)
{
    QLabel label;
    // Comparing addresses rules out a copy, on which the closure's changes would miss the
    // receiver.
    EXPECT_EQ(jx_put(&label, [](QLabel *put) { put->setText("put"); }), &label);
    EXPECT_EQ(label.text(), QStringLiteral("put"));
    QFont font;
    EXPECT_EQ(&jx_put(font, [](QFont &put) { put.setPixelSize(9); }), &font);
    EXPECT_EQ(font.pixelSize(), 9);
}

TEST(ViewBuilders, GetTextViewFindsTheFirstTextViewOrGivesADetachedOne)
{
    FakeDesktopAppearance appearance;
    QScrollArea empty;
    empty.setWidget(new QLabel("no text view"));
    const FoundTextView none = getTextView(empty);
    ASSERT_NE(none.view, nullptr);
    // When the search finds nothing, view points at an object owned by detached, so it lives no
    // longer than the FoundTextView that holds it.
    EXPECT_EQ(none.view, none.detached.get());
    EXPECT_EQ(none.view->parent(), nullptr);
    EXPECT_FALSE(empty.isAncestorOf(none.view));

    QScrollArea two;
    // Both editors are children of the viewport, in order of creation, so the earlier one must
    // win.
    auto *first = new TextView(two.viewport());
    new QTextEdit(two.viewport());
    const FoundTextView found = getTextView(two);
    EXPECT_EQ(found.view, first);
    // A view that was found stays the property of its scroll area, so there is nothing to own
    // here.
    EXPECT_EQ(found.detached, nullptr);

    QScrollArea holding;
    QTextEdit *widget = new QTextEdit;
    holding.setWidget(widget);
    // A plain QTextEdit counts as well, not just the kit's TextView.
    EXPECT_EQ(getTextView(holding).view, widget);
}

TEST(ViewBuilders, OnlyAnOnButtonReadsOnAndSettingOffClearsAPartialState)
{
    QCheckBox box;
    box.setTristate(true);
    const struct {
        Qt::CheckState state;
        bool on;
    } cases[] = { { Qt::Checked, true }, { Qt::Unchecked, false }, { Qt::PartiallyChecked, false } };
    // QCheckBox::isChecked() is true for a partially checked box too, so the third case fails if
    // jx_isOn relies on it alone.
    for (const auto &c : cases) {
        box.setCheckState(c.state);
        EXPECT_EQ(jx_isOn(box), c.on) << c.state;
    }
    box.setCheckState(Qt::PartiallyChecked);
    setJx_isOn(box, false);
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    setJx_isOn(box, true);
    EXPECT_EQ(box.checkState(), Qt::Checked);

    ImageButton toggle;
    // Qt ignores setChecked() on a button that is not checkable, so this has to come before
    // switching it on.
    toggle.setCheckable(true);
    setJx_isOn(toggle, true);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_TRUE(jx_isOn(toggle));
}

} // namespace
