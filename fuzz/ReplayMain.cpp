// Runs saved inputs through a fuzz target's entry function without libFuzzer, so that the seed
// corpora and the reproducers are ordinary tests in every build, with or without sanitizers: every
// file named, and every file below every folder named, in the order of their paths. Each input's
// name is printed before it runs, so a crash or a hang names its input.

#include "FuzzSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace
{
    std::vector<std::filesystem::path> collectInputs (int argc, char** argv)
    {
        std::vector<std::filesystem::path> inputs;

        for (int i = 1; i < argc; ++i)
        {
            const std::filesystem::path path (argv[i]);

            if (std::filesystem::is_directory (path))
            {
                for (const auto& entry : std::filesystem::recursive_directory_iterator (path))
                    if (entry.is_regular_file())
                        inputs.push_back (entry.path());
            }
            else
            {
                inputs.push_back (path);
            }
        }

        std::sort (inputs.begin(), inputs.end());
        return inputs;
    }
} // namespace

int main (int argc, char** argv)
{
    LLVMFuzzerInitialize (&argc, &argv);
    const auto inputs = collectInputs (argc, argv);

    if (inputs.empty())
    {
        std::cerr << "No inputs to replay" << std::endl;
        return 1;
    }

    for (const auto& path : inputs)
    {
        std::ifstream file (path, std::ios::binary);

        if (! file)
        {
            std::cerr << "Cannot read " << path << std::endl;
            return 1;
        }

        const std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
        std::cout << "Replaying " << path.string() << " (" << bytes.size() << " bytes)" << std::endl;

        // libFuzzer never hands over a null pointer, not even for an empty input.
        const uint8_t none = 0;
        LLVMFuzzerTestOneInput (bytes.empty() ? &none : bytes.data(), bytes.size());
    }

    std::cout << "Replayed " << inputs.size() << " inputs" << std::endl;
    Fuzz::shutDown();
    return 0;
}
