/*
 * Fits a read-only text view to its text and keeps a strip under it for the copy button. Each
 * refresh replaces the text, puts the paragraph format back, measures a clone of the document and
 * clamps the outcome before fixing the heights of the text view and of the whole. A resize then
 * only spreads the text view over the new width, without measuring again.
 */
#include "translate/window/NormalResultView.h"

#include "base/util/TextConversions.h"
#include "translate/window/ImageButtons.h"
#include "translate/window/TextStrip.h"
#include "ui/appearance/ExcuteLight.h"
#include "ui/kit/ImageButton.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewBuilders.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

constexpr int BorderWidth = 1;
// A text view at most this wide has not been laid out yet.
constexpr int UnlaidWidth = 10;
constexpr int DefaultWindowWidth = 304;
// The window's margins around the result view.
constexpr int WindowMargins = 24;
// Room under the text beyond its vertical insets.
constexpr int ExtraHeight = 10;
// The blank a line keeps at each side inside its container, as the text system of the
// platform the look comes from leaves it.
constexpr qreal LineFragmentPadding = 5;

} // namespace

NormalResultView::NormalResultView(QWidget *parent)
    : QWidget(parent)
{
    setup();
}

void NormalResultView::setup()
{
    m_look.borderWidth = BorderWidth;

    m_textView = jx_make<TextView>(this, [](TextView *view) {
        TextStrip::styleScrolling(*view);
        view->setReadOnly(true);
        view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    });
    // Kept as it stands after styling, so that each refresh can give it to every paragraph of the
    // new text.
    m_paragraph = m_textView->document()->firstBlock().blockFormat();
    // The callback is looked up at the click, so it may be set after construction; the guarded
    // pointer covers a view already gone.
    const QPointer<NormalResultView> box(this);
    m_textCopyButton = makeImageButton(this, QStringLiteral("copy"), QStringLiteral("复制"), [box] {
        if (box && box->copyActionBlock)
            box->copyActionBlock(box);
    });
    setScrollViewHeight(MinimumTextHeight);
    // No width until a container lays the view out, as measuringWidth expects.
    resize(0, height());
    m_textView->setGeometry(0, 0, 0, MinimumTextHeight);

    excuteLight<NormalResultView>(
        this, [](NormalResultView *view) { view->applyColours(hexColour("#EEEEEE"), Qt::black); },
        [](NormalResultView *view) { view->applyColours(hexColour("#333435"), Qt::white); });
}

void NormalResultView::applyColours(const QColor &background, const QColor &text)
{
    m_look.background = background;
    m_look.border = background;
    TextStrip::setColours(*m_textView, background, text);
    update();
}

void NormalResultView::refreshWithStrings(const QStringList &strings)
{
    m_textView->setPlainText(jx_stringByCombineComponents(strings, QStringLiteral("\n")).value_or(QString()));
    // Selecting the whole document makes the format reach each line's block, not just the first.
    QTextCursor whole(m_textView->document());
    whole.select(QTextCursor::Document);
    whole.setBlockFormat(m_paragraph);

    const QSize inset = m_textView->textContainerInset();
    const qreal textHeight = heightForString(*m_textView->document(), measuringWidth());
    // With a vertical inset of 10, a text 120.4 high gives 121 + 20 + 10 = 151, while one 20 high
    // gives 50 and is raised to 84. Rounding up keeps the last line from losing a fraction of a
    // pixel.
    const int height = int(std::ceil(textHeight)) + 2 * inset.height() + ExtraHeight;
    setScrollViewHeight(std::clamp(height, MinimumTextHeight, MaximumTextHeight));
}

// With a horizontal inset of 8, a text view 280 wide measures at 280 - 32 = 248. One not laid out
// yet, with no window width given, measures at 304 - 24 - 16 = 264.
int NormalResultView::measuringWidth() const
{
    const int horizontalInset = m_textView->textContainerInset().width();
    if (m_textView->width() > UnlaidWidth)
        return m_textView->width() - 4 * horizontalInset;
    int windowWidth = translationWindowWidth ? translationWindowWidth() : 0;
    if (windowWidth <= 0)
        windowWidth = DefaultWindowWidth;
    return windowWidth - WindowMargins - 2 * horizontalInset;
}

qreal NormalResultView::heightForString(const QTextDocument &text, qreal width)
{
    // The margin and width are set on a clone, so measuring leaves the displayed document alone.
    std::unique_ptr<QTextDocument> layout(text.clone());
    layout->setDocumentMargin(0);
    // A width of 264 leaves 254 for the lines; the lower bound keeps a very narrow view from
    // passing a negative width.
    layout->setTextWidth(std::max<qreal>(0, width - 2 * LineFragmentPadding));
    return layout->documentLayout()->documentSize().height();
}

void NormalResultView::setScrollViewHeight(int height)
{
    // Stored first, because fixing the heights can bring on a resizeEvent, which reads it. A text
    // height of 84 makes the whole view 120 high.
    m_scrollViewHeight = height;
    m_textView->setFixedHeight(height);
    setFixedHeight(height + TextStrip::StripHeight);
}

void NormalResultView::paintEvent(QPaintEvent *)
{
    m_look.paint(*this);
}

void NormalResultView::resizeEvent(QResizeEvent *)
{
    m_textView->setGeometry(0, 0, width(), m_scrollViewHeight);
    m_textCopyButton->setGeometry(TextStrip::copyButtonFrame(*this));
}
