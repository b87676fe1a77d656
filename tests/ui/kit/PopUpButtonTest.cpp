/*
 * Presses the popup button and triggers its menu entries in code, then checks the label, the
 * reported choices and whether a menu object exists. The menu is made on a press and dropped after
 * a choice, while closing it without a choice keeps it; what new titles do depends on that
 * difference. The fixture records the button's reports in order.
 */
#include "ui/kit/PopUpButton.h"
#include "tests/ui/kit/FakeDesktopAppearance.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace
{

struct Choice {
    qint64 index;
    QString title;
    bool operator==(const Choice &) const = default;
};

class PopUpButtonScene : public ::testing::Test
{
protected:
    PopUpButtonScene()
    {
        m_button.resize(200, 30);
        m_button.menuItemSeletedBlock = [this](qint64 index, const QString &title) {
            m_choices.push_back({ index, title });
        };
    }

    QString label() const { return m_button.textField()->text(); }

    QStringList menuTitles() const
    {
        QStringList titles;
        // Needs an existing menu, so the tests assert customMenu first.
        for (const QAction *item : m_button.customMenu()->actions())
            titles << item->text();
        return titles;
    }

    // Declared before the button so that the shared appearance is registered before the button is
    // constructed and outlives it.
    FakeDesktopAppearance m_appearance;
    PopUpButton m_button;
    std::vector<Choice> m_choices;
};

TEST_F(PopUpButtonScene, APressWithoutTitlesShowsNoMenu)
{
    m_button.click();
    EXPECT_EQ(m_button.customMenu(), nullptr);
    EXPECT_EQ(label(), QString());
}

TEST_F(PopUpButtonScene, ChoosingATitleShowsItReportsItAndDropsTheMenu)
{
    m_button.updateMenuWithTitleArray({ "A", "B", "C" });
    m_button.click();
    ASSERT_NE(m_button.customMenu(), nullptr);
    EXPECT_TRUE(m_button.customMenu()->isVisible());
    EXPECT_EQ(menuTitles(), (QStringList { "A", "B", "C" }));

    m_button.customMenu()->actions().at(1)->trigger();
    EXPECT_EQ(label(), QStringLiteral("B"));
    EXPECT_EQ(m_choices, (std::vector<Choice> { { 1, "B" } }));
    EXPECT_EQ(m_button.customMenu(), nullptr);
}

TEST_F(PopUpButtonScene, AnIndexOutsideTheTitlesChangesNothingAndNoIndexIsReported)
{
    m_button.updateMenuWithTitleArray({ "A", "B", "C" });
    m_button.updateWithIndex(1);
    // The nearest values on both sides of the valid range, 0 to 2 for three titles.
    for (const qint64 index : { -1, 3 }) {
        m_button.updateWithIndex(index);
        EXPECT_EQ(label(), QStringLiteral("B")) << index;
    }
    m_button.updateWithIndex(0);
    EXPECT_EQ(label(), QStringLiteral("A"));
    // Selections made in code change the label without a report.
    EXPECT_TRUE(m_choices.empty());
}

TEST_F(PopUpButtonScene, NewTitlesRebuildADismissedMenuButOnlyWaitForTheNextPressAfterAChoice)
{
    m_button.updateMenuWithTitleArray({ "A", "B" });
    m_button.click();
    ASSERT_NE(m_button.customMenu(), nullptr);
    // A dismissed menu still exists, so new titles show up in a menu at once; after the choice
    // below there is none, and new titles wait for the next click.
    m_button.customMenu()->close();
    m_button.updateMenuWithTitleArray({ "X", "Y", "Z" });
    ASSERT_NE(m_button.customMenu(), nullptr);
    EXPECT_EQ(menuTitles(), (QStringList { "X", "Y", "Z" }));

    m_button.customMenu()->actions().at(2)->trigger();
    // Qt reads a single & in an action's text as a mnemonic mark, so this title shows that label
    // and report keep the original text.
    m_button.updateMenuWithTitleArray({ "P & Q" });
    EXPECT_EQ(m_button.customMenu(), nullptr);
    m_button.click();
    ASSERT_NE(m_button.customMenu(), nullptr);
    m_button.customMenu()->actions().at(0)->trigger();
    EXPECT_EQ(m_choices, (std::vector<Choice> { { 2, "Z" }, { 0, "P & Q" } }));
    EXPECT_EQ(label(), QStringLiteral("P & Q"));
}

TEST_F(PopUpButtonScene, BorderAndLabelFollowTheAppearance)
{
    EXPECT_EQ(m_button.borderColor(), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(m_button.textField()->palette().color(QPalette::WindowText), QColor(0x33, 0x33, 0x33));
    EXPECT_FALSE(m_button.imageView()->pixmap().isNull());
    m_appearance.switchTo(true);
    EXPECT_EQ(m_button.borderColor(), QColor(0x46, 0x47, 0x48));
    EXPECT_EQ(m_button.textField()->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Opaque 46 47 48 in the #AARRGGBB form, the same colour as borderColor.
    EXPECT_TRUE(m_button.styleSheet().contains(QStringLiteral("#ff464748"))) << qPrintable(m_button.styleSheet());
}

} // namespace
