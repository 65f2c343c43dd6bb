#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Lets test failures show lists of texts and values as text rather than as bytes.
namespace juce
{
    inline void PrintTo (const StringArray& texts, std::ostream* os)
    {
        *os << "{ \"" << texts.joinIntoString ("\", \"") << "\" }";
    }

    template <typename ElementType>
    void PrintTo (const Array<ElementType>& values, std::ostream* os)
    {
        *os << "{";

        for (const auto& value : values)
            *os << " " << value;

        *os << " }";
    }
} // namespace juce
