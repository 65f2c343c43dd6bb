/*
 * Builds the ordered list of buffer names from a plain table. An entry's position is its slot
 * number, so inserting or reordering names shifts the slots of those after it.
 */
#include "SampleBufferIds.h"

#include <iterator>

namespace
{
    const char* const sampleBufferIdTexts[] =
    {
        "TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L", "TRIG_07L", "TRIG_08L",
        "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R", "TRIG_05R", "TRIG_06R", "TRIG_07R", "TRIG_08R",
        "SHAKEA_L", "SHAKEA_R", "SHAKEB_L", "SHAKEB_R",
        "COUNTA_1", "COUNTA_2", "COUNTA_3", "COUNTA_4",
        "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4"
    };
} // namespace

const juce::StringArray sampleBufferIds (sampleBufferIdTexts, (int) std::size (sampleBufferIdTexts));
