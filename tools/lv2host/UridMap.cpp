/*
 * Numbers URIs by their position in uris, counted from one, with uridsByUri as the index for the
 * opposite direction. The two captureless lambdas let C callers reach map and unmap through the
 * feature structs.
 */
#include "UridMap.h"

UridMap::UridMap()
{
    mapFeatureData.handle = this;
    mapFeatureData.map = [] (LV2_URID_Map_Handle handle, const char* uri)
    {
        return static_cast<UridMap*> (handle)->map (uri);
    };

    unmapFeatureData.handle = this;
    unmapFeatureData.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        return static_cast<UridMap*> (handle)->unmap (urid);
    };
}

LV2_URID UridMap::map (const char* uri)
{
    const auto found = uridsByUri.find (uri);

    if (found != uridsByUri.end())
        return found->second;

    uris.emplace_back (uri);
    // Taken after the append, so the first URI gets 1 and 0, which LV2 reserves, is never issued.
    const auto urid = (LV2_URID) uris.size();
    uridsByUri.emplace (uri, urid);
    return urid;
}

const char* UridMap::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}
