#include "TesseraDataViews.h"

#include "TesseraPlatform.h"

namespace Tessera
{

void growToRequestedSize (DataRef& record)
{
    const auto requested = record.requestedSizeInBytes;

    if (requested == 0)
        return;

    if (requested > record.sizeInBytes || ! record.allocated)
    {
        auto* block = static_cast<char*> (currentPlatform->calloc (static_cast<size_t> (requested), 1));

        // Only the record's own block is copied and freed: an external block belongs to
        // whoever handed it in and goes back through its release function.
        if (record.allocated && record.data != nullptr)
        {
            currentPlatform->memcpy (block, record.data, static_cast<size_t> (record.sizeInBytes));
            currentPlatform->free (record.data);
            record.fresh = false;
        }
        else
        {
            record.fresh = true;
        }

        record.data = block;
        record.allocated = true;
    }

    record.sizeInBytes = requested;
}

} // namespace Tessera
