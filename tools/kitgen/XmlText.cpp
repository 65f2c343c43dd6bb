/*
 * Collects elements, attributes and children in a tree and turns it into text by a recursive walk
 * that appends to one string. The set and add calls return the element they were called on, so
 * they can be chained. Order of insertion is order of output. Attribute values are stored as plain
 * text and escaped only on writing, while tags and attribute names go out as they are.
 */
#include "XmlText.h"

#include <cmath>
#include <sstream>

namespace
{
    constexpr const char* newLine = "\r\n";
    constexpr size_t lineWrapLength = 60;

    std::string escape (const std::string& text)
    {
        std::string escaped;

        for (const auto character : text)
        {
            switch (character)
            {
                case '&':   escaped += "&amp;"; break;
                case '"':   escaped += "&quot;"; break;
                case '<':   escaped += "&lt;"; break;
                case '>':   escaped += "&gt;"; break;
                default:    escaped += character; break;
            }
        }

        return escaped;
    }
}

XmlText& XmlText::set (const std::string& name, const std::string& value)
{
    // A repeated name is added a second time; it does not replace the earlier value.
    attributes.emplace_back (name, value);
    return *this;
}

XmlText& XmlText::set (const std::string& name, double value)
{
    return set (name, formatNumber (value));
}

XmlText& XmlText::add (XmlText child)
{
    children.push_back (std::move (child));
    return *this;
}

std::string XmlText::toDocument() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += newLine;
    out += newLine;
    write (out, 0);
    out += newLine;
    return out;
}

std::string XmlText::formatNumber (double value)
{
    // Whole numbers below a million get ".0", so -3 becomes "-3.0"; 1000000 takes the path below
    // and comes out without it.
    if (value == std::floor (value) && std::abs (value) < 1.0e6)
    {
        std::ostringstream integral;
        integral << static_cast<long long> (value) << ".0";
        return integral.str();
    }

    std::ostringstream text;
    text.precision (15);
    text << value;
    return text.str();
}

void XmlText::write (std::string& out, int indent) const
{
    out.append (static_cast<size_t> (indent), ' ');
    out += "<" + tag;

    const auto attributeIndent = static_cast<size_t> (indent) + tag.size() + 1;
    size_t lineLength = 0;

    for (const auto& [name, value] : attributes)
    {
        // The check comes before the attribute is added, so a line can pass the limit by up to one
        // attribute. The count leaves out the indent and the tag.
        if (lineLength > lineWrapLength)
        {
            out += newLine;
            out.append (attributeIndent, ' ');
            lineLength = 0;
        }

        const auto attribute = " " + name + "=\"" + escape (value) + "\"";
        out += attribute;
        lineLength += attribute.size();
    }

    if (children.empty())
    {
        out += "/>";
        return;
    }

    out += ">";

    for (const auto& child : children)
    {
        out += newLine;
        child.write (out, indent + 2);
    }

    out += newLine;
    out.append (static_cast<size_t> (indent), ' ');
    out += "</" + tag + ">";
}
