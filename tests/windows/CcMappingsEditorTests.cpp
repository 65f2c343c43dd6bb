// The mappings editor inside the MIDI mappings window, on the virtual display, driven by real
// clicks and by control changes handed to the processor's mapper.

#include "MappingsWindowHost.h"

#include "WindowImages.h"

#include "HeapAllocationCounter.h"
#include "LockCounter.h"

#include <thread>

namespace
{
    /** The filled width of a bar painted by itself: the run of green pixels along its middle. */
    int filledWidth (juce::Component& bar)
    {
        // The bar is painted straight into an image, so the result shows its present state without
        // waiting for a repaint on the display.
        const auto image = WindowImages::paintOf (bar);
        int width = 0;

        // The width is checked first, so a completely filled bar ends the loop at the image's
        // edge. Counting stops at the first pixel of another colour.
        while (width < image.getWidth() && image.getPixelAt (width, image.getHeight() / 2) == CcMappingsEditor::valueBarColour)
            ++width;

        return width;
    }

    // The toggle state of each row's learn button, from the top row down. Comparing the whole
    // array checks the number of rows as well as which of them is learning.
    juce::Array<bool> learnStates (CcMappingsEditor& editor)
    {
        juce::Array<bool> states;

        for (auto* row : editor.items)
            states.add (row->learnButton.getToggleState());

        return states;
    }
}

TEST (CcMappingsEditor, AddMappingOnAnEmptyListAddsTheDefaultMapping)
{
    MappingsWindowHost host;
    host.open();
    ASSERT_TRUE (host.editor().items.isEmpty());

    host.click (host.editor().addButton);

    // A described mapping reads as parameter, CC number, minimum and maximum, the last two as
    // normalised values with three decimals.
    EXPECT_EQ (host.describeMappings(), juce::StringArray ("Fader 1 0.000 1.000"));
    ASSERT_EQ (host.editor().items.size(), 1);
    auto& row = host.row (0);
    EXPECT_FALSE (row.learnButton.getToggleState());
    // Item ids are the CC number plus one, because a combo box keeps id 0 for "nothing selected".
    // CC 1 therefore has id 2.
    EXPECT_EQ (row.ccSelector.getSelectedId(), 2);
    EXPECT_EQ (row.ccSelector.getText(), "1 - Modulation Wheel (coarse)");
    EXPECT_EQ (row.parameterSelector.getText(), "Fader");
    EXPECT_EQ (row.minSlider.getValue(), 0.0);
    EXPECT_EQ (row.maxSlider.getValue(), 1.0);
    EXPECT_EQ (row.parameterValueIndicator.parameter, &host.parameter ("Fader"));
}

TEST (CcMappingsEditor, ARowShowsItsMappingInTheParametersOwnUnits)
{
    MappingsWindowHost host;
    // The limits given here are normalised, from 0 to 1, whatever the parameter's own range is.
    // The CC number -1 marks a mapping that has no controller yet.
    host.addMappings ({ MappingsWindowHost::mappingOf (7, "Skew", 0.25f, 1.0f), MappingsWindowHost::mappingOf (-1, "Quantize", 0.0f, 1.0f) });
    // The learn is begun for the placeholder that was just added, so there are still two rows and
    // not three.
    host.mapper().beginLearn (juce::Identifier ("Quantize"), -1);
    host.open();

    ASSERT_EQ (host.editor().items.size(), 2);
    auto& skew = host.row (0);
    EXPECT_EQ (skew.ccSelector.getText(), "7 - Volume (coarse)");
    EXPECT_EQ (skew.parameterSelector.getText(), "Skew");
    EXPECT_EQ (skew.minSlider.getMinimum(), -1.0);
    EXPECT_EQ (skew.minSlider.getMaximum(), 1.0);
    // A quarter of the way from -1 to 1 is -1 + 0.25 * 2 = -0.5.
    EXPECT_DOUBLE_EQ (skew.minSlider.getValue(), -0.5);
    EXPECT_DOUBLE_EQ (skew.maxSlider.getValue(), 1.0);
    // The slider is asked with the value in the parameter's range, -0.5, but the parameter with
    // the normalised 0.25. Both must give the same text, with the unit after it.
    EXPECT_EQ (skew.minSlider.getTextFromValue (-0.5), host.parameter ("Skew").getText (0.25f, 4) + " " + host.parameter ("Skew").getLabel());
    EXPECT_FALSE (skew.learnButton.getToggleState());

    // A placeholder shows no CC, and its row is the learning one.
    auto& quantize = host.row (1);
    // With ids being the CC number plus one, the placeholder's -1 comes out as 0, which is the
    // combo box's empty selection.
    EXPECT_EQ (quantize.ccSelector.getSelectedId(), 0);
    EXPECT_TRUE (quantize.learnButton.getToggleState());
    EXPECT_EQ (quantize.maxSlider.getValue(), 7.0);
    // Both texts are trimmed, so that blanks around them, such as the one left before an empty
    // unit label, do not count as a difference.
    EXPECT_EQ (quantize.maxSlider.getTextFromValue (7.0).trim(), host.parameter ("Quantize").getText (1.0f, 4).trim());
}

TEST (CcMappingsEditor, TheCcSelectorOffersTheCcsZeroTo122WithTheirNames)
{
    CcMappingsEditor::Item::CcSelector selector;

    // Stops the test here if the count is wrong, since the loop below asks for items by index.
    ASSERT_EQ (selector.getNumItems(), 123);

    for (int cc = 0; cc < 123; ++cc)
    {
        EXPECT_EQ (selector.getItemId (cc), cc + 1);
        EXPECT_EQ (selector.getItemText (cc), MidiCcMapper::getCcName (cc));
    }

    EXPECT_EQ (selector.getItemText (122), "122 - Local Keyboard (on/off)");
    // A controller without a name is listed by its bare number.
    EXPECT_EQ (selector.getItemText (3), "3");
}

TEST (CcMappingsEditor, TheParameterSelectorListsEveryParameterByIdentifierInTheStatesOrder)
{
    MappingsWindowHost host;
    const auto& state = host.processor().getParameterState().state;
    CcMappingsEditor::Item::ParameterSelector selector (state);

    juce::StringArray expected;

    // Only the children of type PARAM stand for parameters; any other child of the state must not
    // turn up in the selector.
    for (const auto& child : state)
        if (child.hasType ("PARAM"))
            expected.add (child["id"].toString());

    ASSERT_EQ (selector.getNumItems(), expected.size());
    // Without a lower limit, an empty state and an empty selector would agree with each other and
    // the test would pass having compared nothing.
    ASSERT_GT (expected.size(), 60);

    for (int i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (selector.getItemText (i), expected[i]);
        EXPECT_EQ (selector.getItemId (i), i + 1);
    }
}

TEST (CcMappingsEditor, LearnSwitchedInARowLeavesOnlyThatRowsButtonOn)
{
    struct Case
    {
        const char* name;
        bool learnFromMenuFirst;  // a placeholder for "Spread" learning when the window opens
        int rowClicked;
        // One entry per row left after the click, so the length also tells whether a placeholder's
        // row stayed or went.
        juce::Array<bool> expectedStates;
        // The position of the learning mapping in the mapper's list, or -1 when nothing is
        // learning.
        int expectedLearnIndex;
        int expectedMappings;
    };

    // With the menu's learn, the placeholder for "Spread" comes fourth, as row 3. Clicking row 0
    // moves the learn there and leaves the placeholder, so four mappings remain; clicking row 3
    // itself ends the learn and takes the placeholder away, leaving three.
    const Case cases[] = {
        { "on in row 2 of three", false, 1, { false, true, false }, 1, 3 },
        { "on in the last row", false, 2, { false, false, true }, 2, 3 },
        { "on in a row while a placeholder learns", true, 0, { true, false, false, false }, 0, 4 },
        { "off in the learning placeholder's row", true, 3, { false, false, false }, -1, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MappingsWindowHost host;
        host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader"), MappingsWindowHost::mappingOf (2, "Shaker"),
                            MappingsWindowHost::mappingOf (3, "Skew") });

        // Begun before the window opens, so the rows are built with the placeholder already among
        // them and its button already on.
        if (c.learnFromMenuFirst)
            host.mapper().beginLearn (juce::Identifier ("Spread"));

        host.open();
        host.click (host.row (c.rowClicked).learnButton);

        // The states are read from the editor's present rows, because the click replaces the row
        // objects.
        EXPECT_EQ (learnStates (host.editor()), c.expectedStates);
        EXPECT_EQ (host.mapper().getLearnIndex(), c.expectedLearnIndex);
        EXPECT_EQ (host.mapper().getMappings().size(), c.expectedMappings);
    }
}

TEST (CcMappingsEditor, SwitchingTheLearnOffAgainRemovesEveryPlaceholder)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader"), MappingsWindowHost::mappingOf (2, "Shaker") });
    host.mapper().beginLearn (juce::Identifier ("Spread"));
    host.open();

    host.click (host.row (1).learnButton);  // the learn moves on; the placeholder is left behind
    ASSERT_EQ (learnStates (host.editor()), juce::Array<bool> ({ false, true, false }));

    // The row is looked up again and not kept from the first click, which rebuilt the list and put
    // a new object in its place.
    host.click (host.row (1).learnButton);

    // Two states and not three: the placeholder goes although the learn that was switched off
    // belonged to another row.
    EXPECT_EQ (learnStates (host.editor()), juce::Array<bool> ({ false, false }));
    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Fader 1 0.000 1.000", "Shaker 2 0.000 1.000" }));
    EXPECT_EQ (host.mapper().getLearnIndex(), -1);
}

TEST (CcMappingsEditor, RemovingRowZeroOfThreeLeavesTheOtherTwo)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader"), MappingsWindowHost::mappingOf (2, "Shaker"),
                        MappingsWindowHost::mappingOf (3, "Skew") });
    host.open();

    host.click (host.row (0).removeButton);

    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Shaker 2 0.000 1.000", "Skew 3 0.000 1.000" }));
    EXPECT_EQ (host.describeRows(), juce::StringArray ({ "Shaker 2", "Skew 3" }));
    // The removed row must leave the content component too, not just the array of items, or it
    // would still be drawn.
    EXPECT_EQ (host.editor().content.getNumChildComponents(), 2);
}

TEST (CcMappingsEditor, OfTwoIdenticalMappingsRemoveTakesOne)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (5, "Fader"), MappingsWindowHost::mappingOf (5, "Fader"),
                        MappingsWindowHost::mappingOf (6, "Fader") });
    host.open();

    // Both of the first two mappings match this row in parameter and CC number. Removing every
    // match would leave only "Fader 6".
    host.click (host.row (1).removeButton);

    EXPECT_EQ (host.describeRows(), juce::StringArray ({ "Fader 5", "Fader 6" }));
    EXPECT_EQ (host.mapper().getMappings().size(), 2);
}

TEST (CcMappingsEditor, RemoveAfterARestoreSortedTheListRemovesTheRowsOwnMapping)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (30, "Fader"), MappingsWindowHost::mappingOf (5, "Spread") });
    host.open();

    // A host restore sorts the list by CC number; the rows stay as they were until a rebuild.
    juce::ValueTree root ("KESTRIVEL");
    // The mapper's own tree is handed back to it as the child of a root, so the restore changes
    // nothing but the order.
    root.appendChild (host.mapper().toValueTree(), nullptr);
    host.mapper().fromValueTree (root);
    ASSERT_EQ (host.describeMappings(), juce::StringArray ({ "Spread 5 0.000 1.000", "Fader 30 0.000 1.000" }));
    ASSERT_EQ (host.describeRows(), juce::StringArray ({ "Fader 30", "Spread 5" }));

    // Row 0 shows "Fader 30", which is now at index 1 of the mapper's list. A removal by row index
    // would take "Spread 5" instead.
    host.click (host.row (0).removeButton);

    EXPECT_EQ (host.describeMappings(), juce::StringArray ("Spread 5 0.000 1.000"));
    EXPECT_EQ (host.describeRows(), juce::StringArray ("Spread 5"));
}

TEST (CcMappingsEditor, ARowThatRebuildsTheListFromItsOwnClickOutlivesTheClick)
{
    struct Case
    {
        const char* name;
        // A pointer to the member, so that the same steps can be run with either button of
        // whichever row is clicked.
        juce::TextButton CcMappingsEditor::Item::* button;
        // A learn keeps all three mappings, a removal leaves two; in both cases the rows are made
        // anew.
        int rowsAfter;
    };

    const Case cases[] = {
        { "learn", &CcMappingsEditor::Item::learnButton, 3 },
        { "remove", &CcMappingsEditor::Item::removeButton, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MappingsWindowHost host;
        host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader"), MappingsWindowHost::mappingOf (2, "Shaker"),
                            MappingsWindowHost::mappingOf (3, "Skew") });
        host.open();
        // Becomes null by itself when the row is deleted, so the row's lifetime can be checked
        // without touching a dangling pointer.
        juce::Component::SafePointer<CcMappingsEditor::Item> clicked (&host.row (1));

        // The release is the last event handled: nothing queued runs after it.
        host.click (host.row (1).*c.button, false);

        EXPECT_EQ (host.editor().items.size(), c.rowsAfter);
        // Compares addresses only: the rows now in the list are other objects than the one that
        // was clicked.
        EXPECT_FALSE (host.editor().items.contains (clicked.getComponent()));
        ASSERT_NE (clicked, nullptr) << "the clicked row is still there when its click returns";
        EXPECT_EQ (clicked->getParentComponent(), nullptr) << "but no longer in the list";

        // The tick is called by hand, since no message has been dispatched since the release and
        // the timer has had no chance to run.
        host.editor().timerCallback();
        EXPECT_EQ (clicked, nullptr) << "it goes at the next tick";
    }
}

TEST (CcMappingsEditor, ACcChosenIsStoredAndTheRowsMinThenChangesThatSameMapping)
{
    MappingsWindowHost host;

    // Two identical mappings: once the first row's CC is changed, only its new CC tells them apart.
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader"), MappingsWindowHost::mappingOf (1, "Fader") });
    host.open();
    // This reference is used through all the edits below, which is valid only because an edit
    // keeps the row object; the last expectation checks that.
    auto& row = host.row (0);

    // The synchronous notification runs the row's handler before the call returns, so the mapping
    // can be checked on the next line.
    row.ccSelector.setSelectedId (7 + 1, juce::sendNotificationSync);

    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Fader 7 0.000 1.000", "Fader 1 0.000 1.000" }));
    // The row finds its mapping by what it shows, so it has to take over the new number. If it
    // still held 1, the next edit would land on the second mapping.
    EXPECT_EQ (row.ccNumber, 7);

    row.minSlider.setValue (0.25, juce::sendNotificationSync);

    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Fader 7 0.250 1.000", "Fader 1 0.000 1.000" }));

    row.maxSlider.setValue (0.75, juce::sendNotificationSync);

    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Fader 7 0.250 0.750", "Fader 1 0.000 1.000" }));
    EXPECT_EQ (host.editor().items.getFirst(), &row) << "edits do not rebuild the list";
}

TEST (CcMappingsEditor, AParameterChosenResetsBothSlidersToItsRangeAndStoresZeroAndOne)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (3, "Fader", 0.2f, 0.7f) });
    host.open();
    auto& row = host.row (0);
    // Compared as floats, because 0.2f widened to the slider's double is not exactly 0.2.
    ASSERT_FLOAT_EQ ((float) row.minSlider.getValue(), 0.2f);

    // Setting the text of an existing item selects that item, just as choosing it from the list
    // does.
    row.parameterSelector.setText ("Skew", juce::sendNotificationSync);

    // The old limits, 0.2 and 0.7, are not carried over to the new parameter; the mapping starts
    // again with the full range.
    EXPECT_EQ (host.describeMappings(), juce::StringArray ("Skew 3 0.000 1.000"));
    EXPECT_EQ (row.minSlider.getValue(), -1.0);
    EXPECT_EQ (row.maxSlider.getValue(), 1.0);
    EXPECT_EQ (row.minSlider.getMinimum(), -1.0);
    EXPECT_EQ (row.parameterValueIndicator.parameter, &host.parameter ("Skew"));

    // The row is now named by its new parameter.
    row.minSlider.setValue (0.0, juce::sendNotificationSync);
    // Zero is the middle of the range from -1 to 1, so it is stored as the normalised 0.5.
    EXPECT_EQ (host.describeMappings(), juce::StringArray ("Skew 3 0.500 1.000"));
}

TEST (CcMappingsEditor, ALearnCompletedByAControllerShowsAtTheNextTick)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Shaker") });
    host.mapper().beginLearn (juce::Identifier ("Fader"));
    host.open();
    // From here on a tick happens only where the test calls timerCallback, so the state before it
    // can be looked at.
    host.editor().stopTimer();
    ASSERT_EQ (learnStates (host.editor()), juce::Array<bool> ({ false, true }));

    host.sendControlChange (20, 99);
    EXPECT_EQ (host.row (1).ccSelector.getSelectedId(), 0) << "nothing is rebuilt before the tick";

    host.editor().timerCallback();

    EXPECT_EQ (host.describeRows(), juce::StringArray ({ "Shaker 1", "Fader 20" }));
    EXPECT_EQ (host.row (1).ccSelector.getText(), MidiCcMapper::getCcName (20));
    EXPECT_EQ (learnStates (host.editor()), juce::Array<bool> ({ false, false }));
    // The same tick that rebuilds the rows also hands the new row the value that completed the
    // learn.
    EXPECT_EQ (host.row (1).ccValueIndicator.value, 99);
}

TEST (CcMappingsEditor, ItsOwnTimerTakesACompletedLearnWithinAFewTicks)
{
    MappingsWindowHost host;
    host.mapper().beginLearn (juce::Identifier ("Fader"));
    host.open();
    ASSERT_EQ (host.editor().getTimerInterval(), 33);

    host.sendControlChange (21, 5);

    // The size is checked before the row is asked for, and the row is fetched anew on each pass,
    // because the rebuild replaces it. The wait gives up after two seconds.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return host.editor().items.size() == 1 && host.row (0).ccNumber == 21; }, 2000));
}

TEST (CcMappingsEditor, RowsAreLaidOutAsTheirWidthAndHeightSay)
{
    struct Bounds
    {
        // All in the row's own coordinates. The two bars are the thin ones, two pixels high: one
        // under the CC selector, one under the sliders.
        juce::Rectangle<int> learn, remove, cc, ccBar, parameter, min, max, parameterBar;
    };

    struct Case
    {
        int width, height;
        Bounds expected;
    };

    // The columns share what 75 fixed pixels leave of the width: 317 for 392, and 225 for 300,
    // with fractions dropped. The parameter's bar starts 8 pixels inside the sliders and is 66
    // narrower than they are: 101 - 66 = 35 and 70 - 66 = 4.
    const Case cases[] = {
        // The width of a row in the window: 400 less the scroll bar's 8; a third is 105.
        { 392, 42, { { 2, 2, 46, 38 }, { 369, 2, 21, 38 }, { 52, 2, 101, 34 }, { 52, 38, 101, 2 }, { 155, 2, 105, 34 },
                     { 262, 2, 101, 17 }, { 262, 19, 101, 17 }, { 270, 37, 35, 2 } } },
        // 225 × 0.33333 is just below 75.
        { 300, 42, { { 2, 2, 46, 38 }, { 277, 2, 21, 38 }, { 52, 2, 70, 34 }, { 52, 38, 70, 2 }, { 124, 2, 74, 34 },
                     { 200, 2, 70, 17 }, { 200, 19, 70, 17 }, { 208, 37, 4, 2 } } },
        // Odd heights give the maximum slider the extra pixel.
        { 392, 43, { { 2, 2, 46, 39 }, { 369, 2, 21, 39 }, { 52, 2, 101, 35 }, { 52, 39, 101, 2 }, { 155, 2, 105, 35 },
                     { 262, 2, 101, 17 }, { 262, 19, 101, 18 }, { 270, 38, 35, 2 } } },
    };

    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader") });
    host.open();
    auto& row = host.row (0);
    // Ties the first case to the size a row really has in the window.
    ASSERT_EQ (row.getBounds(), juce::Rectangle<int> (0, 0, 392, 42));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // The first case sets the size the row already has, so it checks the layout the window
        // itself made; the others lay the row out again.
        row.setSize (c.width, c.height);

        EXPECT_EQ (row.learnButton.getBounds(), c.expected.learn);
        EXPECT_EQ (row.removeButton.getBounds(), c.expected.remove);
        EXPECT_EQ (row.ccSelector.getBounds(), c.expected.cc);
        EXPECT_EQ (row.ccValueIndicator.getBounds(), c.expected.ccBar);
        EXPECT_EQ (row.parameterSelector.getBounds(), c.expected.parameter);
        EXPECT_EQ (row.minSlider.getBounds(), c.expected.min);
        EXPECT_EQ (row.maxSlider.getBounds(), c.expected.max);
        EXPECT_EQ (row.parameterValueIndicator.getBounds(), c.expected.parameterBar);
    }

    // Too small for its widgets: nothing gets a negative size.
    row.setSize (20, 6);

    for (auto* widget : row.getChildren())
    {
        EXPECT_GE (widget->getWidth(), 0);
        EXPECT_GE (widget->getHeight(), 0);
    }
}

TEST (CcMappingsEditor, TheListScrollsBelowTheAddButton)
{
    struct Case
    {
        int numMappings;
        // 42 for each row plus 40 that are there even without rows: 3 * 42 + 40 = 166 and 10 * 42
        // + 40 = 460. Only the last is more than the viewport's 282.
        int contentHeight;
        bool scrolls;
    };

    for (const auto& c : { Case { 0, 40, false }, Case { 3, 166, false }, Case { 10, 460, true } })
    {
        SCOPED_TRACE (c.numMappings);
        MappingsWindowHost host;

        // Each mapping gets a CC number of its own, all of them for the same parameter.
        for (int i = 0; i < c.numMappings; ++i)
            host.mapper().addMapping (MappingsWindowHost::mappingOf (i, "Fader"));

        auto& editor = host.open().mappingsEditor;

        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (8, 120, 400, 328));
        EXPECT_EQ (editor.addButton.getBounds(), juce::Rectangle<int> (2, 2, 388, 38));
        EXPECT_EQ (editor.viewport.getBounds(), juce::Rectangle<int> (0, 46, 400, 282));
        // The content is 392 wide whether or not the scroll bar shows, so rows do not change width
        // when it appears.
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 392, c.contentHeight));
        EXPECT_EQ (editor.viewport.getVerticalScrollBar().isVisible(), c.scrolls);

        for (int i = 0; i < c.numMappings; ++i)
            EXPECT_EQ (host.row (i).getBounds(), juce::Rectangle<int> (0, 42 * i, 392, 42));
    }
}

TEST (CcMappingsEditor, TheCcBarShowsTheLastValueOverOneHundredAndTwentySevenOfItsWidth)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (4, "Fader"), MappingsWindowHost::mappingOf (9, "Spread") });
    host.open();
    host.editor().stopTimer();
    auto& bar = host.row (0).ccValueIndicator;
    // The widths in the table below hold for a bar of 101 pixels only.
    ASSERT_EQ (bar.getWidth(), 101);

    // The width is value * 101 / 127 rounded down: 1 gives 0.8 and so 0, 64 gives 50.9 and so 50,
    // 126 gives 100.2 and so 100. Only 127 fills the bar.
    const std::pair<int, int> valuesAndWidths[] = { { 0, 0 }, { 1, 0 }, { 64, 50 }, { 126, 100 }, { 127, 101 } };

    for (const auto& [value, width] : valuesAndWidths)
    {
        SCOPED_TRACE (value);
        host.sendControlChange (4, value);
        host.editor().timerCallback();

        EXPECT_EQ (bar.value, value);
        EXPECT_EQ (filledWidth (bar), width);
        EXPECT_EQ (host.row (1).ccValueIndicator.value, 0) << "another controller's bar stays";
    }
}

TEST (CcMappingsEditor, TheCcBarsFollowTheirRowsAfterARestoreSortedTheList)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (30, "Fader"), MappingsWindowHost::mappingOf (5, "Spread") });
    host.open();
    host.editor().stopTimer();

    juce::ValueTree root ("KESTRIVEL");
    root.appendChild (host.mapper().toValueTree(), nullptr);
    host.mapper().fromValueTree (root);

    // After the sort, CC 30 is second in the mapper's list but still shown in row 0. Values handed
    // out by list index would light up the wrong bar.
    host.sendControlChange (30, 100);
    host.editor().timerCallback();

    EXPECT_EQ (host.row (0).ccValueIndicator.value, 100);
    EXPECT_EQ (host.row (1).ccValueIndicator.value, 0);
}

TEST (CcMappingsEditor, TheParameterBarFollowsItsParameterFromAnyThreadAtTheNextRefresh)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (4, "Fader") });
    host.open();
    auto& bar = host.row (0).parameterValueIndicator;
    bar.stopTimer();
    // A refresh by hand clears any mark left from opening the window, so the mark seen below comes
    // from the control change.
    bar.timerCallback();
    ASSERT_EQ (bar.getWidth(), 35);

    // The fader moves on the audio thread, as a mapped controller moves it.
    std::thread ([&] { host.sendControlChange (4, 127); }).join();

    // The report itself stores the value and sets the mark; no timer has run since. Joining the
    // thread first makes its writes visible here.
    EXPECT_FLOAT_EQ (bar.value.load(), 1.0f);
    EXPECT_TRUE (bar.needsRepaint.load());
    EXPECT_EQ (filledWidth (bar), 35);

    bar.timerCallback();
    EXPECT_FALSE (bar.needsRepaint.load()) << "the refresh repaints and clears the mark";

    host.sendControlChange (4, 0);
    // Painting reads the stored value directly, so the bar is empty even before the next refresh.
    EXPECT_EQ (filledWidth (bar), 0);

    bar.startTimer (CcMappingsEditor::Item::ParameterValueIndicator::repaintIntervalMs);
    EXPECT_EQ (bar.getTimerInterval(), 33);
    // The change to 0 has left the mark set, and only the restarted timer can clear it while the
    // messages run.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! bar.needsRepaint.load(); }, 2000));
}

TEST (CcMappingsEditor, AParameterReportTakesNoLockAndAllocatesNothing)
{
    if (! ScopedLockCounter::isAvailable() || ! ScopedHeapAllocationCounter::isAvailable())
        GTEST_SKIP() << "locks and allocations cannot be counted in this build";

    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (4, "Fader") });
    host.open();
    auto& bar = host.row (0).parameterValueIndicator;
    // Starting at -1 means that a 0 below can only have come from the counters.
    int locks = -1, allocations = -1;

    std::thread ([&]
    {
        const ScopedLockCounter lockCounter;
        const ScopedHeapAllocationCounter allocationCounter;

        // Ten different values, from 0.0 to 0.9; the last is the one the bar must hold at the end.
        for (int i = 0; i < 10; ++i)
            bar.parameterValueChanged (0, (float) i / 10.0f);

        // The counts are taken inside the thread while both counters still exist, and carried out
        // through variables so that the checks themselves are not counted.
        locks = lockCounter.getNumLocks();
        allocations = allocationCounter.getNumAllocations();
    }).join();

    EXPECT_EQ (locks, 0);
    EXPECT_EQ (allocations, 0);
    EXPECT_FLOAT_EQ (bar.value.load(), 0.9f);
}

TEST (CcMappingsEditor, AMappingOfAnUnknownParameterIsShownAndCanBeEditedAndRemoved)
{
    MappingsWindowHost host;

    // Nothing checks a mapping added at run time; a restore drops such mappings.
    MidiCcMapping nameless;
    // Only the CC number is set; the mapping names no parameter at all, unlike the first one,
    // whose name matches none.
    nameless.ccNumber = 8;
    host.addMappings ({ MappingsWindowHost::mappingOf (9, "No Such Parameter", 0.25f, 0.5f), nameless,
                        MappingsWindowHost::mappingOf (10, "Fader") });
    host.open();
    ASSERT_EQ (host.editor().items.size(), 3);

    // Rows 0 and 1 are the two without a known parameter; row 2 is an ordinary one.
    for (int i = 0; i < 2; ++i)
    {
        auto& row = host.row (i);
        EXPECT_EQ (row.parameterSelector.getSelectedId(), 0);
        EXPECT_EQ (row.parameterValueIndicator.parameter, nullptr);
        // Without a parameter to give a range, the sliders fall back to 0 to 1 and show the
        // normalised limits as they are stored.
        EXPECT_EQ (row.minSlider.getMinimum(), 0.0);
        EXPECT_EQ (row.minSlider.getMaximum(), 1.0);
        // Painting the row must work with no parameter behind its bar and sliders.
        EXPECT_TRUE (WindowImages::snapshot (row).isValid());
    }

    EXPECT_DOUBLE_EQ (host.row (0).minSlider.getValue(), 0.25);

    host.sendControlChange (9, 50);
    host.editor().timerCallback();
    // The CC bar depends on the controller's number alone, so it moves for an unknown parameter
    // too.
    EXPECT_EQ (host.row (0).ccValueIndicator.value, 50);

    host.row (0).maxSlider.setValue (0.75, juce::sendNotificationSync);
    // Choosing a parameter turns the nameless mapping into a usable one and keeps its CC number.
    host.row (1).parameterSelector.setText ("Spread", juce::sendNotificationSync);

    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "No Such Parameter 9 0.250 0.750", "Spread 8 0.000 1.000", "Fader 10 0.000 1.000" }));

    host.click (host.row (0).removeButton);
    EXPECT_EQ (host.describeRows(), juce::StringArray ({ "Spread 8", "Fader 10" }));
}

TEST (CcMappingsEditor, AnEditOfAMappingThatIsGoneChangesNothing)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader"), MappingsWindowHost::mappingOf (2, "Spread") });
    host.open();
    auto& row = host.row (0);

    // Taken away elsewhere, without a rebuild here.
    host.mapper().removeMapping (juce::Identifier ("Fader"), 1);

    // The row still looks for "Fader" on CC 1. Nothing in the list matches, so neither edit may
    // fall through to the mapping that moved up to its index.
    row.ccSelector.setSelectedId (12, juce::sendNotificationSync);
    row.minSlider.setValue (0.5, juce::sendNotificationSync);

    EXPECT_EQ (host.describeMappings(), juce::StringArray ("Spread 2 0.000 1.000"));
    // The row keeps its old number, because the new one was never stored.
    EXPECT_EQ (row.ccNumber, 1);
}
