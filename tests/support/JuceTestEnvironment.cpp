// Processors start timers and parameter states that expect a message manager, as in a host.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
    class JuceTestEnvironment  : public testing::Environment
    {
    public:
        void SetUp() override       { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override    { juce.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    };

    [[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment (new JuceTestEnvironment);
} // namespace
