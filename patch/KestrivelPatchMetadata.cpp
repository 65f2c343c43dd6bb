/*
 * Answers look-ups about the patch (data refs and message ports by index, tag texts by hash) and
 * reports parameter values to the engine. Fixed tables settle the port queries and the top level's
 * own tags; resolveTag turns to the subpatchers for a tag its table lacks. An index out of range
 * or an unknown tag gets a fallback result instead of an error.
 */
#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"

#include "TesseraEngineInterface.h"

namespace Tessera
{

namespace
{
    /** Outports first, then inports, each in the order of the patch description. */
    constexpr MessageInfo messageTable[] = {
        { "Fader Looper",        MessageDirectionOutport },
        { "Trig",                MessageDirectionOutport },
        { "Right Trig Points",   MessageDirectionOutport },
        { "Left Trig Points",    MessageDirectionOutport },
        { "GroupRms",            MessageDirectionOutport },
        { "Refresh Trig Points", MessageDirectionInport },
        { "midiNotes",           MessageDirectionInport },
        { "Kit Groups",          MessageDirectionInport },
        { "Kit Gains",           MessageDirectionInport },
        { "Kit Pans",            MessageDirectionInport },
        { "Kit Pitches",         MessageDirectionInport },
    };

    // Five outports and six inports; adding or removing a row stops the build until this count is
    // changed too.
    static_assert (sizeof (messageTable) / sizeof (messageTable[0]) == 11, "The patch has eleven message ports");

    /** A tag text with its hash, worked out when the patch is compiled. */
    struct KnownTag
    {
        // Left implicit so that knownTags can be written as plain strings. Only the pointer is
        // kept, so the text must outlive the entry, as a string literal does.
        constexpr KnownTag (const char* t) noexcept : tag (messageTag (t)), text (t) {}

        MessageTag tag;
        const char* text;
    };

    /** The texts behind the tags the top level uses: ports, selectors and its objects' ids. */
    constexpr KnownTag knownTags[] = {
        "",
        "Refresh Trig Points", "midiNotes", "Kit Groups", "Kit Gains", "Kit Pans", "Kit Pitches",
        "Fader Looper", "Trig", "Right Trig Points", "Left Trig Points", "GroupRms",
        "valin", "valout", "listin", "listout", "setup", "format", "monitor", "peak", "startupbang",
        "number_obj-209", "number_obj-210", "number_obj-211", "number_obj-212", "number_obj-370",
        "message_obj-50", "message_obj-64", "loadmess_obj-15",
        "meter~_obj-222", "meter~_obj-283", "meter~_obj-292", "meter~_obj-296", "meter~_obj-301",
        "meter~_obj-305", "meter~_obj-309", "meter~_obj-315", "meter~_obj-333",
        "scope~_obj-1", "scope~_obj-218", "scope~_obj-223", "scope~_obj-374",
    };

    static_assert (sizeof (knownTags) / sizeof (knownTags[0]) == 42, "The top level knows 42 tag texts");
}

DataRef* KestrivelPatch::getDataRef (DataRefIndex index)
{
    // The index is signed, so negatives are turned away before the cast to size_t, which would
    // make -1 a huge position.
    if (index < 0 || index >= numOwnDataRefs)
        return nullptr;

    return &dataRefs[static_cast<size_t> (index)];
}

const MessageInfo& KestrivelPatch::getMessageInfo (size_t index) const
{
    if (index < getNumMessages())
        return messageTable[index];

    return emptyMessageInfo();
}

const char* KestrivelPatch::resolveTag (MessageTag tag) const
{
    for (const auto& known : knownTags)
        if (known.tag == tag)
            return known.text;

    // A null from a subpatcher moves the search on to the next one; the first non-null text wins,
    // so the order of the subpatchers counts.
    for (auto* subpatcher : subpatchers)
        if (subpatcher != nullptr)
            if (auto* text = subpatcher->resolveTag (tag))
                return text;

    return "";
}

void KestrivelPatch::sendParameter (ParameterIndex index, bool ignoreValue)
{
    // The value is read back from where it is stored, so a setter must store before it calls this,
    // as storeParameterValue does. With ignoreValue set, the engine gets 0.0 along with the flag.
    const auto value = ignoreValue ? 0.0 : getParameterValue (index);
    getEngine()->notifyParameterValueChanged (index, value, ignoreValue);
}

} // namespace Tessera
