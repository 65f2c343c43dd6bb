#include "ControlsTestProcessor.h"
#include "JucePrinters.h"
#include "PatchListMessage.h"
#include "TestImages.h"

#include "TrigPointsControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    /** The display at its place in the editor, 144 × 64 units, painted in black. */
    juce::Image paintDisplay (TrigPointsControls& display)
    {
        juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);
        juce::Graphics g (image);
        display.paint (g);
        return image;
    }

    /** The centres of the marks crossing one row of the image: each run of painted pixels,
        weighted by its coverage.
    */
    std::vector<float> markCentresInRow (const juce::Image& image, int y)
    {
        std::vector<float> centres;
        float weightedSum = 0.0f, weight = 0.0f;

        for (int x = 0; x <= image.getWidth(); ++x)
        {
            const auto alpha = x < image.getWidth() ? image.getPixelAt (x, y).getFloatAlpha() : 0.0f;

            if (alpha > 0.0f)
            {
                weightedSum += alpha * ((float) x + 0.5f);
                weight += alpha;
            }
            else if (weight > 0.0f)
            {
                centres.push_back (weightedSum / weight);
                weightedSum = weight = 0.0f;
            }
        }

        return centres;
    }

    /** The columns may come in any order; the marks are found from left to right. */
    void expectMarksAt (const juce::Image& image, int y, std::vector<float> expected)
    {
        SCOPED_TRACE ("row " + juce::String (y));
        std::sort (expected.begin(), expected.end());
        const auto centres = markCentresInRow (image, y);
        ASSERT_EQ (centres.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (centres[i], expected[i], 0.05f) << "mark " << i;
    }

    // Rows that every mark of a side crosses (the marks stop 0 to 12 units from the edge), and
    // rows through the faint ticks halfway between them, which the marks cross too.
    constexpr int rightMarksRow = 16, leftMarksRow = 48, rightTicksRow = 22, leftTicksRow = 42;

    const std::vector<float> defaultColumns { 9, 27, 45, 63, 81, 99, 117, 135 };
    const std::vector<float> defaultColumnsAndTicks { 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 108, 117, 126, 135 };

    class TrigPointsControlsTest  : public testing::Test
    {
    protected:
        TrigPointsControlsTest()
        {
            display.setBounds (136, 456, 144, 64);
            display.colour = juce::Colours::black;
        }

        ControlsTestProcessor processor;
        TrigPointsControls display { processor.get() };
    };
} // namespace

TEST_F (TrigPointsControlsTest, BeforeAnyListTheMarksStandEvenlySpaced)
{
    const auto image = paintDisplay (display);

    expectMarksAt (image, rightMarksRow, defaultColumns);
    expectMarksAt (image, leftMarksRow, defaultColumns);
    expectMarksAt (image, rightTicksRow, defaultColumnsAndTicks);
    expectMarksAt (image, leftTicksRow, defaultColumnsAndTicks);

    // The ticks are faint: a quarter of the ink where a thin mark has half.
    EXPECT_NEAR (image.getPixelAt (18, rightTicksRow).getAlpha(), 0x20, 1);
    EXPECT_NEAR (image.getPixelAt (27, rightTicksRow).getAlpha(), 0x40, 1);

    // The 16-unit gap along the middle stays clear.
    EXPECT_TRUE (markCentresInRow (image, 32).empty());
    EXPECT_TRUE (markCentresInRow (image, 25).empty());
}

TEST_F (TrigPointsControlsTest, TheOuterMarksAreThickAndReachTheEdgesTheInnerOnesStopShort)
{
    const auto image = paintDisplay (display);

    // Right A and H (thick) reach the top edge; right B stops 4 units, D and E 12 units below it.
    EXPECT_GT (image.getPixelAt (8, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (134, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (26, 2).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (26, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (62, 10).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (62, 13).getAlpha(), 0);

    // Left A reaches the bottom edge.
    EXPECT_GT (image.getPixelAt (8, 63).getAlpha(), 0);

    // A thick mark covers two full columns, a thin one two half columns, in half the ink's alpha.
    EXPECT_EQ (image.getPixelAt (8, rightMarksRow).getAlpha(), 0x80);
    EXPECT_EQ (image.getPixelAt (9, rightMarksRow).getAlpha(), 0x80);
    EXPECT_NEAR (image.getPixelAt (26, rightMarksRow).getAlpha(), 0x40, 1);
    EXPECT_NEAR (image.getPixelAt (27, rightMarksRow).getAlpha(), 0x40, 1);
}

TEST_F (TrigPointsControlsTest, TheListsThePatchSendsMoveTheMarks)
{
    display.handleMessage (listMessage ("Right Trig Points", { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8 }));
    display.handleMessage (listMessage ("Left Trig Points", { 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85 }));

    const auto image = paintDisplay (display);
    expectMarksAt (image, rightMarksRow, { 14, 28, 43, 57, 72, 86, 100, 115 });
    expectMarksAt (image, leftMarksRow, { 21, 36, 50, 64, 79, 93, 108, 122 });
}

TEST_F (TrigPointsControlsTest, OtherListsAndShortListsLeaveTheRestAlone)
{
    display.handleMessage (listMessage ("GroupRms", { 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 }));
    display.handleMessage (listMessage ("Trig", { 3, 1 }));

    Tessera::MessageEvent number;
    number.tag = Tessera::computeMessageTag ("Left Trig Points");
    number.type = Tessera::MessageEvent::Number;
    number.number = 0.5;
    display.handleMessage (number);

    display.handleMessage (listMessage ("Right Trig Points", { 0.5, 0.6 }));
    display.handleMessage (listMessage ("Left Trig Points", {}));

    const auto image = paintDisplay (display);
    expectMarksAt (image, rightMarksRow, { 72, 86, 45, 63, 81, 99, 117, 135 });
    expectMarksAt (image, leftMarksRow, defaultColumns);
}

TEST_F (TrigPointsControlsTest, ATwelveValueListFillsOnlyTheEightPoints)
{
    display.handleMessage (listMessage ("Right Trig Points", { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.05, 0.05, 0.05, 0.05 }));
    display.handleMessage (listMessage ("Left Trig Points", { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.95, 0.95, 0.95, 0.95 }));

    const auto image = paintDisplay (display);
    expectMarksAt (image, rightMarksRow, { 14, 28, 43, 57, 72, 86, 100, 115 });
    expectMarksAt (image, leftMarksRow, { 14, 28, 43, 57, 72, 86, 100, 115 });
}

TEST_F (TrigPointsControlsTest, OnlyTheInksColourCounts)
{
    display.colour = juce::Colour (0x10ffffff);
    const auto pixel = paintDisplay (display).getPixelAt (9, rightMarksRow);

    EXPECT_EQ (pixel.getAlpha(), 0x80);
    EXPECT_LE (TestImages::channelDistance (pixel, juce::Colours::white), 3) << pixel.toDisplayString (true);
}

TEST_F (TrigPointsControlsTest, ItAsksThePatchForThePointsAndDrawsTheAnswer)
{
    // Recorded beside the display: what the patch answers to the display's request.
    struct Recorder  : TesseraAudioProcessor::MessageListener
    {
        void handleMessage (const Tessera::MessageEvent& message) override
        {
            if (message.tag == Tessera::computeMessageTag ("Right Trig Points") && message.list != nullptr)
                rightPoints.assign (message.list->begin(), message.list->end());
        }

        std::vector<double> rightPoints;
    } recorder;

    processor.get().addMessageListener (&recorder);
    processor.setNormalised ("Spread", 0.4f);
    processor.play();
    processor.get().removeMessageListener (&recorder);

    ASSERT_EQ (recorder.rightPoints.size(), 8u);
    std::vector<float> columns;

    for (const auto point : recorder.rightPoints)
        columns.push_back (std::floor ((float) (point * 144.0)));

    EXPECT_NE (columns, defaultColumns);
    expectMarksAt (paintDisplay (display), rightMarksRow, columns);
}

TEST_F (TrigPointsControlsTest, NeverTakesTheMouse)
{
    bool self = true, children = true;
    display.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
}
