#pragma once

#include <QString>

#include <optional>

namespace platform
{

// What the application reads from and types into the user's front application.
class Accessibility
{
public:
    virtual ~Accessibility() = default;

    // The text the user has selected in any application; empty when there is none.
    virtual QString selectedText() = 0;
    // The description of the focused element; nullopt when no element can be found.
    virtual std::optional<QString> focusedElementDescription() = 0;
    // Types the text into the focused window, one character at a time, pausing pauseMs after each.
    virtual bool typeText(const QString &text, int pauseMs) = 0;
};

} // namespace platform
