/*
 * Turns a list of named elements into a table whose child links are indices, so that a reader can
 * walk down it one element at a time. The constructor fills the table and nothing changes it
 * afterwards. The lookups compare names from the text with the identifiers held here and never
 * make an identifier of them.
 */
#include "XmlSchema.h"

#include <algorithm>
#include <cstring>

XmlSchema::XmlSchema (size_t maxBytesToUse, const std::vector<Element>& elements)
    : maxBytes (maxBytesToUse)
{
    jassert (! elements.empty());

    // Every entry must exist before children are resolved, so that an element may name one further
    // down the list, or itself.
    for (const auto& element : elements)
        entries.push_back ({ element.name, element.attributes, {} });

    for (size_t i = 0; i < elements.size(); ++i)
    {
        for (const auto& childName : elements[i].children)
        {
            const auto found = std::find_if (entries.begin(), entries.end(), [&] (const Entry& e) { return e.name == childName; });
            jassert (found != entries.end());

            if (found != entries.end())
                entries[i].children.push_back ((int) std::distance (entries.begin(), found));
        }
    }
}

const juce::Identifier& XmlSchema::getName (int elementIndex) const noexcept
{
    return entries[(size_t) elementIndex].name;
}

bool XmlSchema::isRoot (const char* name) const noexcept
{
    return isNamed (entries[(size_t) rootIndex].name, name);
}

int XmlSchema::findChild (int elementIndex, const char* name) const noexcept
{
    for (const auto child : entries[(size_t) elementIndex].children)
        if (isNamed (entries[(size_t) child].name, name))
            return child;

    return unknown;
}

const juce::Identifier* XmlSchema::findAttribute (int elementIndex, const char* name) const noexcept
{
    // The pointer returned refers into this table and is valid as long as the schema lives.
    for (const auto& attribute : entries[(size_t) elementIndex].attributes)
        if (isNamed (attribute, name))
            return &attribute;

    return nullptr;
}

bool XmlSchema::isNamed (const juce::Identifier& identifier, const char* name) noexcept
{
    // A byte comparison of UTF-8 text, so upper and lower case differ.
    return std::strcmp (identifier.getCharPointer().getAddress(), name) == 0;
}
