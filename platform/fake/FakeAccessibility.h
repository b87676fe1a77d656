#pragma once

#include "platform/Accessibility.h"

#include <QStringList>

namespace platform
{

// A front application whose selection and focused element the test sets; records what is typed.
class FakeAccessibility : public Accessibility
{
public:
    QString selection;
    std::optional<QString> description;
    QStringList typed;

    QString selectedText() override { return selection; }
    std::optional<QString> focusedElementDescription() override { return description; }
    bool typeText(const QString &text, int) override
    {
        typed << text;
        return true;
    }
};

} // namespace platform
