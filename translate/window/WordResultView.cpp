/*
 * Builds a column of labels and buttons from a translation result and keeps it laid out as the
 * width changes. refreshWithResult drops the old elements, then runs the add methods in display
 * order; each one creates widgets and records a placement rule for them in m_placement. The
 * methods are tied together by m_anchor, the index of the element the next row hangs under, or -1
 * while nothing is placed. Since the last anchor is also the lowest row, heightForWidth reads the
 * content's height from it. Clicks go out through playAudioBlock and selectWordBlock.
 */
#include "translate/window/WordResultView.h"

#include "base/util/TextConversions.h"
#include "translate/window/ImageButtons.h"
#include "translate/window/LinkButton.h"
#include "ui/appearance/ExcuteLight.h"
#include "ui/kit/ImageButton.h"
#include "ui/kit/TextColour.h"
#include "ui/kit/ViewBuilders.h"

#include <QLabel>
#include <QPointer>

namespace
{

constexpr int FontPixels = 13;
constexpr int Margin = 12;
constexpr int WrappingLeft = 14;
constexpr int SectionGap = 10;
constexpr int LabelGap = 8;
constexpr int PlayGap = 6;
constexpr int WordGap = 5;
constexpr int RelatedWordGap = 2;

using Rule = AnchoredPlacement::Rule;
using Left = AnchoredPlacement::Left;
using Top = AnchoredPlacement::Top;

} // namespace

const QString WordResultView::PhoneticName = QStringLiteral("phoneticName");
const QString WordResultView::PhoneticValue = QStringLiteral("phoneticValue");
const QString WordResultView::PlayButton = QStringLiteral("playButton");
const QString WordResultView::PartLabel = QStringLiteral("partLabel");
const QString WordResultView::MeansLabel = QStringLiteral("meansLabel");
const QString WordResultView::ExchangeName = QStringLiteral("exchangeName");
const QString WordResultView::WordButton = QStringLiteral("wordButton");
const QString WordResultView::PlainLines = QStringLiteral("plainLines");

WordResultView::WordResultView(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Text wraps, so the height follows from the width; the policy tells the parent's layout so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The two callbacks only store the light or the dark background and ask for a repaint;
    // paintEvent does the drawing.
    excuteLight<WordResultView>(
        this,
        [](WordResultView *view) {
            view->m_look.background = hexColour("#EEEEEE");
            view->update();
        },
        [](WordResultView *view) {
            view->m_look.background = hexColour("#333435");
            view->update();
        });
}

// The order of the add calls is the order on screen, because each starts from the anchor the
// previous one left. A result without a word entry gets just its plain lines, which then start at
// the top.
void WordResultView::refreshWithResult(const TranslateResult &result)
{
    m_result = result;
    removeElements();
    if (result.wordResult) {
        addPhonetics(*result.wordResult);
        addParts(*result.wordResult);
        addExchanges(*result.wordResult);
        addSimpleWords(*result.wordResult);
    }
    addPlainLines(result.normalResults);
    // Elements are placed before they are shown, so none appears at a default position first.
    // Children created under a visible parent stay hidden until show is called.
    m_placement.place(width());
    for (QWidget *element : elements())
        element->show();
    // New content changes the size hints, and the parent's layout asks for them again only when
    // told.
    updateGeometry();
}

QList<QWidget *> WordResultView::elements() const
{
    QList<QWidget *> widgets;
    for (const AnchoredPlacement::Rule &rule : m_placement.rules())
        widgets.append(rule.widget);
    return widgets;
}

// Must run before anything is added. The rules hold the widget pointers, so they are cleared after
// the loop, and the anchor is reset with them because its index would point into an empty list.
void WordResultView::removeElements()
{
    // A button may be refreshing the view from its own click: it goes once that is over.
    for (QWidget *element : elements()) {
        element->hide();
        // Without a parent the widget is no longer found among the view's children, and
        // deleteLater alone frees it.
        element->setParent(nullptr);
        element->deleteLater();
    }
    m_placement.clear();
    m_anchor = -1;
}

// The kind serves as object name and also picks the colour: part labels keep one grey in both
// appearances, the others switch between dark and white text.
QLabel *WordResultView::makeLabel(const QString &text, const QString &kind, bool wrapping)
{
    return jx_make<QLabel>(this, [&](QLabel *label) {
        label->setObjectName(kind);
        // Dictionary text is shown as it stands, so a tag or an ampersand in it is not read as
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(wrapping);
        // Wrapping labels, as the platform's, let the reader select their text.
        if (wrapping)
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font = label->font();
        font.setPixelSize(FontPixels);
        label->setFont(font);
        if (kind == PartLabel)
            setTextColour(label, hexColour("#999999"));
        else
            excuteLight<QLabel>(
                label, [](QLabel *made) { setTextColour(made, hexColour("#333333")); },
                [](QLabel *made) { setTextColour(made, Qt::white); });
    });
}

// The handler is looked up at the click, so selectWordBlock may be set or replaced after the
// refresh. The word is captured by value and does not depend on the stored result, which the
// handler may replace by refreshing the view.
QWidget *WordResultView::makeWordButton(const QString &word)
{
    auto *button = new LinkButton(word, FontPixels, hexColour("#007AFF"), this);
    button->setObjectName(WordButton);
    const QPointer<WordResultView> view(this);
    connect(button, &LinkButton::clicked, this, [view, word] {
        if (view && view->selectWordBlock)
            view->selectWordBlock(view, word);
    });
    return button;
}

// Works like makeWordButton, with the address captured by value and playAudioBlock looked up at
// the click.
QWidget *WordResultView::makePlayButton(const QString &speakURL)
{
    const QPointer<WordResultView> view(this);
    ImageButton *button = makeImageButton(this, QStringLiteral("audio"), QStringLiteral("播放音频"), [view, speakURL] {
        if (view && view->playAudioBlock)
            view->playAudioBlock(view, speakURL);
    });
    button->setObjectName(PlayButton);
    return button;
}

// Only builds the rule: the caller adds it to m_placement and moves m_anchor. With an anchor,
// index 0 leaves a gap of 10 to the section above and later rows leave 0; without one, the row
// starts at 12.
Rule WordResultView::firstRowRule(QWidget *widget, int left, qsizetype index) const
{
    Rule rule { .widget = widget, .leftOffset = left };
    if (m_anchor < 0) {
        rule.topOffset = Margin;
        return rule;
    }
    rule.top = Top::BelowElement;
    rule.topReference = m_anchor;
    rule.topOffset = index == 0 ? SectionGap : 0;
    return rule;
}

// Each row is name, bracketed value and play button. Rows after the first hang under the previous
// row's button.
void WordResultView::addPhonetics(const TranslateWordResult &word)
{
    for (qsizetype index = 0; index < word.phonetics.size(); ++index) {
        const TranslatePhonetic &phonetic = word.phonetics.at(index);
        Rule nameRule { .widget = makeLabel(phonetic.name, PhoneticName, false), .leftOffset = Margin };
        if (index == 0 || m_anchor < 0) {
            nameRule.topOffset = Margin;
        } else {
            nameRule.top = Top::BelowElement;
            nameRule.topReference = m_anchor;
        }
        // Holds the element the play button follows: the value when there is one, otherwise the
        // name, so an empty value leaves no gap or empty brackets.
        qsizetype beside = m_placement.add(nameRule);
        if (!phonetic.value.isEmpty()) {
            beside = m_placement.add(
                { .widget = makeLabel(QStringLiteral("[%1]").arg(phonetic.value), PhoneticValue, false),
                    .left = Left::AfterElement,
                    .leftOffset = LabelGap,
                    .leftReference = beside,
                    .top = Top::CentredOnElement,
                    .topReference = beside });
        }
        m_anchor = m_placement.add({ .widget = makePlayButton(phonetic.speakURL),
            .left = Left::AfterElement,
            .leftOffset = PlayGap,
            .leftReference = beside,
            .top = Top::CentredOnElement,
            .topReference = beside });
    }
}

// Meanings are joined into one wrapping label, so "run" and "go" become "run; go". That label
// becomes the anchor rather than the part label beside it, because it may wrap to several lines
// and the next row must clear them all.
void WordResultView::addParts(const TranslateWordResult &word)
{
    for (qsizetype index = 0; index < word.parts.size(); ++index) {
        const TranslatePart &part = word.parts.at(index);
        QLabel *means = makeLabel(part.means.join(QStringLiteral("; ")), MeansLabel, true);
        // Without a part of speech the meanings start the row themselves, at 14 instead of 12, and
        // still wrap 12 short of the right edge.
        if (part.part.isEmpty()) {
            Rule rule = firstRowRule(means, WrappingLeft, index);
            rule.rightLimit = Margin;
            m_anchor = m_placement.add(rule);
            continue;
        }
        const qsizetype label = m_placement.add(firstRowRule(makeLabel(part.part, PartLabel, false), Margin, index));
        m_anchor = m_placement.add({ .widget = means,
            .left = Left::AfterElement,
            .leftOffset = LabelGap,
            .leftReference = label,
            .top = Top::TopOfElement,
            .topReference = label,
            .rightLimit = Margin });
    }
}

void WordResultView::addExchanges(const TranslateWordResult &word)
{
    for (qsizetype index = 0; index < word.exchanges.size(); ++index) {
        const TranslateExchange &exchange = word.exchanges.at(index);
        const qsizetype name = m_placement.add(
            firstRowRule(makeLabel(QStringLiteral("%1: ").arg(exchange.name), ExchangeName, false), Margin, index));
        // Without words the name is the anchor, so that the next element goes under it.
        m_anchor = name;
        for (const QString &form : exchange.words) {
            // The right side is evaluated before m_anchor changes, so each button follows the one
            // before it. The first has no gap, as the name already ends in a colon and a space.
            // All are centred on the name, which keeps the row level.
            m_anchor = m_placement.add({ .widget = makeWordButton(form),
                .left = Left::AfterElement,
                .leftOffset = m_anchor == name ? 0 : WordGap,
                .leftReference = m_anchor,
                .top = Top::CentredOnElement,
                .topReference = name });
        }
    }
}

// A part heading appears only when it differs from the last one shown. For the parts n., n.,
// empty, n., v. there are headings above the first and fifth words: an empty part shows none and
// leaves lastPartShown as it was.
void WordResultView::addSimpleWords(const TranslateWordResult &word)
{
    std::optional<QString> lastPartShown;
    for (const TranslateSimpleWord &simple : word.simpleWords) {
        std::optional<qsizetype> partLabel;
        if (!simple.part.isEmpty() && simple.part != lastPartShown) {
            Rule rule { .widget = makeLabel(simple.part, PartLabel, false), .leftOffset = Margin, .topOffset = Margin };
            if (m_anchor >= 0) {
                rule.top = Top::BelowElement;
                rule.topReference = m_anchor;
                rule.topOffset = SectionGap;
            }
            partLabel = m_placement.add(rule);
            lastPartShown = simple.part;
        }
        Rule button { .widget = makeWordButton(simple.word), .leftOffset = Margin, .topOffset = Margin };
        // A new heading takes precedence over the anchor, which still names the row above that
        // heading. The word goes 5 under its heading, or 2 under the previous meanings when there
        // is none; the very first row keeps the top margin of 12.
        if (partLabel) {
            button.top = Top::BelowElement;
            button.topReference = *partLabel;
            button.topOffset = WordGap;
        } else if (m_anchor >= 0) {
            button.top = Top::BelowElement;
            button.topReference = m_anchor;
            button.topOffset = RelatedWordGap;
        }
        const qsizetype wordButton = m_placement.add(button);
        // The meanings are the anchor, since their wrapped text can reach lower than the word
        // button.
        m_anchor = m_placement.add({ .widget = makeLabel(simple.means.join(QStringLiteral("; ")), MeansLabel, true),
            .left = Left::AfterElement,
            .leftOffset = LabelGap,
            .leftReference = wordButton,
            .top = Top::TopOfElement,
            .topReference = wordButton,
            .rightLimit = Margin });
    }
}

// All lines share one label, so a selection can run across them. It hangs 10 under the word entry,
// or starts at 12 when there is none.
void WordResultView::addPlainLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    Rule rule { .widget
        = makeLabel(jx_stringByCombineComponents(lines, QStringLiteral("\n")).value_or(QString()), PlainLines, true),
        .leftOffset = WrappingLeft,
        .topOffset = Margin,
        .rightLimit = Margin };
    if (m_anchor >= 0) {
        rule.top = Top::BelowElement;
        rule.topReference = m_anchor;
        rule.topOffset = SectionGap;
    }
    m_anchor = m_placement.add(rule);
}

int WordResultView::heightForWidth(int width) const
{
    if (m_anchor < 0)
        return 2 * Margin;
    // QRect::bottom is the last row inside the rectangle, hence the 1: an element at 12 with
    // height 20 has bottom 31, which gives 31 + 1 + 12 = 44.
    return m_placement.frames(width).at(m_anchor).bottom() + 1 + Margin;
}

// The height holds only for the width it was wrapped at, so the hint keeps the present width.
QSize WordResultView::sizeHint() const
{
    const int hintWidth = width() > 0 ? width() : QWidget::sizeHint().width();
    return QSize(hintWidth, heightForWidth(hintWidth));
}

// A least width of 0 lets the parent narrow the view freely, while the height still covers the
// text as wrapped now.
QSize WordResultView::minimumSizeHint() const
{
    return QSize(0, heightForWidth(width()));
}

void WordResultView::paintEvent(QPaintEvent *)
{
    m_look.paint(*this);
}

// A new width changes the line breaks, and with them the position of every row below, so all the
// rules are applied again.
void WordResultView::resizeEvent(QResizeEvent *)
{
    m_placement.place(width());
}
