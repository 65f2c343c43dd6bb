#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

/** The host's URID map and unmap features: every URI gets the next number, for the host's life. */
class UridMap
{
public:
    UridMap();

    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map* getMapFeatureData()          { return &mapFeatureData; }
    LV2_URID_Unmap* getUnmapFeatureData()      { return &unmapFeatureData; }

private:
    std::vector<std::string> uris;
    std::map<std::string, LV2_URID> uridsByUri;
    LV2_URID_Map mapFeatureData {};
    LV2_URID_Unmap unmapFeatureData {};

    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;
};
