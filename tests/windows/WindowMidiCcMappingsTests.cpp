// The MIDI mappings window: its parts, its look over everything inside it, and its way out.

#include "MappingsWindowHost.h"

#include "WindowImages.h"

#include "Palette.h"

#include <functional>

namespace
{
    // Goes depth first, each parent before its own children, and leaves out the component it is
    // started on. The child lists are read while they are walked, so visit must not add or remove
    // components.
    void forEachDescendant (juce::Component& parent, const std::function<void (juce::Component&)>& visit)
    {
        for (auto* child : parent.getChildren())
        {
            visit (*child);
            forEachDescendant (*child, visit);
        }
    }

    /** The pop-up menu window shown on the desktop, if there is one. */
    juce::Component* findMenuWindow (juce::Component& besides)
    {
        // Pop-up menus are desktop windows of their own rather than children of the window that
        // opened them, so the search goes through the desktop.
        auto& desktop = juce::Desktop::getInstance();

        // JUCE keeps the class of a menu's window to itself, so it can't be named in a cast and is
        // known by its type name instead. Looking for a part of the name allows for whatever else
        // typeid puts around it. The besides component is passed over, as are components that are
        // not showing.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* component = desktop.getComponent (i); component != &besides && component->isShowing()
                                                            && juce::String (typeid (*component).name()).contains ("MenuWindow"))
                return component;

        return nullptr;
    }

    /** A component that notes the look it is told of, as every widget inside the window is told. */
    class LookProbe  : public juce::Component
    {
    public:
        // The vector is held by reference, so it must outlive the probe.
        explicit LookProbe (std::vector<juce::LookAndFeel*>& lookChangesToNote)
            : lookChanges (lookChangesToNote)
        {
        }

        // getLookAndFeel looks up through the parents at the moment of the call, so the entry is
        // the look in force just then.
        void lookAndFeelChanged() override    { lookChanges.push_back (&getLookAndFeel()); }

        std::vector<juce::LookAndFeel*>& lookChanges;
    };
}

TEST (WindowMidiCcMappings, HoldsTheMappingsEditorOverTheProcessorsMapperAndACloseButton)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader") });
    auto& window = host.open();

    EXPECT_EQ (window.title, "Midi Mappings");
    EXPECT_EQ (&window.mappingsEditor.mapper, &host.mapper());
    EXPECT_EQ (window.mappingsEditor.getBounds(), juce::Rectangle<int> (8, 120, 400, 328));
    EXPECT_EQ (window.closeButton.getBounds(), juce::Rectangle<int> (240, 496, 128, 32));
    EXPECT_EQ (window.closeButton.text, "Close");
    EXPECT_EQ (window.getIndexOfChildComponent (&window.mappingsEditor), 0);
    EXPECT_EQ (window.getIndexOfChildComponent (&window.closeButton), 1);
    EXPECT_TRUE (window.mappingsEditor.isVisible() && window.closeButton.isVisible());
    EXPECT_EQ (window.mappingsEditor.items.size(), 1);
    EXPECT_TRUE (window.mappingsEditor.isTimerRunning());
}

TEST (WindowMidiCcMappings, TheWindowLookReachesEveryWidgetInsideIt)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader"), MappingsWindowHost::mappingOf (7, "Skew"),
                        MappingsWindowHost::mappingOf (-1, "Spread") });
    auto& window = host.open();

    const auto checkEveryWidget = [&window]
    {
        int sliders = 0, comboBoxes = 0, widgets = 0;

        forEachDescendant (window, [&] (juce::Component& widget)
        {
            ++widgets;
            EXPECT_EQ (&widget.getLookAndFeel(), &window.look) << typeid (widget).name();

            // The parts a widget makes for itself take their colours from the look when they are
            // made, so they show whether the widget was made under it.
            if (auto* slider = dynamic_cast<juce::Slider*> (&widget))
            {
                ++sliders;

                for (auto* part : slider->getChildren())
                    if (auto* textBox = dynamic_cast<juce::Label*> (part))
                    {
                        EXPECT_EQ (textBox->findColour (juce::Label::textColourId), Palette::whiteLow);
                        EXPECT_EQ (textBox->findColour (juce::TextEditor::textColourId), Palette::whiteLow);
                        EXPECT_EQ (textBox->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
                    }
            }

            if (auto* box = dynamic_cast<juce::ComboBox*> (&widget))
            {
                ++comboBoxes;

                for (auto* part : box->getChildren())
                    if (auto* text = dynamic_cast<juce::Label*> (part))
                    {
                        EXPECT_EQ (text->findColour (juce::TextEditor::textColourId), Palette::whiteMid);
                        EXPECT_EQ (text->getFont().getHeight(), 20.0f);
                    }
            }
        });

        // Two sliders and two combo boxes to a row: six of each for the three mappings, eight once
        // a fourth is added. The size is read when the check runs, so one check serves both
        // states. The floor on the widget count catches a walk that found too little to prove
        // anything.
        EXPECT_EQ (sliders, 2 * window.mappingsEditor.items.size());
        EXPECT_EQ (comboBoxes, 2 * window.mappingsEditor.items.size());
        EXPECT_GT (widgets, 40);
    };

    checkEveryWidget();

    // Rows built afresh inside the open window, too.
    host.click (window.mappingsEditor.addButton);
    ASSERT_EQ (window.mappingsEditor.items.size(), 4);
    checkEveryWidget();
}

TEST (WindowMidiCcMappings, AComboBoxMenuInsideItDrawsWithTheWindowLook)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader") });
    auto& window = host.open();

    host.click (host.row (0).parameterSelector);
    // The menu is awaited for up to five seconds while messages run. The assertion ends the test
    // if none came, before the pointer is followed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findMenuWindow (host.layer()) != nullptr; }, 5000));
    auto* menu = findMenuWindow (host.layer());

    EXPECT_EQ (&menu->getLookAndFeel(), &window.look);

    const auto image = menu->createComponentSnapshot (menu->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (1, image.getHeight() / 2), Palette::windowBackground);

    // Takes the menu down and runs the messages that follow from it while the window and the look
    // it draws with still exist.
    juce::PopupMenu::dismissAllActiveMenus();
    dispatchPendingMessages();
}

TEST (WindowMidiCcMappings, LetsGoOfItsLookBeforeTheLookGoes)
{
    MappingsWindowHost host;
    host.open();
    std::vector<juce::LookAndFeel*> lookChanges;
    // Declared after the host and the vector, so it is destroyed before both.
    LookProbe probe (lookChanges);
    host.editor().addAndMakeVisible (probe);
    // Taken while the window is open. After the closing it is only compared as an address and
    // never followed, because the look belongs to the window.
    auto* look = &dynamic_cast<WindowMidiCcMappings*> (host.manager().getCurrentWindow())->look;

    host.manager().open (WindowType::none);
    dispatchPendingMessages();

    // Told of the framework's default look while the window's own still existed.
    ASSERT_EQ (lookChanges.size(), 1u);
    // The single entry asserted above also means that adding the probe to the editor was not
    // itself told as a look change.
    EXPECT_NE (lookChanges.front(), look);
    EXPECT_EQ (lookChanges.front(), &juce::LookAndFeel::getDefaultLookAndFeel());
}

TEST (WindowMidiCcMappings, CloseLeavesNoWindowOpen)
{
    MappingsWindowHost host;
    host.addMappings ({ MappingsWindowHost::mappingOf (1, "Fader") });
    // A SafePointer turns null when its component is deleted, so the check below tells a destroyed
    // window from one that was only taken off its layer.
    juce::Component::SafePointer<juce::Component> window (&host.open());

    host.click (dynamic_cast<WindowMidiCcMappings&> (*window).closeButton);

    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
    EXPECT_EQ (host.manager().getCurrentType(), WindowType::none);
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (host.mapper().getMappings().size(), 1) << "closing changes no mapping";
}
