/*
 * Turns a requested kit index into sample blocks queued for the engine, and ends an unloading once
 * the engine has returned its blocks. A pass reads the owner's state, claims it for loading by
 * compare-and-swap, then takes each slot from its entry and settings through the sample file to an
 * install event. The owner's atomics carry the result back, and a scope guard sets the state to
 * loaded however the load ended. Stopping is cooperative: the same test runs between slots and
 * inside the sample reader.
 */
#include "KitManagerWorker.h"

#include "Identifiers.h"
#include "TesseraEngine.h"

#include <exception>

#if defined (__linux__)
 #include <pthread.h>
#endif

KitManager::Worker::Worker (KitManager& ownerToUse)
    : juce::Thread ("Kit loading worker"),
      owner (ownerToUse)
{
}

KitManager::Worker::~Worker()
{
    // Done in this destructor because run() uses this object's members, which must outlive the
    // thread.
    if (! stopThread (KitManager::stopTimeoutMs))
        KitManager::log ("the kit loading worker did not stop in time");
}

void KitManager::Worker::run()
{
   #if defined (__linux__)
    // The thread's own name is longer than Linux keeps, so the system would show none at all.
    pthread_setname_np (pthread_self(), systemThreadName);
   #endif

    while (! threadShouldExit())
    {
        try
        {
            // Also frees returns while no kit is loading, when the collecting between slots in
            // loadKit does not run.
            owner.collectReturns();
            runPass();
        }
        catch (...)
        {
            logCurrentException (nullptr, nullptr);
        }

        // stopThread notifies the thread, which cuts this wait short.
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
            // Cleared before the state leaves unloading, so that a flag raised for a later
            // unloading cannot be wiped here.
            owner.releasesQueued.store (false);
            owner.state.store (State::idle);
        }

        return;
    }

    auto index = requestedIndex.load();

    if (current == State::loading || index < 0)
        return;

    // The kit asked for is the one the slots hold: nothing to load.
    if (current == State::loaded && index == owner.loadedIndex.load() && owner.slotsHoldLoadedKit.load())
    {
        // Exchanged rather than stored: a different index requested since the read above stays for
        // the next pass.
        requestedIndex.compare_exchange_strong (index, -1);
        return;
    }

    // From the state just read, so that a kit change that has moved it to unloading meanwhile
    // keeps the queue to itself.
    if (! owner.state.compare_exchange_strong (current, State::loading))
        return;

    loadingIndex = index;
    // -1 on the first load, when there is no earlier kit whose request could stop this one.
    indexBeforeLoad = owner.loadedIndex.load();

    // However the load ends, even by an exception, the worker comes back to serve the next
    // request. A request made while this kit loaded stays, and is loaded over this one on the
    // next pass; so does the request for the kit loaded before, which stops this load.
    const juce::ScopeGuard finish { [this, index]() mutable
    {
        // If kit 5 was requested while 2 loaded, the exchange expects 2, finds 5 and leaves it.
        // The state comes last, so whoever sees loaded also sees the indices settled.
        requestedIndex.compare_exchange_strong (index, -1);
        loadingIndex = -1;
        owner.state.store (State::loaded);
    } };

    const auto kit = owner.kits[index];
    auto outcome = Outcome::failed;

    try
    {
        outcome = loadKit (kit);
    }
    catch (...)
    {
        logCurrentException (&kit, nullptr);
    }

    if (outcome == Outcome::read)
    {
        owner.loadedIndex.store (index);
        owner.slotsHoldLoadedKit.store (true);
    }
    else if (outcome != Outcome::notRead)
    {
        // loadedIndex still names the earlier kit, but some slots may already hold the new one.
        // With this flag false, a request for the earlier kit gets past the shortcut above and
        // loads it again.
        owner.slotsHoldLoadedKit.store (false);

        if (outcome == Outcome::stopped && ! threadShouldExit())
            KitManager::log ("the load of " + kit.file.getFullPathName() + " was stopped: the kit loaded before it was asked for again");
    }
}

bool KitManager::Worker::shouldStopLoading() const
{
    if (threadShouldExit())
        return true;

    // With kit 3 loaded and 5 loading, a request for 3 stops the load, while one for 7 waits its
    // turn. The middle test matters when a kit is loaded over itself: its own request is still
    // pending and would otherwise stop it at once.
    return indexBeforeLoad >= 0 && indexBeforeLoad != loadingIndex && requestedIndex.load() == indexBeforeLoad;
}

KitManager::Worker::Outcome KitManager::Worker::loadKit (const KitInfo& kit)
{
    if (! kit.file.existsAsFile())
    {
        KitManager::log ("the kit description " + kit.file.getFullPathName() + " has gone; nothing was loaded");
        return Outcome::notRead;
    }

    const auto sampleFolder = kit.file.getParentDirectory().getChildFile (kit.getIdentifier());
    // An invalid tree needs no check of its own, as looking up a child in it just gives another
    // invalid tree.
    const auto description = KitManager::readDescription (kit.file);
    const auto samples = description.getChildWithName (Ids::SAMPLES);
    KitSlotSettings settings;

    for (const auto& slot : owner.slots)
    {
        if (shouldStopLoading())
            return Outcome::stopped;

        // Collecting at each slot frees replaced blocks during the load, instead of letting them
        // pile up beside the new kit.
        owner.collectReturns();

        try
        {
            loadSlot (slot, samples, sampleFolder, settings);
        }
        catch (...)
        {
            logCurrentException (&kit, &slot);
        }
    }

    // A stop during the last slot makes loadSlot return quietly, so without this test an
    // incomplete kit would count as read.
    if (shouldStopLoading())
        return Outcome::stopped;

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

void KitManager::Worker::loadSlot (const Slot& slot, const juce::ValueTree& samples, const juce::File& sampleFolder,
                                   KitSlotSettings& settings)
{
    const auto entry = samples.getChildWithProperty (Ids::id, slot.id);

    if (! entry.isValid())
        return;

    // Read before the file is looked at, so an entry's settings count even when its sample is
    // missing or refused.
    settings.readEntry (slot.settingsIndex, entry);

    // The extension is fixed, but the reader goes by content: a FLAC stream under this name loads
    // too. An id such as "../x" resolves to another folder and is caught below.
    const auto sampleFile = sampleFolder.getChildFile (slot.id + ".wav");

    // Slot ids come from the patch, but a sample is only ever read from the kit's own folder.
    if (sampleFile.getParentDirectory() != sampleFolder)
    {
        KitManager::log ("the slot id " + slot.id + " does not name a file in " + sampleFolder.getFullPathName());
        return;
    }

    if (! sampleFile.existsAsFile())
    {
        KitManager::log (sampleFile.getFullPathName() + (sampleFile.isDirectory() ? " is a folder, not a sample" : " is missing")
                         + "; slot " + slot.id + " keeps what it holds");
        return;
    }

    loadDataRef (slot, sampleFile);
}

void KitManager::Worker::loadDataRef (const Slot& slot, const juce::File& sampleFile)
{
    if (! slot.holdsAudio)
    {
        KitManager::log ("the slot " + slot.id + " is not an audio buffer; " + sampleFile.getFullPathName() + " was not loaded");
        return;
    }

    KitSampleReader::Sample sample;
    const auto result = KitSampleReader::read (sampleFile, sample, [this] { return shouldStopLoading(); });

    if (result.failed())
    {
        // A stop also arrives as a failed result, and must not be logged as a bad sample.
        if (! shouldStopLoading())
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
    // Counted as out before it is queued, so the engine cannot hold a block that the ledger does
    // not yet know of.
    auto release = owner.ledger->handOver();
    // From here no smart pointer owns the block; if the queue refuses the event, it has to go back
    // through the ledger.
    auto* block = reinterpret_cast<char*> (sample.data.release());

    if (! owner.engine.getExternalDataEvents().enqueue (Tessera::ExternalDataEvent (slot.id.toRawUTF8(), block, numBytes, type,
                                                                                    Tessera::ExternalDataEvent::Install,
                                                                                    std::move (release))))
    {
        KitManager::log ("the engine took no sample for slot " + slot.id);
        owner.ledger->takeBack (block);
    }
}

void KitManager::Worker::logCurrentException (const KitInfo* kit, const Slot* slot) noexcept
{
    try
    {
        juce::String reason ("an exception of unknown kind");

        try
        {
            // Rethrows the exception being handled to learn its type, so this method may be called
            // only from inside a catch block; elsewhere the throw would terminate the program.
            throw;
        }
        catch (const std::exception& exception)
        {
            reason = exception.what();
        }
        catch (...)
        {
        }

        juce::String ended ("a pass of the kit loading worker");

        if (kit != nullptr && slot != nullptr)
            ended = "the slot " + slot->id + " of " + kit->file.getFullPathName() + ", which keeps what it holds";
        else if (kit != nullptr)
            ended = "the load of " + kit->file.getFullPathName() + "; the worker waits for the next request";

        KitManager::log ("an unexpected error (" + reason + ") ended " + ended);
    }
    catch (...)
    {
        // Not even a log line could be written; the worker carries on regardless.
    }
}
