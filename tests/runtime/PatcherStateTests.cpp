/*
 * Checks how a PatcherState stores values under string keys, what its reads throw, and who owns
 * the memory and objects passed to it. Most tests follow one path: fill a fresh state, change or
 * inspect the caller's original, then read the entry back. Non-const reads can alter the state
 * while const sub-state reads only look up, so the order of reads within a test matters. Raw
 * blocks that a state or dummy takes over are allocated through currentPlatform. The last two
 * tests cover PatcherStateDummy, which keeps no entries yet still hands out usable placeholders.
 */
#include "TesseraPatcherState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

using namespace Tessera;

namespace
{
    /** A patcher that counts how many of its kind are alive, to see who deletes it. */
    class CountedPatcher final : public PatcherInterfaceImpl
    {
    public:
        CountedPatcher()            { ++alive; }
        ~CountedPatcher() override  { --alive; }

        // Shared by all tests in the program, so a test that expects an absolute count relies on
        // earlier ones having destroyed their patchers.
        static inline int alive = 0;
    };

    char* textCopy (const char* text)
    {
        // The extra byte holds the terminator, so "aux" takes 4 bytes. The block belongs to
        // whoever receives the pointer and has to go back through the same platform.
        auto* copy = static_cast<char*> (currentPlatform->malloc (std::strlen (text) + 1));
        std::strcpy (copy, text);
        return copy;
    }

    // Outcome of a guarded read, as a plain value that a table row can state and EXPECT_EQ can
    // compare. A read that returns normally counts as none.
    enum class Failure
    {
        none,
        outOfRange,
        badVariantAccess
    };

    /** Runs a read and tells which of the two exceptions it threw, checking their texts. */
    Failure failureOf (const std::function<void()>& read)
    {
        try
        {
            read();
        }
        catch (const std::bad_variant_access& e)
        {
            // The C++ standard leaves the wording of what() to the implementation, so both text
            // checks hold only where exactly these strings are produced. A mismatch is reported
            // but the exception is still classified. Other exception types pass through to the
            // test framework.
            EXPECT_STREQ (e.what(), "bad_variant_access");
            return Failure::badVariantAccess;
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ (e.what(), "unordered_map::at: key not found");
            return Failure::outOfRange;
        }

        return Failure::none;
    }
}

//==============================================================================
TEST (PatcherState, EveryScalarKindReadsBackWhatWasAdded)
{
    struct Case
    {
        // Has to equal the key literal inside both lambdas of the row, because contains() is asked
        // for this one.
        const char* key;
        std::function<void (PatcherState&)> add;
        std::function<bool (PatcherState&)> readsBack;
    };

    // The values are chosen to expose narrowing. -1.0e300 lies far outside the range of float,
    // ~0ull has no exact double, and INT64_MIN and 1ull << 63 have only their top bit set, so
    // cutting them to 32 bits would give 0. The string row compares characters, not pointers.
    const Case cases[] =
    {
        { "float",  [] (PatcherState& s) { s.add ("float", 0.25f); },                   [] (PatcherState& s) { return s.getFloat ("float") == 0.25f; } },
        { "double", [] (PatcherState& s) { s.add ("double", -1.0e300); },               [] (PatcherState& s) { return s.getDouble ("double") == -1.0e300; } },
        { "int32",  [] (PatcherState& s) { s.add ("int32", int32_t (-7)); },            [] (PatcherState& s) { return s.getInt32 ("int32") == -7; } },
        { "bool",   [] (PatcherState& s) { s.add ("bool", true); },                     [] (PatcherState& s) { return s.getBool ("bool"); } },
        { "a",      [] (PatcherState& s) { s.add ("a", Scalar64A (~0ull)); },           [] (PatcherState& s) { return s.getScalar64A ("a") == Scalar64A (~0ull); } },
        { "b",      [] (PatcherState& s) { s.add ("b", Scalar64B (INT64_MIN)); },       [] (PatcherState& s) { return s.getScalar64B ("b") == Scalar64B (INT64_MIN); } },
        { "c",      [] (PatcherState& s) { s.add ("c", Scalar64C (1ull << 63)); },      [] (PatcherState& s) { return s.getScalar64C ("c") == Scalar64C (1ull << 63); } },
        { "d",      [] (PatcherState& s) { s.add ("d", Scalar64D (-2)); },              [] (PatcherState& s) { return s.getScalar64D ("d") == Scalar64D (-2); } },
        { "string", [] (PatcherState& s) { s.add ("string", "Kit01"); },                [] (PatcherState& s) { return std::string (s.getString ("string")) == "Kit01"; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        PatcherState state;
        // A failed ASSERT leaves the whole test function, so the remaining rows would not run.
        ASSERT_TRUE (state.isEmpty());

        c.add (state);
        EXPECT_FALSE (state.isEmpty());
        EXPECT_TRUE (state.contains (c.key));
        EXPECT_TRUE (c.readsBack (state));
    }
}

TEST (PatcherState, ReadsThatFailThrowTheDocumentedException)
{
    struct Case
    {
        const char* what;
        std::function<void (PatcherState&)> prepare;
        std::function<void (PatcherState&)> read;
        Failure expected;
        // Stands for both isEmpty() and contains(), which works because "k" is the only key that
        // any row touches.
        bool entryAfter;
    };

    const auto nothing = [] (PatcherState&) {};
    const auto holdsDouble = [] (PatcherState& s) { s.add ("k", 1.0); };
    // The non-const getSubState creates the entry it is asked for, so a plain call is enough to
    // set up the case. The next lambda does the same for index 5.
    const auto holdsSubState = [] (PatcherState& s) { s.getSubState ("k"); };
    const auto holdsIndexFive = [] (PatcherState& s) { s.getSubStateAt ("k", 5); };

    const auto getDouble = [] (PatcherState& s) { s.getDouble ("k"); };
    const auto getString = [] (PatcherState& s) { s.getString ("k"); };
    const auto getList = [] (PatcherState& s) { s.getList ("k"); };
    const auto getSubState = [] (PatcherState& s) { s.getSubState ("k"); };
    // The lambda receives a non-const reference, so without as_const overload resolution would
    // pick the creating form and nothing would be thrown.
    const auto constSubState = [] (PatcherState& s) { std::as_const (s).getSubState ("k"); };
    const auto constIndexZero = [] (PatcherState& s) { std::as_const (s).getSubStateAt ("k", 0); };
    const auto constIndexFive = [] (PatcherState& s) { std::as_const (s).getSubStateAt ("k", 5); };

    // Two rules show up in the rows. A missing key or index gives out_of_range from the const
    // sub-state reads, while an entry of the wrong kind gives bad_variant_access. A typed read
    // such as getDouble differs on a missing key: it first makes an empty entry and then fails on
    // its kind, so contains ("k") is true afterwards.
    const Case cases[] =
    {
        { "typed read of an absent key leaves an empty entry", nothing,        getDouble,      Failure::badVariantAccess, true },
        { "typed read of another kind",                        holdsDouble,    getString,      Failure::badVariantAccess, true },
        { "list read of a double",                             holdsDouble,    getList,        Failure::badVariantAccess, true },
        { "const sub-state of an absent key creates nothing",  nothing,        constSubState,  Failure::outOfRange,       false },
        { "const sub-state of a double",                       holdsDouble,    constSubState,  Failure::badVariantAccess, true },
        { "const indexed sub-state of an absent key",          nothing,        constIndexZero, Failure::outOfRange,       false },
        { "const indexed sub-state of a plain sub-state",      holdsSubState,  constIndexZero, Failure::badVariantAccess, true },
        { "const indexed sub-state of an absent index",        holdsIndexFive, constIndexZero, Failure::outOfRange,       true },
        { "const indexed sub-state of a present index",        holdsIndexFive, constIndexFive, Failure::none,             true },
        { "non-const sub-state replaces a double",             holdsDouble,    getSubState,    Failure::none,             true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each row needs its own state, since some reads leave entries behind that would change
        // the outcome of the next row.
        PatcherState state;
        c.prepare (state);

        // Has to run before the two checks below, which look at what the read left behind.
        EXPECT_EQ (failureOf ([&] { c.read (state); }), c.expected);
        EXPECT_EQ (state.isEmpty(), ! c.entryAfter);
        EXPECT_EQ (state.contains ("k"), c.entryAfter);
    }
}

TEST (PatcherState, AFailedReadOfAnotherKindChangesNothing)
{
    PatcherState state;
    state.add ("k", 1.5);

    // The entry is neither converted, which would give 1, nor replaced, as a non-const getSubState
    // would do.
    EXPECT_THROW (state.getInt32 ("k"), std::bad_variant_access);
    EXPECT_EQ (state.getDouble ("k"), 1.5);
}

TEST (PatcherState, TheFirstValueAddedUnderAKeyWins)
{
    PatcherState state;
    state.add ("k", 1.0);
    state.add ("k", 2.0);
    // A different kind does not win either: had the text replaced the number, getDouble would
    // throw.
    state.add ("k", "text");

    EXPECT_EQ (state.getDouble ("k"), 1.0);
}

TEST (PatcherState, KeysWithTheSameTagStillNameDifferentEntries)
{
    // Guards the premise of the test. If these two keys stopped sharing a tag, the checks below
    // would pass without exercising a collision.
    ASSERT_EQ (computeMessageTag ("bbb0"), computeMessageTag ("AaAo"));

    PatcherState state;
    state.add ("bbb0", 1.0);
    state.add ("AaAo", 2.0);

    EXPECT_EQ (state.getDouble ("bbb0"), 1.0);
    EXPECT_EQ (state.getDouble ("AaAo"), 2.0);
}

TEST (PatcherState, AddedTextIsACopy)
{
    char text[] = "before";
    PatcherState state;
    state.add ("k", static_cast<const char*> (text));

    // Both words have six characters, so the new text fits the seven-byte array exactly. A state
    // that had kept the pointer would now answer "after!".
    std::strcpy (text, "after!");
    EXPECT_STREQ (state.getString ("k"), "before");
}

TEST (PatcherState, ReplacingADoubleBySubStateLosesTheDouble)
{
    PatcherState state;
    state.add ("k", 1.0);

    // This call drops the number and puts an empty sub-state in its place, so merely asking for a
    // sub-state through a non-const state can destroy a value.
    auto& sub = state.getSubState ("k");
    EXPECT_TRUE (sub.isEmpty());
    EXPECT_THROW (state.getDouble ("k"), std::bad_variant_access);
}

TEST (PatcherState, SubStatesKeepWhatIsWrittenIntoThem)
{
    PatcherState state;
    state.getSubState ("param").add ("value", 0.75);
    state.getSubStateAt ("__sps", 5).add ("__presetid", "five");

    EXPECT_EQ (state.getSubState ("param").getDouble ("value"), 0.75);
    // Equal addresses show that both overloads reach the same stored object and that asking again
    // neither copies nor recreates it.
    EXPECT_EQ (&std::as_const (state).getSubState ("param"), &state.getSubState ("param"));
    EXPECT_EQ (&std::as_const (state).getSubStateAt ("__sps", 5), &state.getSubStateAt ("__sps", 5));
    EXPECT_STREQ (state.getSubStateAt ("__sps", 5).getString ("__presetid"), "five");

    // Indexes need not be contiguous: the non-const form makes index 0 on demand.
    EXPECT_THROW (std::as_const (state).getSubStateAt ("__sps", 0), std::out_of_range);
    // Has to come after the throwing check above and before the one below, because this call is
    // what creates index 0.
    EXPECT_TRUE (state.getSubStateAt ("__sps", 0).isEmpty());
    EXPECT_NO_THROW (std::as_const (state).getSubStateAt ("__sps", 0));
}

TEST (PatcherState, GetListAnswersAnIndependentCopy)
{
    list stored;

    for (int i = 0; i < 9; ++i)
        stored.push (i);

    PatcherState state;
    state.add ("k", stored);
    // Changes the caller's list after the add. Reading 0.0 from the copy below shows that the
    // state took its own elements.
    stored[0] = 100.0;

    auto copy = state.getList ("k");
    EXPECT_EQ (copy.size(), 9u);
    // Nine elements sit in room for sixteen, so capacity and size are checked apart.
    EXPECT_EQ (copy.capacity(), 16u);
    EXPECT_EQ (copy[0], 0.0);

    // Brings the local list to ten elements, while a second getList still reports nine.
    copy.push (9.0);
    EXPECT_EQ (state.getList ("k").size(), 9u);
}

TEST (PatcherState, AnOwnedPatcherIsHandedOutOnceAndDiesWithTheTree)
{
    {
        // The inner block makes the state end before the final count is read. By then out has
        // deleted the patcher that was taken from the state, and the state has deleted the one
        // stored under "kept".
        PatcherState state;
        std::unique_ptr<PatcherInterface> patcher = std::make_unique<CountedPatcher>();
        state.add ("p", patcher);
        EXPECT_EQ (patcher, nullptr);

        std::unique_ptr<PatcherInterface> kept = std::make_unique<CountedPatcher>();
        state.add ("kept", kept);
        EXPECT_EQ (CountedPatcher::alive, 2);

        auto out = state.getPatcher ("p");
        EXPECT_NE (out, nullptr);
        // The first getPatcher moved ownership out, so a repeated request answers null instead of
        // a second owner.
        EXPECT_EQ (state.getPatcher ("p"), nullptr);
    }

    EXPECT_EQ (CountedPatcher::alive, 0);
}

TEST (PatcherState, AddingADataRefTakesItOver)
{
    auto* block = static_cast<char*> (currentPlatform->calloc (16, 1));

    DataRef ref;
    ref.setName ("looper");
    ref.setTag ("data");
    ref.data = block;
    ref.sizeInBytes = 16;
    ref.requestedSizeInBytes = 16;
    ref.allocated = true;
    ref.fresh = true;
    ref.internal = true;
    ref.index = 3;
    ref.dataType = { DataType::Float32Audio, 2, 48000.0 };

    PatcherState state;
    state.add ("ref", ref);

    // The add empties the caller's reference: pointers and sizes are cleared, allocated becomes
    // false and index returns to -1. The fresh and internal flags and the data type stay as they
    // were.
    EXPECT_EQ (ref.id, nullptr);
    EXPECT_EQ (ref.tag, nullptr);
    EXPECT_EQ (ref.data, nullptr);
    EXPECT_EQ (ref.sizeInBytes, 0u);
    EXPECT_EQ (ref.requestedSizeInBytes, 0u);
    EXPECT_FALSE (ref.allocated);
    EXPECT_EQ (ref.index, -1);
    EXPECT_TRUE (ref.fresh);
    EXPECT_TRUE (ref.internal);
    EXPECT_EQ (ref.dataType.kind, DataType::Float32Audio);

    auto& stored = state.getDataRef ("ref");
    EXPECT_STREQ (stored.id, "looper");
    EXPECT_EQ (stored.data, block);
    EXPECT_TRUE (stored.allocated);
    // The one flag seen to change on the way in: the source had fresh set, the stored reference
    // does not.
    EXPECT_FALSE (stored.fresh);
    EXPECT_EQ (stored.index, 3);
    EXPECT_EQ (stored.dataType.channels, 2u);

    // A second reference under the same key loses, and what it held is freed with it.
    DataRef loser;
    loser.setName ("other");
    loser.data = static_cast<char*> (currentPlatform->calloc (8, 1));
    loser.allocated = true;
    state.add ("ref", loser);
    // Even a losing add empties its argument, so the caller must not expect to keep the block when
    // the key is already taken.
    EXPECT_EQ (loser.data, nullptr);
    EXPECT_STREQ (state.getDataRef ("ref").id, "looper");
}

TEST (PatcherState, AddingADataRefSetTakesItsArray)
{
    DataRef members[2];
    DataRefSet set;
    set.count = 2;
    set.current = 1;
    set.index = 4;
    set.refs = static_cast<DataRef**> (currentPlatform->malloc (2 * sizeof (DataRef*)));
    // The elements are locals of this test, so only the pointer array can change owner. They are
    // declared before the state and therefore outlive it.
    set.refs[0] = &members[0];
    set.refs[1] = &members[1];
    auto* const array = set.refs;

    PatcherState state;
    state.add ("set", set);

    EXPECT_EQ (set.refs, nullptr);
    // Unlike a single DataRef, the source set loses only its array pointer; count, current and
    // index keep their values.
    EXPECT_EQ (set.count, 2u);
    EXPECT_EQ (set.current, 1u);
    EXPECT_EQ (set.index, 4);

    auto& stored = state.getDataRefSet ("set");
    EXPECT_EQ (stored.refs, array);
    EXPECT_EQ (stored.refs[1], &members[1]);
}

//==============================================================================
TEST (PatcherStateDummy, StoresNothingAndAnswersEmptyValues)
{
    PatcherStateDummy dummy;
    std::unique_ptr<PatcherInterface> patcher = std::make_unique<CountedPatcher>();

    dummy.add ("k", 1.0);
    dummy.add ("k", "text");
    dummy.add ("k", patcher);

    EXPECT_TRUE (dummy.isEmpty());
    EXPECT_FALSE (dummy.contains ("k"));
    EXPECT_EQ (dummy.getDouble ("k"), 0.0);
    EXPECT_EQ (dummy.getInt32 ("k"), 0);
    EXPECT_FALSE (dummy.getBool ("k"));
    EXPECT_STREQ (dummy.getString ("k"), "");
    EXPECT_EQ (dummy.getPatcher ("k"), nullptr);
    EXPECT_EQ (dummy.getList ("k").size(), 0u);
    EXPECT_EQ (dummy.getDataRef ("k").index, -1);
    EXPECT_EQ (dummy.getDataRefSet ("k").refs, nullptr);
    // The dummy answers itself as sub-state, for any depth of nesting, so chained calls need no
    // further objects.
    EXPECT_EQ (&dummy.getSubState ("k"), &dummy);
    EXPECT_EQ (&dummy.getSubStateAt ("k", 3), &dummy);
    EXPECT_EQ (&std::as_const (dummy).getSubState ("k"), &dummy);
}

TEST (PatcherStateDummy, FreesWhatACallerStoresInItsPlaceholders)
{
    // Under the leak checker this shows that the placeholders' blocks go back to the platform.
    PatcherStateDummy dummy;
    auto& ref = dummy.getDataRef ("k");
    ref.setName ("stored");
    ref.auxText = textCopy ("aux");
    ref.data = static_cast<char*> (currentPlatform->calloc (32, 1));
    ref.allocated = true;

    auto& set = dummy.getDataRefSet ("k");
    set.refs = static_cast<DataRef**> (currentPlatform->malloc (sizeof (DataRef*)));

    // One placeholder serves different keys, so what was written through "k" is visible through
    // "other".
    EXPECT_STREQ (dummy.getDataRef ("other").id, "stored");
}
