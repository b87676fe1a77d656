#pragma once

#include <QPushButton>

// A flat button that carries a number telling its owner which entry it stands for.
class TagButton : public QPushButton
{
public:
    explicit TagButton(int tag, QWidget *parent = nullptr)
        : QPushButton(parent)
        , m_tag(tag)
    {
        setFlat(true);
        setFocusPolicy(Qt::NoFocus);
    }

    int tag() const { return m_tag; }

private:
    int m_tag;
};
