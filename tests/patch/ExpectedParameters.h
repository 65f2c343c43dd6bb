/*
 * Holds a reference table of the patch's parameters for tests to compare against, written out by
 * hand and not derived from the patch, so that a change on either side shows up as a difference.
 * One function builds the table on its first call and hands out the same read-only object
 * afterwards. A row gives the range, starting value, step count, curve, unit and choice names of
 * one parameter, and the rows stand in index order.
 */
#pragma once

#include "PatchParameter.h"

#include <array>
#include <string>
#include <vector>

/** The patch's 56 parameters as the product describes them, in index order. */
struct ExpectedParameter
{
    /* Has to agree with the row's position, counted from 0: trigARight is the tenth row and so
       stands for index 9. */
    Tessera::ParameterIndex index;
    /* Spelled exactly as shown to the user, which does not always follow the enumerator:
       "GraceTime" has no space while "Looper Enable" has one. */
    std::string name;
    double minimum;
    double maximum;
    /* In plain units, not normalised, and within minimum and maximum. For a parameter with choices
       it is a position in that list: Quantize starts at 3, which is "16n", and Looper Bars at 4,
       which is "0.5". */
    double initialValue;
    /* 0 marks a continuous parameter. Otherwise it counts the whole numbers from minimum to
       maximum with both ends included, so 0 to 100 for Base Note gives 101, not 100. */
    int steps;
    /* 1 except for the gains, which run from -72 to 6 dB with 0.3. */
    double exponent;
    /* Empty where no unit is shown; the gains use "dB" and GraceTime uses "ms". */
    std::string unit;
    /* Either empty or one name per step, in order of value. A stepped parameter may have none, as
       the trig switches do with their two steps. */
    std::vector<std::string> choices;
};

/* Being inline, it can be included by several test sources without clashing definitions, and they
   all share the one table inside it. */
inline const std::array<ExpectedParameter, 56>& expectedParameters()
{
    using P = Tessera::PatchParameter;

    /* The size is fixed at 56: a row too many does not compile, but a missing one would leave a
       blank row with an empty name at the end, so change the count here and in the return type
       together with the rows. */
    static const std::array<ExpectedParameter, 56> table { {
        { P::fader,          "Fader",          0,    1,   0,   0,   1,   "",   {} },
        { P::looperEnable,   "Looper Enable",  0,    1,   0,   2,   1,   "",   { "Off", "On" } },
        { P::graceTime,      "GraceTime",      10,   300, 150, 0,   1,   "ms", {} },
        { P::looperBars,     "Looper Bars",    0,    4,   4,   5,   1,   "",   { "8", "4", "2", "1", "0.5" } },
        { P::spread,         "Spread",         0,    1,   1,   0,   1,   "",   {} },
        { P::looperClear,    "Looper Clear",   0,    1,   0,   2,   1,   "",   { "Crystal", "Clear" } },
        { P::skew,           "Skew",           -1,   1,   0,   0,   1,   "",   {} },
        { P::quantize,       "Quantize",       0,    7,   3,   8,   1,   "",   { "Ext", "8n", "8nt", "16n", "16nt", "32n", "32nt", "Off" } },
        { P::invertSkew,     "Invert Skew",    0,    1,   0,   2,   1,   "",   {} },
        { P::trigARight,     "Trig A Right",   0,    1,   1,   2,   1,   "",   {} },
        { P::trigBRight,     "Trig B Right",   0,    1,   1,   2,   1,   "",   {} },
        { P::trigCRight,     "Trig C Right",   0,    1,   1,   2,   1,   "",   {} },
        { P::trigDRight,     "Trig D Right",   0,    1,   1,   2,   1,   "",   {} },
        { P::trigERight,     "Trig E Right",   0,    1,   1,   2,   1,   "",   {} },
        { P::trigFRight,     "Trig F Right",   0,    1,   1,   2,   1,   "",   {} },
        { P::trigGRight,     "Trig G Right",   0,    1,   1,   2,   1,   "",   {} },
        { P::trigHRight,     "Trig H Right",   0,    1,   1,   2,   1,   "",   {} },
        { P::trigALeft,      "Trig A Left",    0,    1,   1,   2,   1,   "",   {} },
        { P::trigBLeft,      "Trig B Left",    0,    1,   1,   2,   1,   "",   {} },
        { P::trigCLeft,      "Trig C Left",    0,    1,   1,   2,   1,   "",   {} },
        { P::trigDLeft,      "Trig D Left",    0,    1,   1,   2,   1,   "",   {} },
        { P::trigELeft,      "Trig E Left",    0,    1,   1,   2,   1,   "",   {} },
        { P::trigFLeft,      "Trig F Left",    0,    1,   1,   2,   1,   "",   {} },
        { P::trigGLeft,      "Trig G Left",    0,    1,   1,   2,   1,   "",   {} },
        { P::trigHLeft,      "Trig H Left",    0,    1,   1,   2,   1,   "",   {} },
        { P::shaker,         "Shaker",         0,    1,   1,   0,   1,   "",   {} },
        { P::shakeRight,     "Shake Right",    0,    1,   1,   2,   1,   "",   {} },
        { P::shakeLeft,      "Shake Left",     0,    1,   1,   2,   1,   "",   {} },
        { P::baseNote,       "Base Note",      0,    100, 36,  101, 1,   "",   {} },
        { P::globalGain,     "Global Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { P::globalPan,      "Global Pan",     -1,   1,   0,   0,   1,   "",   {} },
        { P::group1Gain,     "Group1 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { P::group2Gain,     "Group2 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { P::group1Pitch,    "Group1 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { P::group1Filter,   "Group1 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { P::globalPitch,    "Global Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { P::group2Pitch,    "Group2 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { P::group2Filter,   "Group2 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { P::group3Gain,     "Group3 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { P::group4Gain,     "Group4 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { P::group3Pitch,    "Group3 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { P::group3Filter,   "Group3 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { P::group4Pitch,    "Group4 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { P::group4Filter,   "Group4 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { P::group5Gain,     "Group5 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { P::group6Gain,     "Group6 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { P::group5Pitch,    "Group5 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { P::group5Filter,   "Group5 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { P::group6Pitch,    "Group6 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { P::group6Filter,   "Group6 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { P::group7Gain,     "Group7 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { P::group8Gain,     "Group8 Gain",    -72,  6,   0,   0,   0.3, "dB", {} },
        { P::group7Pitch,    "Group7 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { P::group7Filter,   "Group7 Filter",  -100, 100, 0,   0,   1,   "",   {} },
        { P::group8Pitch,    "Group8 Pitch",   -12,  12,  0,   0,   1,   "",   {} },
        { P::group8Filter,   "Group8 Filter",  -100, 100, 0,   0,   1,   "",   {} },
    } };

    /* The table lives until the program ends, so callers may keep the reference and need no copy. */
    return table;
}
