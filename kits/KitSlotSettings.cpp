/*
 * Keeps four parallel lists of 28 floats, one per setting, and lets a single table drive filling,
 * reading and sending, so entry i of the table always belongs to list i. Construction fills the
 * lists with neutral values, readEntry then overwrites one slot across all four, and sendTo passes
 * whole lists on in table order.
 */
#include "KitSlotSettings.h"

#include "Identifiers.h"
#include "NumberText.h"

#include <cmath>
#include <limits>

KitSlotSettings::KitSlotSettings()
{
    const auto& settings = getSettings();

    for (size_t i = 0; i < settings.size(); ++i)
        lists[i].assign (numSlots, settings[i].neutral);
}

void KitSlotSettings::readEntry (int slot, const juce::ValueTree& entry)
{
    if (slot < 0 || slot >= numSlots)
        return;

    const auto& settings = getSettings();

    for (size_t i = 0; i < settings.size(); ++i)
    {
        const auto& setting = settings[i];
        // A value that is no number (or none the patch could take as a float) reads as neutral.
        const auto number = NumberText::varToDouble (entry.getProperty (setting.attribute));
        // NaN is refused here too, since it fails the comparison, and so is a finite double such
        // as 1e39, because a float ends near 3.4e38.
        const auto isUsable = number.has_value() && std::abs (*number) <= std::numeric_limits<float>::max();

        lists[i][static_cast<size_t> (slot)] = isUsable ? static_cast<float> (*number) : setting.neutral;
    }
}

std::vector<KitSlotSettings::SentList> KitSlotSettings::sendTo (const ListSender& send) const
{
    std::vector<SentList> sent;

    if (send == nullptr)
        return sent;

    const auto& settings = getSettings();

    for (size_t i = 0; i < settings.size(); ++i)
        sent.push_back (send (settings[i].inport.toString(), lists[i]));

    return sent;
}

const std::array<KitSlotSettings::Setting, 4>& KitSlotSettings::getSettings()
{
    static const std::array<Setting, 4> settings { {
        { Ids::group, Ids::kitGroups,  1.0f },
        { Ids::gain,  Ids::kitGains,   0.0f },
        { Ids::pan,   Ids::kitPans,    0.0f },
        { Ids::pitch, Ids::kitPitches, 0.0f },
    } };

    return settings;
}
