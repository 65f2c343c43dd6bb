#pragma once

#include <juce_core/juce_core.h>

/** The libraries and fonts that this product is built on and thanks in its credits window, as one
    line of names separated by a comma and a blank (the window wraps it).
*/
inline const juce::String creditsText { "JUCE, nlohmann_json, moodycamel queues, libcurl, libsndfile, Expat, FLAC, "
                                        "Ogg Vorbis, FreeType, DejaVu Fonts, GoogleTest, Google Benchmark, Lilv" };
