/*
 * Numbers URIs for LV2 plug-ins and turns the numbers back into text. The constructor fills both
 * feature structs with functions that cast the handle back to this object. Calls through the C
 * interface thus reach the same tables as direct ones.
 */
#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

namespace lv2host
{

/** The host's URID map and unmap features: every URI gets the next number, for the host's life. */
class UridMap
{
public:
    UridMap()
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

    LV2_URID map (const char* uri)
    {
        const auto found = uridsByUri.find (uri);

        if (found != uridsByUri.end())
            return found->second;

        uris.emplace_back (uri);
        // Taken after the append, so the first URI gets 1; LV2 keeps 0 for no URID.
        const auto urid = static_cast<LV2_URID> (uris.size());
        uridsByUri.emplace (uri, urid);
        return urid;
    }

    const char* unmap (LV2_URID urid) const
    {
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map* getMapFeatureData()      { return &mapFeatureData; }
    LV2_URID_Unmap* getUnmapFeatureData()  { return &unmapFeatureData; }

private:
    std::vector<std::string> uris;
    std::map<std::string, LV2_URID> uridsByUri;
    LV2_URID_Map mapFeatureData {};
    LV2_URID_Unmap unmapFeatureData {};

    // A copy would carry handles that still point at the original object.
    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;
};

} // namespace lv2host
