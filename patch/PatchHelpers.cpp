/*
 * Resizes block buffers through the platform, and splits, refills and copies lists of numbers
 * within the storage they own.
 */
#include "PatchHelpers.h"

#include "TesseraPlatform.h"

#include <algorithm>

namespace Tessera
{

void growBlockBuffer (double*& buffer, size_t keptFrames, size_t newFrames)
{
    buffer = static_cast<double*> (currentPlatform->realloc (buffer, newFrames * sizeof (double)));

    // When the buffer shrinks there is no new tail, and the unsigned difference would wrap.
    if (buffer != nullptr && keptFrames < newFrames)
        currentPlatform->memset (buffer + keptFrames, 0, (newFrames - keptFrames) * sizeof (double));
}

list takeListSegment (list& source)
{
    const auto taken = std::min<uint64_t> (source.size(), 3);

    list segment;

    for (uint64_t i = 0; i < taken; ++i)
        segment.push (source[i]);

    const auto remaining = source.size() - taken;

    if (remaining < 1)
    {
        source.clear();
        return segment;
    }

    // Moves the rest to the front in ascending order, so each value is read before it is
    // overwritten: of five values, 3 and 4 move to 0 and 1.
    for (uint64_t i = 0; i < remaining; ++i)
        source[i] = source[taken + i];

    source.resize (remaining);
    return segment;
}

void setList (list& target, std::initializer_list<double> values)
{
    target.clear();

    for (const auto v : values)
        target.push (v);
}

void copyListInPlace (list& target, const list& source)
{
    // Copying a list onto itself would hand memcpy overlapping ranges, which it doesn't allow.
    if (&target == &source)
        return;

    target.resize (source.size());

    if (! source.empty())
        currentPlatform->memcpy (target.begin(), source.begin(), static_cast<size_t> (source.size()) * sizeof (double));
}

} // namespace Tessera
