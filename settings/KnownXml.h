#pragma once

#include "XmlSchema.h"

/**
    The XML texts the product reads from outside, each with everything the product knows of it
    and the most bytes such a text may have. A name missing here is dropped from every text read,
    so a new attribute or element must be added to its schema.
*/
namespace KnownXml
{
    /** The host state: "KESTRIVEL" with "provider", "kit" and "isFactory", its "PARAM" children
        ("id", "value") and the "MIDI_CC_MAPPINGS" block of "MIDI_CC_MAPPING" children
        ("ccNumber", "parameterIdentifier", "min", "max"). At most 1 MiB: a state of every
        parameter and 512 mappings is about 60 KB.
    */
    const XmlSchema& hostState();

    /** A preset file: the host state without the mappings. At most 1 MiB. */
    const XmlSchema& preset();

    /** A kit description: "KIT" with "name" and "provider", and its "SAMPLES" element of "SAMPLE"
        entries ("id", "group", "gain", "pan", "pitch"). At most 256 KiB: 28 entries need about 3 KB.
    */
    const XmlSchema& kitDescription();

    /** settings.xml: "SETTINGS" with the keys as attributes and no children. At most 64 KiB: the
        keys need well under 1 KB.
    */
    const XmlSchema& settings();
} // namespace KnownXml
