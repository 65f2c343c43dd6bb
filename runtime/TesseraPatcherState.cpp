/*
 * Keeps preset values in a tree of hash maps, one map per PatcherState. The add overloads go
 * through addEntry, which fills an entry only if the key is new. The typed getters go through
 * read, which finds or inserts the entry and then insists on the exact kind. The sub-tree calls on
 * a non-const tree create what is missing, while the const ones throw for an unknown key or index.
 * An entry left empty by a failed read still occupies its key.
 */
#include "TesseraPatcherState.h"

#include <stdexcept>

namespace Tessera
{

namespace
{
    using Kind = ValueHolder::Kind;

    [[noreturn]] void throwKeyNotFound()
    {
        throw std::out_of_range ("unordered_map::at: key not found");
    }

    /** The sub-tree a holder stands for, replacing any other payload by a new, empty tree. */
    PatcherState& subStateOf (ValueHolder& holder)
    {
        // Unlike add, this overwrites: after add ("a", 1.0f), a non-const getSubState ("a") drops
        // the float and leaves an empty tree there.
        if (holder.getKind() != Kind::SubState)
            holder.emplace<Kind::SubState> (std::make_shared<PatcherState>());

        return *holder.get<Kind::SubState>();
    }
}

//==============================================================================
ValueHolder& PatcherState::lookupForWriting (const char* key)
{
    // try_emplace builds the holder in place, which it must, as ValueHolder cannot be copied.
    // References to unordered_map elements survive rehashing, so the result stays valid while
    // other keys are added.
    return entries.try_emplace (String (key)).first->second;
}

template <typename Fill>
void PatcherState::addEntry (const char* key, Fill&& fill)
{
    // Any existing entry counts, even an empty one: if getFloat ("x") throws on a missing key, a
    // later add ("x", 0.5f) finds that entry and its value is dropped.
    auto result = entries.try_emplace (String (key));

    if (result.second)
    {
        fill (result.first->second);
        return;
    }

    // The first value under a key wins: the new one, with whatever it took over from the
    // caller, is destroyed again.
    ValueHolder discarded;
    // Running fill here too means the caller's object is taken over whether or not the key was
    // new.
    fill (discarded);
}

//==============================================================================
PatcherStateInterface& PatcherState::getSubState (const char* key)
{
    return subStateOf (lookupForWriting (key));
}

PatcherStateInterface& PatcherState::getSubStateAt (const char* key, uint64_t index)
{
    auto& holder = lookupForWriting (key);

    if (holder.getKind() != Kind::SubStateList)
        holder.emplace<Kind::SubStateList> (std::make_shared<ValueHolder::SubStateList>());

    // The list is a sparse map, so asking for index 7 first creates one slot, not eight. A new
    // slot holds a null pointer until the check below.
    auto& slot = (*holder.get<Kind::SubStateList>())[index];

    if (slot == nullptr)
        slot = std::make_shared<ValueHolder>();

    return subStateOf (*slot);
}

// Inserts and converts nothing: a missing key throws std::out_of_range, and an entry of another
// kind throws BadValueAccess.
const PatcherStateInterface& PatcherState::getSubState (const char* key) const
{
    const auto found = entries.find (String (key));

    if (found == entries.end())
        throwKeyNotFound();

    return *found->second.get<Kind::SubState>();
}

const PatcherStateInterface& PatcherState::getSubStateAt (const char* key, uint64_t index) const
{
    const auto found = entries.find (String (key));

    if (found == entries.end())
        throwKeyNotFound();

    auto& indexMap = *found->second.get<Kind::SubStateList>();
    // find keeps an unknown index from being added, which operator[] would do.
    const auto slot = indexMap.find (index);

    if (slot == indexMap.end())
        throwKeyNotFound();

    // The index list is shared, not part of this object, so even a read fills in the
    // entry it hands out.
    if (slot->second == nullptr)
        slot->second = std::make_shared<ValueHolder>();

    return subStateOf (*slot->second);
}

// True for empty entries as well, so it does not promise that a typed read will succeed.
bool PatcherState::contains (const char* key) const
{
    return entries.find (String (key)) != entries.end();
}

//==============================================================================
void PatcherState::add (const char* key, float value)      { addEntry (key, [value] (ValueHolder& h) { h.emplace<Kind::Float> (value); }); }
// The argument's type alone picks the kind, and reads never convert: add ("n", 1) stores an Int32,
// so getDouble ("n") throws BadValueAccess.
void PatcherState::add (const char* key, double value)     { addEntry (key, [value] (ValueHolder& h) { h.emplace<Kind::Double> (value); }); }
void PatcherState::add (const char* key, Scalar64A value)  { addEntry (key, [value] (ValueHolder& h) { h.emplace<Kind::Scalar64A> (value); }); }
void PatcherState::add (const char* key, int32_t value)    { addEntry (key, [value] (ValueHolder& h) { h.emplace<Kind::Int32> (value); }); }
void PatcherState::add (const char* key, Scalar64D value)  { addEntry (key, [value] (ValueHolder& h) { h.emplace<Kind::Scalar64D> (value); }); }
void PatcherState::add (const char* key, bool value)       { addEntry (key, [value] (ValueHolder& h) { h.emplace<Kind::Bool> (value); }); }
void PatcherState::add (const char* key, Scalar64B value)  { addEntry (key, [value] (ValueHolder& h) { h.emplace<Kind::Scalar64B> (value); }); }
void PatcherState::add (const char* key, Scalar64C value)  { addEntry (key, [value] (ValueHolder& h) { h.emplace<Kind::Scalar64C> (value); }); }

void PatcherState::add (const char* key, std::unique_ptr<PatcherInterface>& patcher)
{
    // The caller's pointer is null afterwards, even when the key was taken and the patcher was
    // destroyed with the discarded holder.
    addEntry (key, [&patcher] (ValueHolder& h) { h.emplace<Kind::OwnedPatcher> (std::move (patcher)); });
}

void PatcherState::add (const char* key, const list& value)
{
    addEntry (key, [&value] (ValueHolder& h) { h.emplace<Kind::List> (value); });
}

void PatcherState::add (const char* key, DataRef& value)
{
    addEntry (key, [&value] (ValueHolder& h) { h.emplace<Kind::DataRef>().takeOver (value); });
}

void PatcherState::add (const char* key, DataRefSet& value)
{
    addEntry (key, [&value] (ValueHolder& h) { h.emplace<Kind::DataRefSet>().takeOver (value); });
}

void PatcherState::add (const char* key, const char* value)
{
    addEntry (key, [value] (ValueHolder& h) { h.emplace<Kind::String> (value); });
}

//==============================================================================
float PatcherState::getFloat (const char* key)            { return read<Kind::Float> (key); }
double PatcherState::getDouble (const char* key)          { return read<Kind::Double> (key); }
Scalar64A PatcherState::getScalar64A (const char* key)    { return read<Kind::Scalar64A> (key); }
int32_t PatcherState::getInt32 (const char* key)          { return read<Kind::Int32> (key); }
Scalar64D PatcherState::getScalar64D (const char* key)    { return read<Kind::Scalar64D> (key); }
bool PatcherState::getBool (const char* key)              { return read<Kind::Bool> (key); }
Scalar64B PatcherState::getScalar64B (const char* key)    { return read<Kind::Scalar64B> (key); }
list PatcherState::getList (const char* key)              { return read<Kind::List> (key); }
// Refers to the object inside the entry, so it must not be used once the tree is destroyed or a
// non-const sub-tree call has replaced that entry.
DataRef& PatcherState::getDataRef (const char* key)       { return read<Kind::DataRef> (key); }
DataRefSet& PatcherState::getDataRefSet (const char* key) { return read<Kind::DataRefSet> (key); }
Scalar64C PatcherState::getScalar64C (const char* key)    { return read<Kind::Scalar64C> (key); }
// The text belongs to the stored String, so the pointer must not outlive the entry.
const char* PatcherState::getString (const char* key)     { return read<Kind::String> (key).c_str(); }

// Moves the patcher out, so a second call for the same key returns null instead of throwing.
std::unique_ptr<PatcherInterface> PatcherState::getPatcher (const char* key)
{
    // The entry stays an owned-patcher entry, now holding nothing.
    return std::move (read<Kind::OwnedPatcher> (key));
}

} // namespace Tessera
