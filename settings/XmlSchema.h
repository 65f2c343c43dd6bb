#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    What the product knows of one kind of XML text that comes from outside: its root element,
    which elements may stand inside which, the attributes each may carry, and how large such a
    text may be. The XML reader keeps exactly this and drops everything else before any of its
    names becomes a juce::Identifier, since the framework keeps every identifier ever made in a
    process-wide pool.
*/
class XmlSchema
{
public:
    /** Elements may stand inside one another at most this deep, the root counting as one. */
    static constexpr int maxDepth = 64;

    struct Element
    {
        juce::Identifier name;
        std::vector<juce::Identifier> attributes;
        std::vector<juce::Identifier> children;
    };

    /** The first element is the root; every child an element names is one of the elements. */
    XmlSchema (size_t maxBytes, const std::vector<Element>& elements);

    /** A longer text is refused before it is parsed. */
    size_t getMaxBytes() const noexcept  { return maxBytes; }

    static constexpr int rootIndex = 0;
    static constexpr int unknown = -1;

    const juce::Identifier& getName (int elementIndex) const noexcept;

    /** Whether the text's root element has this name (UTF-8, as the parser gives it). */
    bool isRoot (const char* name) const noexcept;

    /** The element that a child of this name is inside the given element, or unknown. */
    int findChild (int elementIndex, const char* name) const noexcept;

    /** The identifier of the element's attribute of this name, or nullptr when it has none. */
    const juce::Identifier* findAttribute (int elementIndex, const char* name) const noexcept;

private:
    struct Entry
    {
        juce::Identifier name;
        std::vector<juce::Identifier> attributes;
        std::vector<int> children;
    };

    static bool isNamed (const juce::Identifier& identifier, const char* name) noexcept;

    const size_t maxBytes;
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (XmlSchema)
};
