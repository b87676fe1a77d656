#pragma once

#include "translate/window/BoxLook.h"

#include <QStringList>
#include <QTextBlockFormat>
#include <QWidget>

#include <functional>

class ImageButton;
class QTextDocument;
class TextView;

// A plain translation: its lines in a read-only, scrolling text view whose height follows
// the text between 84 and 500, over a strip of 36 with a copy button. The view's height is
// the text view's plus the strip.
class NormalResultView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinimumTextHeight = 84;
    static constexpr int MaximumTextHeight = 500;

    explicit NormalResultView(QWidget *parent = nullptr);

    TextView *textView() const { return m_textView; }
    ImageButton *textCopyButton() const { return m_textCopyButton; }
    const BoxLook &look() const { return m_look; }
    // The text view's height, set by each refresh.
    int scrollViewHeight() const { return m_scrollViewHeight; }

    // Stored only: no control of the view calls it.
    std::function<void()> audioActionBlock;
    std::function<void(NormalResultView *view)> copyActionBlock;
    // The width of the translation window, measured from before this view is first laid
    // out; the window's owner sets it. None or 0 counts as 304.
    std::function<int()> translationWindowWidth;

    // Shows the lines, one under another, and sets the height for them.
    void refreshWithStrings(const QStringList &strings);
    // The width the text is measured at: the laid-out text view's, less four times its
    // horizontal inset; before the first layout, the translation window's less its margins.
    int measuringWidth() const;
    // The height of the text, with its fonts and paragraph formats, laid out at that width
    // in a copy of its own.
    static qreal heightForString(const QTextDocument &text, qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup();
    void applyColours(const QColor &background, const QColor &text);
    void setScrollViewHeight(int height);

    TextView *m_textView = nullptr;
    ImageButton *m_textCopyButton = nullptr;
    BoxLook m_look;
    QTextBlockFormat m_paragraph;
    int m_scrollViewHeight = MinimumTextHeight;
};
