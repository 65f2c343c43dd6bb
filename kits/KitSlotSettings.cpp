#include "KitSlotSettings.h"

#include "Identifiers.h"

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
        const auto text = entry.getProperty (setting.attribute);

        lists[i][static_cast<size_t> (slot)] = text.isVoid() ? setting.neutral
                                                             : static_cast<float> (text.toString().getDoubleValue());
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
