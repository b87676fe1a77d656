#pragma once

#include <cstddef>

namespace crashtext
{

// The decimal digits of a non-negative value into text, led by zeros up to width and cut
// at what text holds, then a NUL. Async-signal-safe: no allocation, no locale.
template<std::size_t Size>
void formatDecimal(long value, int width, char (&text)[Size])
{
    constexpr int MaxDigits = int(Size) - 1;
    char digits[Size];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < MaxDigits);
    while (count < width && count < MaxDigits)
        digits[count++] = '0';
    for (int i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    text[count] = '\0';
}

} // namespace crashtext
