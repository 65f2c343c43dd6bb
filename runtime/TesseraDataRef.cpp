/*
 * Manages the memory behind the patch's data blocks and carries the remains of hand-overs off the
 * audio thread. Texts and self-allocated blocks move between records by handing over the pointer,
 * so each keeps a single owner. An ExternalDataEvent built with its full constructor allocates its
 * FinishedDataEvent at once, so FinishedDataEvents::add only has to link it in, and destroyAll
 * frees it later.
 */
#include "TesseraDataRef.h"

#include "TesseraPlatform.h"

#include <utility>

namespace Tessera
{

namespace
{
    /** A copy of the text in a block from the platform, or null for no text. */
    char* copyText (const char* text)
    {
        if (text == nullptr)
            return nullptr;

        const auto bytes = currentPlatform->strlen (text) + 1;
        auto* copy = static_cast<char*> (currentPlatform->malloc (bytes));
        currentPlatform->memcpy (copy, text, bytes);
        return copy;
    }

    void freeText (char*& text) noexcept
    {
        if (text != nullptr)
        {
            currentPlatform->free (text);
            text = nullptr;
        }
    }
}

//==============================================================================
DataRef::~DataRef()
{
    releaseAll();
}

void DataRef::setName (const char* newId)
{
    // Copied before the old text is freed, so newId may point at the record's own id. Null clears
    // the name.
    auto* copy = copyText (newId);
    freeText (id);
    id = copy;
}

void DataRef::setTag (const char* newTag)
{
    auto* copy = copyText (newTag);
    freeText (tag);
    tag = copy;
}

void DataRef::takeOver (DataRef& other) noexcept
{
    if (this == &other)
        return;

    // What this record still owns goes first, since the assignments below would overwrite the only
    // pointers to it.
    releaseAll();

    id = std::exchange (other.id, nullptr);
    auxText = std::exchange (other.auxText, nullptr);
    tag = std::exchange (other.tag, nullptr);
    sizeInBytes = std::exchange (other.sizeInBytes, 0);
    requestedSizeInBytes = std::exchange (other.requestedSizeInBytes, 0);
    data = std::exchange (other.data, nullptr);
    touched = other.touched;
    // The flag moves with the pointer, so only one of the two records frees the block.
    allocated = std::exchange (other.allocated, false);
    fresh = false;
    internal = other.internal;
    index = std::exchange (other.index, DataRefIndex (-1));
    dataType = other.dataType;
}

void DataRef::releaseAll() noexcept
{
    // Only a block this record allocated itself is its to free; an external block goes back
    // through the release function that came with it.
    if (allocated && data != nullptr)
        currentPlatform->free (data);

    // An external block's pointer is dropped too, without a free. With the fields cleared, a
    // second call, such as the destructor's, finds nothing left to free.
    data = nullptr;
    allocated = false;
    sizeInBytes = 0;

    freeText (id);
    freeText (auxText);
    freeText (tag);
}

//==============================================================================
DataRefSet::~DataRefSet()
{
    // Only the array of pointers belongs to the set; the records it points to are left alone.
    if (refs != nullptr)
        currentPlatform->free (refs);
}

void DataRefSet::takeOver (DataRefSet& other) noexcept
{
    if (this == &other)
        return;

    if (refs != nullptr)
        currentPlatform->free (refs);

    count = other.count;
    current = other.current;
    index = other.index;
    refs = std::exchange (other.refs, nullptr);
}

//==============================================================================
FinishedDataEvents::~FinishedDataEvents()
{
    destroyAll();
}

void FinishedDataEvents::add (std::unique_ptr<FinishedDataEvent> finished) noexcept
{
    if (finished == nullptr)
        return;

    auto* node = finished.release();
    node->next = head.load (std::memory_order_relaxed);

    // When another thread got in first, the failed exchange writes the new head into node->next,
    // so the retry needs no body. The release order makes the node's contents visible to the
    // acquire in destroyAll.
    while (! head.compare_exchange_weak (node->next, node, std::memory_order_release, std::memory_order_relaxed))
    {
    }
}

size_t FinishedDataEvents::destroyAll() noexcept
{
    // Taking the whole list in one exchange leaves no node that another taker could also see.
    auto* node = head.exchange (nullptr, std::memory_order_acquire);
    size_t count = 0;

    while (node != nullptr)
    {
        // Owned until the end of the pass, so next is read before the node is deleted.
        std::unique_ptr<FinishedDataEvent> owned (node);
        node = node->next;
        ++count;
    }

    return count;
}

//==============================================================================
ExternalDataEvent::ExternalDataEvent (const char* idText, char* block, uint64_t bytes, DataType blockType,
                                      Kind eventKind, ReleaseFunction releaseFunction)
    : id (std::make_shared<String> (idText)),
      data (block),
      sizeInBytes (bytes),
      type (blockType),
      kind (eventKind),
      release (std::move (releaseFunction)),
      finished (std::make_unique<FinishedDataEvent>())
{
}

} // namespace Tessera
