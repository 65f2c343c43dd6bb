/*
 * Reads a file through a POSIX descriptor into a memory block, up to a byte cap. The file is
 * opened first and examined through the open descriptor, so the type check and the reading concern
 * the same file even if the path is changed meanwhile. Each failure leaves the block empty and
 * returns a reason.
 */
#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::String describeError (int error)
    {
        return juce::String::fromUTF8 (std::strerror (error));
    }

    // Closes the descriptor on every return path; a negative one, from a failed open, is left
    // alone.
    class ScopedDescriptor
    {
    public:
        explicit ScopedDescriptor (int descriptorToOwn) noexcept  : descriptor (descriptorToOwn) {}
        ~ScopedDescriptor()                                      { if (descriptor >= 0) ::close (descriptor); }

        int get() const noexcept  { return descriptor; }

    private:
        const int descriptor;

        JUCE_DECLARE_NON_COPYABLE (ScopedDescriptor)
    };
} // namespace

juce::Result readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents)
{
    // The largest size_t would make maxBytes + 1 wrap to 0, and the loop would read nothing.
    jassert (maxBytes < std::numeric_limits<size_t>::max());
    contents.reset();

    // Non-blocking, so that a named pipe without a writer cannot hold the caller at the open.
    const ScopedDescriptor descriptor (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));

    if (descriptor.get() < 0)
        return juce::Result::fail ("it cannot be opened: " + describeError (errno));

    struct stat status {};

    if (::fstat (descriptor.get(), &status) != 0)
        return juce::Result::fail ("it cannot be examined: " + describeError (errno));

    if (! S_ISREG (status.st_mode))
        return juce::Result::fail (S_ISDIR (status.st_mode) ? "it is a folder" : "it is not a regular file (a pipe, a device or the like)");

    // At most one byte beyond the cap is ever read: that byte alone tells that the file is too large.
    const auto limit = maxBytes + 1;
    size_t total = 0;
    char buffer[16384];

    // A read may return less than asked, so the loop goes on until end of file or the limit. With
    // maxBytes 20000 the limit is 20001: the first read asks for 16384 bytes and, if that is
    // filled, the second for 3617.
    while (total < limit)
    {
        const auto numRead = ::read (descriptor.get(), buffer, juce::jmin (sizeof (buffer), limit - total));

        if (numRead < 0)
        {
            // A signal interrupted the call before any data came; the read is simply repeated.
            if (errno == EINTR)
                continue;

            // Saved first, since freeing the block could change errno.
            const auto error = errno;
            contents.reset();
            return juce::Result::fail ("it cannot be read: " + describeError (error));
        }

        if (numRead == 0)
            break;

        contents.append (buffer, (size_t) numRead);
        total += (size_t) numRead;
    }

    if (total > maxBytes)
    {
        contents.reset();
        return juce::Result::fail ("it is larger than " + juce::String ((juce::int64) maxBytes) + " bytes");
    }

    return juce::Result::ok();
}
