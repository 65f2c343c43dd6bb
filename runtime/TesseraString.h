#pragma once

#include <cstddef>

namespace Tessera
{

/** A growable, always NUL-terminated byte string whose capacity grows by doubling from 16 bytes. */
class String
{
public:
    String() noexcept = default;
    explicit String (const char* text);
    String (const String& other);
    String (String&& other) noexcept;
    String& operator= (const String& other);
    String& operator= (String&& other) noexcept;
    ~String();

    void append (const char* text);

    /** The text, or an empty text for a string that was never filled. */
    const char* c_str() const noexcept    { return text != nullptr ? text : ""; }
    const char* getText() const noexcept  { return text; }
    size_t length() const noexcept        { return textLength; }
    size_t capacity() const noexcept      { return textCapacity; }

    bool operator== (const String& other) const noexcept;
    bool operator!= (const String& other) const noexcept  { return ! operator== (other); }

private:
    void assign (const char* source, size_t sourceLength);

    char* text = nullptr;
    size_t textLength = 0;
    size_t textCapacity = 0;
};

/** Hashes a String with the message-tag function, for the runtime's maps keyed by text. */
struct StringHash
{
    size_t operator() (const String& s) const noexcept;
};

} // namespace Tessera
