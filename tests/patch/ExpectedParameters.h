#pragma once

#include <array>
#include <string>
#include <vector>

/** The patch's 56 parameters as the product describes them, in index order. */
struct ExpectedParameter
{
    int index;
    std::string name;
    double minimum;
    double maximum;
    double initialValue;
    int steps;
    double exponent;
    std::string unit;
    std::vector<std::string> choices;
};

inline const std::array<ExpectedParameter, 56>& expectedParameters()
{
    static const std::array<ExpectedParameter, 56> table { {
        { 0,  "Fader",          0,    1,   0,   0,   1,   "",   {} },
        { 1,  "Looper Enable",  0,    1,   0,   2,   1,   "",   { "Off", "On" } },
        { 2,  "GraceTime",      10,   300, 150, 0,   1,   "ms", {} },
        { 3,  "Looper Bars",    0,    4,   4,   5,   1,   "",   { "8", "4", "2", "1", "0.5" } },
        { 4,  "Spread",         0,    1,   1,   0,   1,   "",   {} },
        { 5,  "Looper Clear",   0,    1,   0,   2,   1,   "",   { "Crystal", "Clear" } },
        { 6,  "Skew",           -1,   1,   0,   0,   1,   "",   {} },
        { 7,  "Quantize",       0,    7,   3,   8,   1,   "",   { "Ext", "8n", "8nt", "16n", "16nt", "32n", "32nt", "Off" } },
        { 8,  "Invert Skew",    0,    1,   0,   2,   1,   "",   {} },
        { 9,  "Trig A Right",   0,    1,   1,   2,   1,   "",   {} },
        { 10, "Trig B Right",   0,    1,   1,   2,   1,   "",   {} },
        { 11, "Trig C Right",   0,    1,   1,   2,   1,   "",   {} },
        { 12, "Trig D Right",   0,    1,   1,   2,   1,   "",   {} },
        { 13, "Trig E Right",   0,    1,   1,   2,   1,   "",   {} },
        { 14, "Trig F Right",   0,    1,   1,   2,   1,   "",   {} },
        { 15, "Trig G Right",   0,    1,   1,   2,   1,   "",   {} },
        { 16, "Trig H Right",   0,    1,   1,   2,   1,   "",   {} },
        { 17, "Trig A Left",    0,    1,   1,   2,   1,   "",   {} },
        { 18, "Trig B Left",    0,    1,   1,   2,   1,   "",   {} },
        { 19, "Trig C Left",    0,    1,   1,   2,   1,   "",   {} },
        { 20, "Trig D Left",    0,    1,   1,   2,   1,   "",   {} },
        { 21, "Trig E Left",    0,    1,   1,   2,   1,   "",   {} },
        { 22, "Trig F Left",    0,    1,   1,   2,   1,   "",   {} },
        { 23, "Trig G Left",    0,    1,   1,   2,   1,   "",   {} },
        { 24, "Trig H Left",    0,    1,   1,   2,   1,   "",   {} },
        { 25, "Shaker",         0,    1,   1,   0,   1,   "",   {} },
        { 26, "Shake Right",    0,    1,   1,   2,   1,   "",   {} },
        { 27, "Shake Left",     0,    1,   1,   2,   1,   "",   {} },
        { 28, "Base Note",      0,    100, 36,  101, 1,   "",   {} },
        { 29, "Global Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { 30, "Global Pan",     -1,   1,   0,   0,   1,   "",   {} },
        { 31, "Group1 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { 32, "Group2 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { 33, "Group1 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { 34, "Group1 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { 35, "Global Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { 36, "Group2 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { 37, "Group2 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { 38, "Group3 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { 39, "Group4 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { 40, "Group3 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { 41, "Group3 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { 42, "Group4 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { 43, "Group4 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { 44, "Group5 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { 45, "Group6 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { 46, "Group5 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { 47, "Group5 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { 48, "Group6 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { 49, "Group6 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { 50, "Group7 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { 51, "Group8 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { 52, "Group7 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { 53, "Group7 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { 54, "Group8 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { 55, "Group8 Filter",  -100, 100, 0,   0,   1,   "",   {} },
    } };

    return table;
}
