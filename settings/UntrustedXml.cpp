/*
 * Reads a size-limited XML text with expat into a juce::ValueTree that holds just what an
 * XmlSchema names. The tests run in order of cost: emptiness, size, UTF-8, then one XML_Parse call
 * over the whole buffer, whose callbacks drive a TreeBuilder. The builder shares one XmlReadResult
 * with readUntrustedXml: it notes what it left out and why it gave up, and the reader drops the
 * partial tree when anything failed. Reading a file adds just the loading of its bytes under the
 * same size cap.
 */
#include "UntrustedXml.h"

#include "RegularFile.h"

#include <expat.h>

#include <limits>
#include <vector>

namespace
{
    /** Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF. */
    bool isValidUtf8 (const unsigned char* bytes, size_t numBytes) noexcept
    {
        size_t i = 0;

        while (i < numBytes)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            int numFollowing = 0;
            // These bounds apply to the first following byte alone. After 0xe0 the floor rises to
            // 0xa0, since e0 80 80 would be a three-byte spelling of U+0000; after 0xed the
            // ceiling falls to 0x9f, since ed a0 80 would be the surrogate U+D800.
            unsigned char lowest = 0x80, highest = 0xbf;

            // 0x80..0xbf cannot begin a character, 0xc0 and 0xc1 could begin only overlong forms,
            // and anything above 0xf4 lies beyond U+10FFFF, so all of these end in the last
            // branch.
            if (lead >= 0xc2 && lead <= 0xdf)       { numFollowing = 1; }
            else if (lead == 0xe0)                  { numFollowing = 2; lowest = 0xa0; }
            else if (lead >= 0xe1 && lead <= 0xec)  { numFollowing = 2; }
            else if (lead == 0xed)                  { numFollowing = 2; highest = 0x9f; }
            else if (lead >= 0xee && lead <= 0xef)  { numFollowing = 2; }
            else if (lead == 0xf0)                  { numFollowing = 3; lowest = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3)  { numFollowing = 3; }
            else if (lead == 0xf4)                  { numFollowing = 3; highest = 0x8f; }
            else                                    { return false; }

            // The difference still counts the lead byte, hence <= and not <: with three bytes
            // left, a lead that needs three more is refused. It cannot wrap, since i is below
            // numBytes here, and it keeps the reads below inside the buffer.
            if (numBytes - i <= (size_t) numFollowing)
                return false;

            // Only the first following byte has a narrower range; the others are plain 80..BF.
            if (bytes[i + 1] < lowest || bytes[i + 1] > highest)
                return false;

            for (int k = 2; k <= numFollowing; ++k)
                if (bytes[i + (size_t) k] < 0x80 || bytes[i + (size_t) k] > 0xbf)
                    return false;

            i += (size_t) numFollowing + 1;
        }

        return true;
    }

    /** A name from the text as a log line may show it: short, since it may be anything. */
    juce::String quoteName (const char* name)
    {
        // Counted in characters, not bytes, so the cut never splits a multi-byte character. A name
        // of 41 characters shows its first 40 and three dots.
        constexpr int maxShownLength = 40;
        const auto text = juce::String::fromUTF8 (name);
        return "\"" + (text.length() > maxShownLength ? text.substring (0, maxShownLength) + "..." : text) + "\"";
    }

    /** Turns the parser's events into a tree, one open element at a time: a stack, never a
        recursion, however deep the text.
    */
    class TreeBuilder
    {
    public:
        // Hands expat a pointer to this object, so the builder must stay where it is until
        // XML_Parse has returned.
        TreeBuilder (const XmlSchema& schemaToUse, XML_Parser parserToUse, XmlReadResult& resultToFill)
            : schema (schemaToUse), parser (parserToUse), result (resultToFill)
        {
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
            XML_SetStartDoctypeDeclHandler (parser, startDoctype);
            open.reserve ((size_t) XmlSchema::maxDepth);
        }

        bool hasFailed() const noexcept  { return failed; }
        juce::ValueTree getRoot() const  { return root; }

    private:
        // A ValueTree is a handle to a shared node, so children appended through this copy also
        // appear in the tree under the root. The element index tells findChild which children are
        // allowed next.
        struct OpenElement
        {
            juce::ValueTree tree;
            int element;
        };

        static void XMLCALL startElement (void* self, const XML_Char* name, const XML_Char** attributes)
        {
            static_cast<TreeBuilder*> (self)->start (name, attributes);
        }

        static void XMLCALL endElement (void* self, const XML_Char*)
        {
            static_cast<TreeBuilder*> (self)->end();
        }

        static void XMLCALL startDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            // A document type could declare entities, whose expansion is a way to blow a small
            // text up into a huge one; none of the product's files has one.
            static_cast<TreeBuilder*> (self)->fail ("it declares a document type, which no such text has");
        }

        void start (const XML_Char* name, const XML_Char** attributes)
        {
            // After XML_StopParser expat may still deliver a callback or two, such as the end of
            // an empty element, so both start and end must do nothing once the builder has failed.
            if (failed)
                return;

            // Counted before the skip test, so nesting inside an unknown element falls under the
            // limit too. Depth 64 passes, 65 fails.
            if (++depth > XmlSchema::maxDepth)
            {
                fail ("its elements are nested more than " + juce::String (XmlSchema::maxDepth) + " deep");
                return;
            }

            if (skipFromDepth > 0)
                return;

            int element = XmlSchema::rootIndex;

            // Just the root finds the stack empty here: inside a skipped element the method has
            // already returned, and expat itself refuses a second root.
            if (open.empty())
            {
                if (! schema.isRoot (name))
                {
                    fail ("its root element is " + quoteName (name) + ", not \""
                          + schema.getName (XmlSchema::rootIndex).toString() + "\"");
                    return;
                }
            }
            else
            {
                element = schema.findChild (open.back().element, name);

                if (element == XmlSchema::unknown)
                {
                    noteUnknown (name, result.numUnknownElements);
                    skipFromDepth = depth;
                    return;
                }
            }

            juce::ValueTree tree (schema.getName (element));

            // Expat passes names and values alternately and ends the list with a null name, hence
            // the step of two.
            for (auto* attribute = attributes; attribute[0] != nullptr; attribute += 2)
            {
                // The property is set under the schema's own identifier; the name from the text is
                // merely compared.
                if (const auto* identifier = schema.findAttribute (element, attribute[0]))
                    tree.setProperty (*identifier, juce::String::fromUTF8 (attribute[1]), nullptr);
                else
                    noteUnknown (attribute[0], result.numUnknownAttributes);
            }

            if (open.empty())
                root = tree;
            else
                open.back().tree.appendChild (tree, nullptr);

            open.push_back ({ tree, element });
        }

        void end()
        {
            if (failed)
                return;

            // Leaving out an unknown element at depth 3 sets skipFromDepth to 3. Its child raises
            // depth to 4 and ends with 4 != 3, so skipping goes on; its own end finds 3 == 3 and
            // stops it. Skipped elements were never pushed, so nothing may be popped for them.
            if (skipFromDepth > 0)
            {
                if (depth == skipFromDepth)
                    skipFromDepth = 0;
            }
            else if (! open.empty())
            {
                open.pop_back();
            }

            --depth;
        }

        void noteUnknown (const char* name, int& count)
        {
            // Must come before the increment: count is one of the two numbers summed here, and the
            // name is taken while both are still zero.
            if (result.numUnknownElements + result.numUnknownAttributes == 0)
                result.firstUnknownName = quoteName (name);

            ++count;
        }

        void fail (const juce::String& reason)
        {
            // The first reason is kept; a later one would hide what really stopped the parse.
            if (failed)
                return;

            failed = true;
            result.error = reason;
            XML_StopParser (parser, XML_FALSE);
        }

        const XmlSchema& schema;
        XML_Parser parser;
        XmlReadResult& result;

        juce::ValueTree root;
        std::vector<OpenElement> open;
        // Elements begun and not yet ended, skipped ones included, so it can be greater than
        // open.size().
        int depth = 0;
        int skipFromDepth = 0;  // while above 0, the depth of the unknown element being left out
        bool failed = false;
    };

    struct ParserDeleter
    {
        void operator() (XML_Parser parser) const noexcept  { XML_ParserFree (parser); }
    };
} // namespace

juce::String XmlReadResult::describeLeftOut() const
{
    // With one element and two attributes left out, the line reads: left out 1 unknown element and
    // 2 unknown attributes, followed by the first name.
    if (numUnknownElements + numUnknownAttributes == 0)
        return {};

    return "left out " + juce::String (numUnknownElements) + " unknown element" + (numUnknownElements == 1 ? "" : "s")
         + " and " + juce::String (numUnknownAttributes) + " unknown attribute" + (numUnknownAttributes == 1 ? "" : "s")
         + " (the first named " + firstUnknownName + ")";
}

XmlReadResult readUntrustedXml (const void* data, size_t numBytes, const XmlSchema& schema)
{
    XmlReadResult result;
    // Clears the tree, because wasOk looks at nothing else. The counts of unknown names gathered
    // before the failure stay in the result.
    const auto failure = [&result] (const juce::String& reason)
    {
        result.tree = {};
        result.error = reason;
        return result;
    };

    if (data == nullptr || numBytes == 0)
        return failure ("it is empty");

    // The second limit protects the cast to int that XML_Parse needs below.
    if (numBytes > schema.getMaxBytes() || numBytes > (size_t) std::numeric_limits<int>::max())
        return failure ("it is larger than " + juce::String ((juce::int64) schema.getMaxBytes()) + " bytes");

    if (! isValidUtf8 (static_cast<const unsigned char*> (data), numBytes))
        return failure ("it is not UTF-8 text");

    // The encoding given here overrides whatever the text's declaration claims.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
        return failure ("there is no memory for the parser");

    TreeBuilder builder (schema, parser.get(), result);
    // The final flag tells expat that no more text follows, so an element left open at the end is
    // an error and not a wait for more input.
    const auto status = XML_Parse (parser.get(), static_cast<const char*> (data), (int) numBytes, XML_TRUE);

    // Asked before the status: a stop requested by the builder also makes XML_Parse return an
    // error, whose text would say just that parsing was aborted.
    if (builder.hasFailed())
        return failure (result.error);

    if (status != XML_STATUS_OK)
        return failure (juce::String::fromUTF8 (XML_ErrorString (XML_GetErrorCode (parser.get())))
                        + " at line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser.get()))
                        + ", column " + juce::String ((juce::int64) XML_GetCurrentColumnNumber (parser.get())));

    result.tree = builder.getRoot();

    if (! result.tree.isValid())
        return failure ("it holds no element");

    return result;
}

XmlReadResult readUntrustedXmlFile (const juce::File& file, const XmlSchema& schema)
{
    juce::MemoryBlock contents;

    if (const auto read = readRegularFile (file, schema.getMaxBytes(), contents); read.failed())
    {
        XmlReadResult result;
        result.error = read.getErrorMessage();
        return result;
    }

    return readUntrustedXml (contents.getData(), contents.getSize(), schema);
}
