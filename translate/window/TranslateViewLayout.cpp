/*
 * Turns a view size into control rectangles by plain arithmetic, keeping no state. minimumSize
 * adds up the fixed sizes and gaps, and forSize subtracts that height from the real one to see how
 * far the query box may grow. The vertical stacking is written out in both, so a changed gap must
 * be changed in both or the spare height comes out wrong.
 */
#include "translate/window/TranslateViewLayout.h"

#include <algorithm>

namespace
{

constexpr int Margin = 12;
constexpr int PinInset = 6;
constexpr int PinSide = 32;
constexpr int FoldInset = 9;
constexpr int FoldSide = 26;
constexpr int LinkGap = 8;
constexpr int BelowPin = 2;
constexpr int TransformSide = 40;
constexpr int TransformGap = 20;

constexpr int top()
{
    return PinInset + PinSide + BelowPin;
}

int boxHeight(int height)
{
    return std::max(height, TranslateViewLayout::MinimumBoxHeight);
}

} // namespace

QSize TranslateViewLayout::minimumSize(bool folded, int queryMinimumHeight, int resultHeight)
{
    const int width
        = Margin + LanguageButtonWidth + TransformGap + TransformSide + TransformGap + LanguageButtonWidth + Margin;
    int height = top() + boxHeight(resultHeight) + Margin;
    if (!folded)
        height += boxHeight(queryMinimumHeight) + Margin + LanguageButtonHeight + Margin;
    return QSize(width, height);
}

TranslateViewLayout TranslateViewLayout::forSize(
    const QSize &size, bool folded, int queryMinimumHeight, int resultHeight)
{
    TranslateViewLayout layout;
    const int width = size.width();
    layout.pin = QRect(PinInset, PinInset, PinSide, PinSide);
    layout.fold = QRect(width - FoldInset - FoldSide, FoldInset, FoldSide, FoldSide);
    layout.link = QRect(layout.fold.x() - LinkGap - FoldSide, FoldInset, FoldSide, FoldSide);

    const int boxWidth = std::max(0, width - 2 * Margin);
    const int result = boxHeight(resultHeight);
    // At 304 by 441, unfolded with boxes of 120, spare is 441 - 341 = 100: the query box is 220
    // high, the language row starts at 272 and the result at 309, with 120 left for it.
    const int spare = size.height() - minimumSize(folded, queryMinimumHeight, resultHeight).height();
    const int query = boxHeight(queryMinimumHeight) + std::max(0, spare);
    layout.query = QRect(Margin, top(), boxWidth, query);
    const int languageTop = top() + query + Margin;
    layout.from = QRect(Margin, languageTop, LanguageButtonWidth, LanguageButtonHeight);
    // The 40 square starts at languageTop + 12 - 20, so it stands 8 above the 25 high row and
    // stays within the 12 margin.
    const int centre = languageTop + LanguageButtonHeight / 2;
    layout.transform = QRect(
        layout.from.x() + LanguageButtonWidth + TransformGap, centre - TransformSide / 2, TransformSide, TransformSide);
    layout.to = QRect(
        layout.transform.x() + TransformSide + TransformGap, languageTop, LanguageButtonWidth, LanguageButtonHeight);

    // Folded, the result starts at 40 like the query box, whose rectangle is still filled in and
    // overlaps it.
    const int resultTop = folded ? top() : languageTop + LanguageButtonHeight + Margin;
    layout.result = QRect(Margin, resultTop, boxWidth, std::max(result, size.height() - Margin - resultTop));
    return layout;
}
