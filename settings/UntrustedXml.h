#pragma once

#include "XmlSchema.h"

#include <juce_data_structures/juce_data_structures.h>

/** What reading an XML text from outside gave: the tree, or why there is none. */
struct XmlReadResult
{
    /** Invalid when the text could not be read. */
    juce::ValueTree tree;

    /** Why there is no tree, in words for a log line ("it is not UTF-8 text"). */
    juce::String error;

    /** What the schema did not know and so was left out of the tree. */
    int numUnknownElements = 0;
    int numUnknownAttributes = 0;
    juce::String firstUnknownName;

    bool wasOk() const noexcept  { return tree.isValid(); }

    /** A line saying what was left out, or an empty text when nothing was. */
    juce::String describeLeftOut() const;
};

/**
    The one reader for XML that comes from outside the process (host state, presets, kit
    descriptions, settings.xml). The bytes must be UTF-8 (checked before the parser sees them)
    and no longer than the schema allows; document type declarations are refused, elements may
    nest at most XmlSchema::maxDepth deep, and the root must be the schema's. The tree is built
    without recursion and holds only the elements and attributes the schema knows: an unknown
    element is left out with everything inside it, and so is an unknown attribute, before either
    name becomes a juce::Identifier. Attribute values are kept as text; text content, comments
    and processing instructions are ignored. The time taken grows linearly with the input.
*/
XmlReadResult readUntrustedXml (const void* data, size_t numBytes, const XmlSchema& schema);

/** The same for a whole file, read with readRegularFile under the schema's size cap. */
XmlReadResult readUntrustedXmlFile (const juce::File& file, const XmlSchema& schema);
