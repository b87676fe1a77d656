#pragma once

#include <QList>
#include <QRect>

class QWidget;

// Places widgets one after another, each by rules on the view's edges or on a widget placed
// before it, as a running flow of anchors. Widgets keep their preferred size; a wrapping
// one is as wide as the room to the right limit and as high as its text needs there.
class AnchoredPlacement
{
public:
    enum class Left {
        ViewEdge, // offset from the view's left edge
        AfterElement, // offset right of the reference's right edge
    };
    enum class Top {
        ViewEdge, // offset below the view's top edge
        BelowElement, // offset below the reference's bottom edge
        TopOfElement, // on the reference's top edge
        CentredOnElement, // centred vertically on the reference
    };
    struct Rule {
        QWidget *widget = nullptr;
        Left left = Left::ViewEdge;
        int leftOffset = 0;
        qsizetype leftReference = -1;
        Top top = Top::ViewEdge;
        int topOffset = 0;
        qsizetype topReference = -1;
        // The right edge stays this far from the view's right edge; 0 for none.
        int rightLimit = 0;
    };

    // References name elements added before; returns the new element's index.
    qsizetype add(const Rule &rule);
    void clear() { m_rules.clear(); }
    bool isEmpty() const { return m_rules.isEmpty(); }
    const QList<Rule> &rules() const { return m_rules; }

    // The frames of every element in a view of that width, in the order added.
    QList<QRect> frames(int viewWidth) const;
    // Sets the widgets' frames.
    void place(int viewWidth) const;

private:
    QList<Rule> m_rules;
};
