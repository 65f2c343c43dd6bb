/*
 * Keeps text in an owned heap buffer and builds log lines with it. A string that was never filled
 * has a null pointer with zero length and capacity; a filled one keeps its capacity above its
 * length, which leaves room for the closing NUL. Moves hand the buffer over and return the source
 * to the null state. The byte work goes through currentPlatform, which must be set before text is
 * handled.
 */
#include "TesseraString.h"

#include "TesseraPlatform.h"

#include <utility>

namespace Tessera
{

namespace
{
    // Doubles until the capacity exceeds needed rather than equals it, because the NUL takes one
    // more byte: 15 gives 16, 16 gives 32.
    size_t capacityFor (size_t needed, size_t current) noexcept
    {
        auto capacity = current < 16 ? size_t (16) : current;

        while (needed >= capacity)
            capacity *= 2;

        return capacity;
    }
}

String::String (const char* source)
{
    assign (source, currentPlatform->strlen (source));
}

String::String (const String& other)
{
    if (other.text != nullptr)
        assign (other.text, other.textLength);
}

String::String (String&& other) noexcept
    : text (std::exchange (other.text, nullptr)),
      textLength (std::exchange (other.textLength, 0)),
      textCapacity (std::exchange (other.textCapacity, 0))
{
}

String& String::operator= (const String& other)
{
    if (this != &other)
    {
        // Copying before the old buffer is given up means that an allocation that throws leaves
        // this string as it was.
        String copy (other);
        *this = std::move (copy);
    }

    return *this;
}

String& String::operator= (String&& other) noexcept
{
    if (this != &other)
    {
        delete[] text;
        text = std::exchange (other.text, nullptr);
        textLength = std::exchange (other.textLength, 0);
        textCapacity = std::exchange (other.textCapacity, 0);
    }

    return *this;
}

String::~String()
{
    delete[] text;
}

// Frees nothing, so it may run only while text is null, as in the two constructors that call it.
void String::assign (const char* source, size_t sourceLength)
{
    textCapacity = capacityFor (sourceLength, 16);
    text = new char[textCapacity];
    currentPlatform->memcpy (text, source, sourceLength);
    text[sourceLength] = 0;
    textLength = sourceLength;
}

void String::append (const char* added)
{
    const auto addedLength = currentPlatform->strlen (added);
    const auto needed = textLength + addedLength;

    // Also true for a never filled string, whose capacity is 0, even when added is empty.
    if (needed >= textCapacity)
    {
        const auto newCapacity = capacityFor (needed, textCapacity);
        auto* newText = new char[newCapacity];

        if (text != nullptr)
            currentPlatform->memcpy (newText, text, textLength);

        delete[] text;
        text = newText;
        textCapacity = newCapacity;
    }

    currentPlatform->memcpy (text + textLength, added, addedLength);
    text[needed] = 0;
    textLength = needed;
}

bool String::operator== (const String& other) const noexcept
{
    // c_str() stands in for a null pointer, so a never filled string equals one filled with an
    // empty text.
    return textLength == other.textLength && currentPlatform->strcmp (c_str(), other.c_str()) == 0;
}

size_t StringHash::operator() (const String& s) const noexcept
{
    return computeMessageTag (s.c_str());
}

void consoleOutput (LogLevel level, const char* message)
{
    static constexpr const char* prefixes[] = { "[INFO]", "[WARNING]", "[ERROR]" };
    const auto levelIndex = static_cast<int> (level);

    // A level outside 0..2 is printed as [INFO] instead of indexing past the table.
    String line (prefixes[levelIndex >= 0 && levelIndex <= 2 ? levelIndex : 0]);
    line.append ("\t");
    line.append (message);
    line.append ("\n");
    currentPlatform->printMessage (line.c_str());
}

} // namespace Tessera
