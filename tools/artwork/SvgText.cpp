/*
 * Collects paths as finished SVG elements and joins them into one document. fill and stroke each
 * add an element to the shared list, with pathData and colourText supplying its text, and toString
 * puts the header and the end tag around them. SVG paints in document order, so a later call
 * covers an earlier one.
 */
#include "SvgText.h"

namespace
{
    // Trimming in two steps keeps 10.00 from becoming 1: the zeros go first, then the point, which
    // leaves 10. Without the test at the end, -0.001 would come out as -0.
    juce::String number (float value)
    {
        auto text = juce::String (value, 2);

        // Trailing zeros only lengthen the file.
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

        return text == "-0" ? juce::String ("0") : text;
    }

    juce::String point (float x, float y)   { return number (x) + " " + number (y); }
}

SvgText::SvgText (float w, float h)
    : width (w), height (h)
{
}

juce::String SvgText::colourText (juce::Colour colour)
{
    // Leaves the alpha out; fill and stroke write it as an opacity attribute of its own.
    return "#" + colour.toDisplayString (false).toLowerCase();
}

juce::String SvgText::pathData (const juce::Path& path)
{
    juce::String data;
    juce::Path::Iterator it (path);

    // Capital letters are SVG's absolute commands, matching the iterator's absolute coordinates.
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: data << "M" << point (it.x1, it.y1); break;
            case juce::Path::Iterator::lineTo:          data << "L" << point (it.x1, it.y1); break;
            case juce::Path::Iterator::quadraticTo:     data << "Q" << point (it.x1, it.y1) << " " << point (it.x2, it.y2); break;
            case juce::Path::Iterator::cubicTo:         data << "C" << point (it.x1, it.y1) << " " << point (it.x2, it.y2) << " " << point (it.x3, it.y3); break;
            case juce::Path::Iterator::closePath:       data << "Z"; break;
            default: break;
        }
    }

    return data;
}

void SvgText::fill (const juce::Path& path, juce::Colour colour)
{
    if (path.isEmpty())
        return;

    auto element = "<path fill=\"" + colourText (colour) + "\"";

    if (! colour.isOpaque())
        element << " fill-opacity=\"" << number (colour.getFloatAlpha()) << "\"";

    // Non-zero is SVG's default, so only even-odd has to be named; without it, holes could be
    // filled in.
    if (! path.isUsingNonZeroWinding())
        element << " fill-rule=\"evenodd\"";

    elements.add (element + " d=\"" + pathData (path) + "\"/>");
}

void SvgText::stroke (const juce::Path& path, juce::Colour colour, float thickness)
{
    if (path.isEmpty())
        return;

    auto element = "<path fill=\"none\" stroke=\"" + colourText (colour) + "\" stroke-width=\"" + number (thickness)
                 + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";

    if (! colour.isOpaque())
        element << " stroke-opacity=\"" << number (colour.getFloatAlpha()) << "\"";

    elements.add (element + " d=\"" + pathData (path) + "\"/>");
}

juce::String SvgText::toString() const
{
    juce::String text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number (width) << "\" height=\"" << number (height)
         << "\" viewBox=\"0 0 " << number (width) << " " << number (height) << "\">\n";

    for (const auto& element : elements)
        text << "  " << element << "\n";

    return text + "</svg>\n";
}
