// The mapping menu of a parameter control, read item by item and chosen from, over a real
// processor's mapper and window manager.

#include "ListPrinters.h"
#include "WindowTestHost.h"

#include "ParameterMapPopupMenu.h"
#include "WindowMidiCcMappings.h"

namespace
{
    /** The menu's items in order: the text of each, "---" for a separator, and "<text> >" for a
        submenu.
    */
    juce::StringArray describe (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        {
            const auto& item = i.getItem();
            items.add (item.isSeparator ? juce::String ("---") : item.text + (item.subMenu != nullptr ? " >" : ""));
        }

        return items;
    }

    /** Chooses the item with the text as the framework does once the menu has closed. */
    void choose (const juce::PopupMenu& menu, const juce::String& text, int occurrence = 0)
    {
        // The iterator also walks into submenus, so a CC such as "7 - Volume (coarse)" is found by
        // the same call as a top-level item. The count in occurrence falls only on a matching
        // text, so 1 picks the second item of that name.
        for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
            if (i.getItem().text == text && occurrence-- == 0)
            {
                // A failed assertion leaves this helper and not the calling test, which goes on to
                // its own checks.
                ASSERT_TRUE (i.getItem().action != nullptr) << text;
                i.getItem().action();
                return;
            }

        FAIL() << "no item " << text;
    }

    // Returns the first submenu at the top level, or null when there is none. The menu keeps
    // ownership, so it has to outlive the pointer.
    const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
            if (i.getItem().subMenu != nullptr)
                return i.getItem().subMenu.get();

        return nullptr;
    }

    // Sets just the CC and the parameter; the other fields keep the defaults of the type.
    MidiCcMapping mappingOf (int ccNumber, const juce::String& identifier)
    {
        MidiCcMapping mapping;
        mapping.ccNumber = ccNumber;
        mapping.parameterIdentifier = identifier;
        return mapping;
    }

    /** A processor, its window manager and a control standing for the one clicked. */
    struct MenuHost
    {
        MidiCcMapper& mapper()   { return windows.getProcessor().getCcMapper(); }

        juce::RangedAudioParameter& parameter (const juce::String& identifier)
        {
            // The lookup is dereferenced at once, so the identifier must be that of an existing
            // parameter.
            return *windows.getProcessor().getParameterState().getParameter (identifier);
        }

        // Builds a new menu from the mapper's state at this moment. The control is dereferenced
        // here, so a test that deletes it has to build its menu first.
        juce::PopupMenu menuFor (const juce::RangedAudioParameter& parameter)
        {
            return ParameterMapPopupMenu::build (*control, mapper(), parameter, look, windows.manager());
        }

        juce::PopupMenu menuFor (const juce::String& identifier)    { return menuFor (parameter (identifier)); }

        // Gives one "identifier CC" text for each mapping, in list order. A placeholder waiting
        // for a learn shows as CC -1, as in "Spread -1".
        juce::StringArray describeMappings()
        {
            juce::StringArray result;

            for (const auto& m : mapper().getMappings())
                result.add (m.parameterIdentifier.toString() + " " + juce::String (m.ccNumber));

            return result;
        }

        // Writes the mapper's own state out and reads it straight back, wrapped in a root tree.
        // The mappings are the same afterwards but ordered by CC number: 30, 5, 10 becomes 5, 10,
        // 30.
        void restoreOwnStateSorted()
        {
            juce::ValueTree root ("KESTRIVEL");
            root.appendChild (mapper().toValueTree(), nullptr);
            mapper().fromValueTree (root);
        }

        WindowTestHost windows;
        juce::LookAndFeel_V4 look;
        // Held by pointer so that a test can delete the control while a menu built for it is still
        // in use.
        std::unique_ptr<juce::Component> control = std::make_unique<juce::Component>();
    };

    const char* const openItem = "Open MIDI mapping settings";
}

TEST (ParameterMapPopupMenu, ListsItsItemsForTheMappingsAndTheLearnState)
{
    struct Case
    {
        const char* name;
        std::vector<MidiCcMapping> mappings;
        const char* learning;  // a parameter whose learn was started from its menu, or none
        const char* parameter;
        juce::StringArray expected;
    };

    // The settings item and the separator come first, then the map and learn items, then one unmap
    // item for each mapping of the parameter. While a learn is pending, for whichever parameter, a
    // single abort item takes the place of both map and learn. A CC without a name, such as 3,
    // shows its number alone.
    const Case cases[] = {
        { "no mappings", {}, nullptr, "Fader", { openItem, "---", "Map Fader to CC >", "Learn CC for Fader" } },
        { "mappings of this and other parameters, in list order",
          { mappingOf (1, "Fader"), mappingOf (5, "Spread"), mappingOf (7, "Fader"), mappingOf (3, "Fader") }, nullptr, "Fader",
          { openItem, "---", "Map Fader to CC >", "Learn CC for Fader", "Unmap CC 1 - Modulation Wheel (coarse)",
            "Unmap CC 7 - Volume (coarse)", "Unmap CC 3" } },
        { "a learn pending for another parameter",
          { mappingOf (1, "Fader"), mappingOf (7, "Fader") }, "Spread", "Fader",
          { openItem, "---", "Abort MIDI learn", "Unmap CC 1 - Modulation Wheel (coarse)", "Unmap CC 7 - Volume (coarse)" } },
        { "a learn pending for this parameter: its placeholder is not listed",
          { mappingOf (64, "Shaker") }, "Shaker", "Shaker",
          { openItem, "---", "Abort MIDI learn", "Unmap CC 64 - Hold Pedal (on/off)" } },
        { "a mapping learned to a CC beyond the map list", { mappingOf (127, "Skew") }, nullptr, "Skew",
          { openItem, "---", "Map Skew to CC >", "Learn CC for Skew", "Unmap CC 127 - Poly Operation" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MenuHost host;

        for (const auto& mapping : c.mappings)
            host.mapper().addMapping (mapping);

        // Begun after the mappings are added, so the learn's placeholder joins a list that already
        // holds them. An Identifier can't be made from null, hence the check.
        if (c.learning != nullptr)
            host.mapper().beginLearn (juce::Identifier (c.learning));

        EXPECT_EQ (describe (host.menuFor (c.parameter)), c.expected);
    }
}

TEST (ParameterMapPopupMenu, CutsALongParameterNameToThirtyTwoCharacters)
{
    MenuHost host;
    // Has the ID of a known parameter but a name of its own, which shows that the items take their
    // text from the name. The first 32 characters end inside "trigger", at "trigg".
    juce::AudioParameterFloat longNamed (juce::ParameterID ("Fader", 1), "The fader that plays every trigger of both sides", 0.0f, 1.0f, 0.0f);

    EXPECT_EQ (describe (host.menuFor (longNamed)),
               juce::StringArray ({ openItem, "---", "Map The fader that plays every trigg to CC >", "Learn CC for The fader that plays every trigg" }));
}

TEST (ParameterMapPopupMenu, OffersTheCcsZeroTo122WithTheirNames)
{
    MenuHost host;
    const auto menu = host.menuFor ("Fader");
    const auto* ccNumbers = findSubMenu (menu);
    // The submenu belongs to the menu, which is why the menu is kept in a local for the whole
    // test.
    ASSERT_NE (ccNumbers, nullptr);

    const auto items = describe (*ccNumbers);
    ASSERT_EQ (items.size(), 123);

    for (int cc = 0; cc < 123; ++cc)
        EXPECT_EQ (items[cc], MidiCcMapper::getCcName (cc));

    EXPECT_EQ (items[0], "0 - Bank Select");
    EXPECT_EQ (items[122], "122 - Local Keyboard (on/off)");
}

TEST (ParameterMapPopupMenu, EachItemDoesWhatItSays)
{
    MenuHost host;
    // An existing mapping lets the steps below show that a new one is appended and that unmapping
    // takes out just the one named. Each step builds its menu again, since the items depend on the
    // state the step before left.
    host.mapper().addMapping (mappingOf (2, "Fader"));

    choose (host.menuFor ("Fader"), "7 - Volume (coarse)");
    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Fader 2", "Fader 7" }));
    EXPECT_EQ (host.mapper().getLearnIndex(), -1);
    EXPECT_FALSE (host.mapper().takeMappingsChanged()) << "mapping a CC sets no flag";

    // A mapping made from the menu starts with the full range from 0 to 1 and a last value of 0.
    const auto mapped = host.mapper().getMappings().getLast();
    EXPECT_EQ (mapped.min, 0.0f);
    EXPECT_EQ (mapped.max, 1.0f);
    EXPECT_EQ (mapped.lastValue, 0);

    choose (host.menuFor ("Spread"), "Learn CC for Spread");
    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Fader 2", "Fader 7", "Spread -1" }));
    // The placeholder was appended after the two mappings, so the learn index is 2.
    EXPECT_EQ (host.mapper().getLearnIndex(), 2);

    // The learn belongs to Spread, yet Fader's menu can abort it. Aborting takes the placeholder
    // out of the list again.
    choose (host.menuFor ("Fader"), "Abort MIDI learn");
    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Fader 2", "Fader 7" }));
    EXPECT_EQ (host.mapper().getLearnIndex(), -1);

    choose (host.menuFor ("Fader"), "Unmap CC " + MidiCcMapper::getCcName (2));
    EXPECT_EQ (host.describeMappings(), juce::StringArray ("Fader 7"));

    choose (host.menuFor ("Fader"), openItem);
    EXPECT_EQ (host.windows.manager().getCurrentType(), WindowType::midiCcMappings);
    EXPECT_NE (dynamic_cast<WindowMidiCcMappings*> (host.windows.manager().getCurrentWindow()), nullptr);
}

TEST (ParameterMapPopupMenu, ChoosingTheSameCcTwiceAddsTwoIdenticalMappings)
{
    MenuHost host;

    // The CC stays on offer after it has been mapped, and choosing it again appends a second entry
    // and leaves the first as it was.
    choose (host.menuFor ("Fader"), "7 - Volume (coarse)");
    choose (host.menuFor ("Fader"), "7 - Volume (coarse)");

    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Fader 7", "Fader 7" }));
}

TEST (ParameterMapPopupMenu, UnmapAfterARestoreSortedTheListRemovesTheRightMapping)
{
    MenuHost host;
    host.mapper().addMapping (mappingOf (30, "Fader"));
    host.mapper().addMapping (mappingOf (5, "Spread"));
    host.mapper().addMapping (mappingOf (10, "Fader"));
    const auto menu = host.menuFor ("Fader");
    // Four items come before the unmap items, so those start at index 4. They follow the list
    // order here, 30 before 10.
    ASSERT_EQ (describe (menu)[4], "Unmap CC 30");
    ASSERT_EQ (describe (menu)[5], "Unmap CC 10 - Pan position (coarse)");

    // The host restores while the menu is open; the list comes back sorted by CC number.
    host.restoreOwnStateSorted();
    ASSERT_EQ (host.describeMappings(), juce::StringArray ({ "Spread 5", "Fader 10", "Fader 30" }));

    // The menu was built when Fader 30 stood at index 0, where Spread 5 stands now. An item that
    // removed by its old index would take the wrong mapping, so it has to find its own by content.
    choose (menu, "Unmap CC 30");

    EXPECT_EQ (host.describeMappings(), juce::StringArray ({ "Spread 5", "Fader 10" }));
}

TEST (ParameterMapPopupMenu, OfTwoIdenticalMappingsUnmapRemovesOne)
{
    MenuHost host;
    host.mapper().addMapping (mappingOf (5, "Fader"));
    host.mapper().addMapping (mappingOf (5, "Fader"));
    const auto menu = host.menuFor ("Fader");
    // Four fixed items and one unmap item for each of the two mappings.
    ASSERT_EQ (describe (menu).size(), 6);

    // Occurrence 1 is the second of the two items with this text. Identical mappings can't be told
    // apart, so the check is that one is left.
    choose (menu, "Unmap CC " + MidiCcMapper::getCcName (5), 1);
    EXPECT_EQ (host.describeMappings(), juce::StringArray ("Fader 5"));

    // The other item of the stale menu takes the one that is left; a third would find none.
    choose (menu, "Unmap CC " + MidiCcMapper::getCcName (5), 0);
    EXPECT_EQ (host.describeMappings(), juce::StringArray());
}

TEST (ParameterMapPopupMenu, AChoiceMadeAfterItsControlHasGoneDoesNothing)
{
    for (const auto& item : juce::StringArray { openItem, "7 - Volume (coarse)", "Learn CC for Fader", "Unmap CC 2 - Breath controller (coarse)" })
    {
        SCOPED_TRACE (item);
        MenuHost host;
        host.mapper().addMapping (mappingOf (2, "Fader"));
        const auto menu = host.menuFor ("Fader");

        // The menu outlives its control here. Its actions must notice that the control is gone
        // before they touch the mapper or the window manager.
        host.control.reset();
        choose (menu, item);

        // The three checks cover the four items between them: the list for map and unmap, the
        // learn index for learn, and the current window for the settings item.
        EXPECT_EQ (host.describeMappings(), juce::StringArray ("Fader 2"));
        EXPECT_EQ (host.mapper().getLearnIndex(), -1);
        EXPECT_EQ (host.windows.manager().getCurrentWindow(), nullptr);
    }
}
