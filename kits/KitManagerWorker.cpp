#include "KitManagerWorker.h"

#include "Identifiers.h"
#include "TesseraEngine.h"

KitManager::Worker::Worker (KitManager& ownerToUse)
    : juce::Thread ("Kit loading worker"),
      owner (ownerToUse)
{
}

KitManager::Worker::~Worker()
{
    stopThread (KitManager::stopTimeoutMs);
}

void KitManager::Worker::run()
{
    while (! threadShouldExit())
    {
        owner.collectReturns();
        runPass();
        wait (pollIntervalMs);
    }
}

void KitManager::Worker::runPass()
{
    auto current = owner.state.load();

    if (current == State::unloading)
    {
        if (owner.releasesQueued.load() && owner.ledger->getNumOutstanding() == 0)
        {
            owner.releasesQueued.store (false);
            owner.state.store (State::idle);
        }

        return;
    }

    const auto index = requestedIndex.load();

    if (current == State::loading || index < 0)
        return;

    // From the state just read, so that a kit change that has moved it to unloading meanwhile
    // keeps the queue to itself.
    if (! owner.state.compare_exchange_strong (current, State::loading))
        return;

    const auto outcome = loadKit (owner.kits[index]);

    if (outcome == Outcome::read)
        owner.loadedIndex.store (index);

    // A request made while this kit loaded stays, and is loaded over this one on the next pass.
    auto loaded = index;
    requestedIndex.compare_exchange_strong (loaded, -1);
    owner.state.store (State::loaded);
}

KitManager::Worker::Outcome KitManager::Worker::loadKit (const KitInfo& kit)
{
    if (! kit.file.existsAsFile())
    {
        KitManager::log ("the kit description " + kit.file.getFullPathName() + " has gone; nothing was loaded");
        return Outcome::notRead;
    }

    const auto sampleFolder = kit.file.getParentDirectory().getChildFile (kit.getIdentifier());
    const auto description = KitManager::readDescription (kit.file);
    const auto samples = description.getChildWithName (Ids::SAMPLES);
    KitSlotSettings settings;

    for (const auto& slot : owner.slots)
    {
        if (threadShouldExit())
            return Outcome::interrupted;

        owner.collectReturns();
        const auto entry = samples.getChildWithProperty (Ids::id, slot.id);

        if (! entry.isValid())
            continue;

        settings.readEntry (slot.settingsIndex, entry);

        const auto sampleFile = sampleFolder.getChildFile (slot.id + ".wav");

        // Slot ids come from the patch, but a sample is only ever read from the kit's own folder.
        if (sampleFile.getParentDirectory() != sampleFolder)
        {
            KitManager::log ("the slot id " + slot.id + " does not name a file in " + sampleFolder.getFullPathName());
            continue;
        }

        if (! sampleFile.existsAsFile())
        {
            KitManager::log (sampleFile.getFullPathName() + (sampleFile.isDirectory() ? " is a folder, not a sample" : " is missing")
                             + "; slot " + slot.id + " keeps what it holds");
            continue;
        }

        loadDataRef (slot, sampleFile);
    }

    if (threadShouldExit())
        return Outcome::interrupted;

    for (const auto& entry : samples)
        if (! owner.hasSlot (entry[Ids::id].toString()))
            KitManager::log (kit.file.getFullPathName() + " has an entry for \"" + entry[Ids::id].toString()
                             + "\", which names no sample slot; it is ignored");

    auto sent = settings.sendTo (owner.sendInportList);

    {
        const std::lock_guard<std::mutex> guard (owner.sentListsLock);

        for (auto& list : sent)
            if (list != nullptr)
                owner.sentLists.push_back (std::move (list));
    }

    return Outcome::read;
}

void KitManager::Worker::loadDataRef (const Slot& slot, const juce::File& sampleFile)
{
    if (! slot.holdsAudio)
    {
        KitManager::log ("the slot " + slot.id + " is not an audio buffer; " + sampleFile.getFullPathName() + " was not loaded");
        return;
    }

    KitSampleReader::Sample sample;
    const auto result = KitSampleReader::read (sampleFile, sample, [this] { return threadShouldExit(); });

    if (result.failed())
    {
        if (! threadShouldExit())
            KitManager::log ("skipped " + sampleFile.getFullPathName() + ": " + result.getErrorMessage()
                             + "; slot " + slot.id + " keeps what it holds");

        return;
    }

    for (const auto& note : sample.notes)
        KitManager::log (sampleFile.getFullPathName() + ": " + note);

    const auto numBytes = static_cast<uint64_t> (sample.getNumValues() * sizeof (float));
    const Tessera::DataType type { Tessera::DataType::Float32Audio,
                                   static_cast<uint64_t> (sample.numChannels),
                                   sample.sampleRate };
    auto release = owner.ledger->handOver();
    auto* block = reinterpret_cast<char*> (sample.data.release());

    if (! owner.engine.getExternalDataEvents().enqueue (Tessera::ExternalDataEvent (slot.id.toRawUTF8(), block, numBytes, type,
                                                                                    Tessera::ExternalDataEvent::Install,
                                                                                    std::move (release))))
    {
        KitManager::log ("the engine took no sample for slot " + slot.id);
        owner.ledger->takeBack (block);
    }
}
