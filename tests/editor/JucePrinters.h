/*
 * Supplies the PrintTo functions with which GoogleTest shows JUCE values in failure messages; they
 * stand in namespace juce because they are looked up in the namespace of the type being printed.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <ostream>

// Lets test failures show rectangles, points, colours and lists of texts as text rather than as bytes.
namespace juce
{
    template <typename ValueType>
    void PrintTo (const Rectangle<ValueType>& rectangle, std::ostream* os)   { *os << rectangle.toString(); }

    template <typename ValueType>
    void PrintTo (const Point<ValueType>& point, std::ostream* os)           { *os << point.toString(); }

    // The alpha is included, so colours that differ only in opacity look different.
    inline void PrintTo (const Colour& colour, std::ostream* os)             { *os << colour.toDisplayString (true); }

    // The quotes make an empty text or stray spaces visible.
    inline void PrintTo (const String& text, std::ostream* os)               { *os << '"' << text.toStdString() << '"'; }

    inline void PrintTo (const StringArray& texts, std::ostream* os)
    {
        *os << "{ \"" << texts.joinIntoString ("\", \"") << "\" }";
    }

    // The two rows of the matrix are parted by a semicolon: a scale of 1.5 prints as [1.5 0 0; 0
    // 1.5 0].
    inline void PrintTo (const AffineTransform& t, std::ostream* os)
    {
        *os << "[" << t.mat00 << " " << t.mat01 << " " << t.mat02 << "; " << t.mat10 << " " << t.mat11 << " " << t.mat12 << "]";
    }
} // namespace juce
