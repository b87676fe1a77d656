/*
 * Computes widget frames in one forward pass over the rules. A rule can refer only to frames
 * already computed, so elements must be added in order of dependency. frames() moves nothing;
 * place() applies its result.
 */
#include "translate/window/AnchoredPlacement.h"

#include <QWidget>

#include <algorithm>

qsizetype AnchoredPlacement::add(const Rule &rule)
{
    // The default of -1 passes, so a rule that uses an element must set its reference.
    Q_ASSERT(rule.leftReference < m_rules.size() && rule.topReference < m_rules.size());
    m_rules.append(rule);
    return m_rules.size() - 1;
}

QList<QRect> AnchoredPlacement::frames(int viewWidth) const
{
    QList<QRect> frames;
    frames.reserve(m_rules.size());
    for (const Rule &rule : m_rules) {
        // right() is the last column inside: a reference at 10, 30 wide, ends at 39, and an offset
        // of 8 gives x 48.
        const int x = rule.left == Left::ViewEdge ? rule.leftOffset
                                                  : frames.at(rule.leftReference).right() + 1 + rule.leftOffset;
        QSize size = rule.widget->sizeHint();
        if (rule.rightLimit > 0) {
            // A view of 300 with limit 12 and x 48 leaves 240; the height is settled next, before
            // centring needs it.
            size.setWidth(std::max(0, viewWidth - rule.rightLimit - x));
            if (rule.widget->hasHeightForWidth())
                size.setHeight(rule.widget->heightForWidth(size.width()));
        }
        int y = rule.topOffset;
        if (rule.top != Top::ViewEdge) {
            const QRect &reference = frames.at(rule.topReference);
            switch (rule.top) {
            case Top::BelowElement:
                y = reference.bottom() + 1 + rule.topOffset;
                break;
            case Top::TopOfElement:
                // topOffset is not used in this case.
                y = reference.top();
                break;
            case Top::CentredOnElement:
                y = reference.top() + (reference.height() - size.height()) / 2;
                break;
            case Top::ViewEdge:
                break;
            }
        }
        frames.append(QRect(QPoint(x, y), size));
    }
    return frames;
}

void AnchoredPlacement::place(int viewWidth) const
{
    const QList<QRect> placed = frames(viewWidth);
    for (qsizetype index = 0; index < m_rules.size(); ++index)
        m_rules.at(index).widget->setGeometry(placed.at(index));
}
