#include "KitManager.h"

#include "Identifiers.h"
#include "KitManagerWorker.h"
#include "KnownXml.h"
#include "SampleBufferIds.h"
#include "TesseraEngine.h"
#include "UntrustedXml.h"

#include <algorithm>

KitManager::KitManager (Tessera::Engine& engineToUse, InportListSender sender, const juce::File& kitsFolder)
    : engine (engineToUse),
      sendInportList (std::move (sender)),
      slots (takeSlots (engineToUse)),
      kits (scanKits (kitsFolder)),
      ledger (std::make_shared<SampleBlockLedger>()),
      worker (std::make_unique<Worker> (*this))
{
    worker->startThread();

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (collectIntervalMs);
}

KitManager::~KitManager()
{
    stopTimer();

    // The worker uses everything else here, so it goes first.
    worker.reset();
    collectReturns();
}

std::optional<KitManager::KitInfo> KitManager::findKit (const juce::String& provider, const juce::String& kitIdentifier) const
{
    for (const auto& kit : kits)
        if (kit.provider == provider && kit.getIdentifier() == kitIdentifier)
            return kit;

    return std::nullopt;
}

void KitManager::loadKit (const KitInfo& kit)
{
    const auto index = indexOf (kit);

    if (index >= 0 && index == loadedIndex.load())
    {
        // The slots hold it already and nothing else is waiting: there is nothing to do. Otherwise
        // the worker takes the request: it lets it go when the slots hold the kit, stops a load
        // of another kit under way, or loads this one again.
        const auto settled = state.load() == State::loaded && worker->getRequestedIndex() < 0 && slotsHoldLoadedKit.load();

        if (! settled)
            worker->requestKit (index);
    }
    else
    {
        auto expected = State::loaded;

        // Only from loaded, and in one step, so that the worker cannot start a load meanwhile:
        // from here until releasesQueued is raised this thread is the queue's only producer.
        if (state.compare_exchange_strong (expected, State::unloading))
        {
            slotsHoldLoadedKit.store (false);
            auto& queue = engine.getExternalDataEvents();

            for (const auto& slot : slots)
                if (! queue.enqueue (Tessera::ExternalDataEvent (slot.id.toRawUTF8(), nullptr, 0, {},
                                                                 Tessera::ExternalDataEvent::Release, {})))
                    log ("could not empty the sample slot " + slot.id);

            releasesQueued.store (true);
        }

        worker->requestKit (index);
    }

    // A copy, so that a listener may remove itself when told.
    const auto toTell = listeners;

    for (auto* listener : toTell)
        listener->kitChanged (kit);
}

std::optional<KitManager::KitInfo> KitManager::getLoadedKit() const
{
    const auto index = loadedIndex.load();

    if (index >= 0 && index < kits.size())
        return kits.getReference (index);

    return std::nullopt;
}

void KitManager::timerCallback()
{
    collectReturns();
}

void KitManager::collectReturns()
{
    ledger->freeReturnedBlocks();
    engine.getFinishedDataEvents().destroyAll();

    const std::lock_guard<std::mutex> guard (sentListsLock);

    // Held here alone, a list is no longer anywhere the audio thread could reach it.
    sentLists.erase (std::remove_if (sentLists.begin(), sentLists.end(),
                                     [] (const KitSlotSettings::SentList& list) { return list.use_count() <= 1; }),
                     sentLists.end());
}

void KitManager::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void KitManager::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

//==============================================================================
std::vector<KitManager::Slot> KitManager::takeSlots (const Tessera::Engine& engine)
{
    std::vector<Slot> taken;

    for (const auto* external : engine.getExternalDataRefList())
    {
        if (external == nullptr)
            continue;

        Slot slot;
        slot.id = juce::String::fromUTF8 (external->id.c_str());
        slot.settingsIndex = sampleBufferIds.indexOf (slot.id);
        slot.holdsAudio = external->dataRef != nullptr
                       && external->dataRef->dataType.kind == Tessera::DataType::Float32Audio;
        taken.push_back (slot);
    }

    return taken;
}

juce::Array<KitManager::KitInfo> KitManager::scanKits (const juce::File& kitsFolder)
{
    juce::Array<KitInfo> found;

    if (! kitsFolder.isDirectory())
    {
        log ("there is no kits folder at " + kitsFolder.getFullPathName());
        return found;
    }

    for (const auto& folder : juce::RangedDirectoryIterator (kitsFolder, false, "*", juce::File::findDirectories))
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder.getFile(), false, "*.xml", juce::File::findFiles))
        {
            const auto file = entry.getFile();
            const auto description = readDescription (file);

            // A file that is no kit description is no kit: listed, it would name a kit with no
            // provider and no name, and a state asking for it would empty every slot.
            if (description.isValid())
                found.add ({ description[Ids::provider].toString(), description[Ids::name].toString(), file });
        }
    }

    return found;
}

juce::ValueTree KitManager::readDescription (const juce::File& file)
{
    const auto read = readUntrustedXmlFile (file, KnownXml::kitDescription());

    if (! read.wasOk())
    {
        log (file.getFullPathName() + " is not a kit description (" + read.error + ")");
        return {};
    }

    if (const auto leftOut = read.describeLeftOut(); leftOut.isNotEmpty())
        log (file.getFullPathName() + ": " + leftOut);

    return read.tree;
}

void KitManager::log (const juce::String& message)
{
    juce::Logger::writeToLog ("Kits: " + message);
}

int KitManager::indexOf (const KitInfo& kit) const
{
    for (int i = 0; i < kits.size(); ++i)
    {
        const auto& candidate = kits.getReference (i);

        if (candidate.provider == kit.provider && candidate.name == kit.name && candidate.file == kit.file)
            return i;
    }

    return -1;
}

bool KitManager::hasSlot (const juce::String& id) const
{
    return std::any_of (slots.begin(), slots.end(), [&id] (const Slot& slot) { return slot.id == id; });
}
