#pragma once

#include <QRect>

// Where the translation view's controls go, from the view's size, the fold state, the
// query box's least height and the result area's own height. The query box takes what
// the view has beyond its least size, so a taller window keeps a taller query box.
struct TranslateViewLayout {
    static constexpr int MinimumBoxHeight = 120;
    static constexpr int LanguageButtonWidth = 100;
    static constexpr int LanguageButtonHeight = 25;

    QRect pin;
    QRect fold;
    QRect link;
    QRect query;
    QRect from;
    QRect transform;
    QRect to;
    QRect result;

    // The smallest size the controls allow: 304 wide; 341 high unfolded with boxes of 120.
    static QSize minimumSize(bool folded, int queryMinimumHeight, int resultHeight);
    static TranslateViewLayout forSize(const QSize &size, bool folded, int queryMinimumHeight, int resultHeight);
};
