#pragma once

#include <string>
#include <utility>
#include <vector>

/**
    A small XML element tree, written out the way the plug-in's framework writes its own state
    and preset files: a UTF-8 declaration, an empty line, two spaces of indent per level,
    attributes wrapped once a line passes 60 characters, CRLF line ends.
*/
struct XmlText
{
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlText> children;

    XmlText& set (const std::string& name, const std::string& value);
    XmlText& set (const std::string& name, double value);
    XmlText& add (XmlText child);

    /** The whole document, declaration included. */
    std::string toDocument() const;

    /** A number as the framework writes a double: integral values with ".0", others short. */
    static std::string formatNumber (double value);

private:
    void write (std::string& out, int indent) const;
};
