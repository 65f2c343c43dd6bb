#pragma once

#include <cctype>
#include <string>

/** Turns a case's description into a test name: "a word keeps its slot" → "AWordKeepsItsSlot". */
inline std::string toTestCaseName (const std::string& description)
{
    std::string name;
    bool startsWord = true;

    for (const auto c : description)
    {
        if (std::isalnum (static_cast<unsigned char> (c)) == 0)
        {
            startsWord = true;
            continue;
        }

        name += startsWord ? static_cast<char> (std::toupper (static_cast<unsigned char> (c))) : c;
        startsWord = false;
    }

    return name;
}

/** For INSTANTIATE_TEST_SUITE_P: names each case after its description. */
struct NamedAfterDescription
{
    template <typename ParamInfo>
    std::string operator() (const ParamInfo& info) const
    {
        return toTestCaseName (info.param.name);
    }
};
