#pragma once

#include <juce_core/juce_core.h>

/** True only for a whole decimal number text ("60", "-0.5", "1e3"). The framework's own
    conversions read "abc" as 0 and "60x" as 60, which settings and host state must not do. */
inline bool isNumberText (const juce::String& text)
{
    auto t = text.getCharPointer();
    auto numDigits = 0;

    if (*t == '+' || *t == '-')
        ++t;

    for (; t.isDigit(); ++t)
        ++numDigits;

    if (*t == '.')
        for (++t; t.isDigit(); ++t)
            ++numDigits;

    if (numDigits == 0)
        return false;

    if (*t == 'e' || *t == 'E')
    {
        ++t;

        if (*t == '+' || *t == '-')
            ++t;

        if (! t.isDigit())
            return false;

        while (t.isDigit())
            ++t;
    }

    return t.isEmpty();
}
