#include "ModifiedLabelThemedLook.h"

#include "ModifiedLabel.h"

ModifiedLabelThemedLook::ModifiedLabelThemedLook (ModifiedLabel& ownerToDetachFrom)
    : owner (ownerToDetachFrom)
{
}

ModifiedLabelThemedLook::~ModifiedLabelThemedLook()
{
    // The label is still alive here (this look is its member), so it must stop pointing at us.
    owner.setLookAndFeel (nullptr);
}

void ModifiedLabelThemedLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While editing, the in-place editor shows the text; drawing it too would double it.
    if (editing)
        return;

    g.setColour (colour);
    g.setFont (font);
    g.drawText (label.getText(), juce::Rectangle<float> (0.0f, textTop, (float) label.getWidth(), (float) label.getHeight()),
                justification, true);
}
