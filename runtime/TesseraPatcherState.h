#pragma once

#include "TesseraDataRef.h"
#include "TesseraList.h"
#include "TesseraPatcherInterface.h"
#include "TesseraPatcherStateInterface.h"
#include "TesseraString.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <variant>

namespace Tessera
{

class PatcherState;

/** Thrown by a typed read of a preset value of another kind; it answers the same text
    whichever standard library the runtime is built with. */
class BadValueAccess : public std::bad_variant_access
{
public:
    const char* what() const noexcept override  { return "bad_variant_access"; }
};

/** One value of a preset tree: a tagged union of sixteen kinds that owns its payload. */
class ValueHolder
{
public:
    /** The codes are the positions of the alternatives in the union below. */
    enum class Kind : int32_t
    {
        Empty = 0,
        Float = 1,
        Double = 2,
        Scalar64A = 3,
        Int32 = 4,
        Bool = 5,
        OwnedPatcher = 6,
        SubState = 7,
        Scalar64B = 8,
        SubStateList = 9,
        List = 10,
        DataRef = 11,
        DataRefSet = 12,
        Scalar64C = 13,
        String = 14,
        Scalar64D = 15
    };

    using SubStateList = std::unordered_map<uint64_t, std::shared_ptr<ValueHolder>>;

    using Value = std::variant<std::monostate,
                               float,
                               double,
                               Scalar64A,
                               int32_t,
                               bool,
                               std::unique_ptr<PatcherInterface>,
                               std::shared_ptr<PatcherState>,
                               Scalar64B,
                               std::shared_ptr<SubStateList>,
                               list,
                               Tessera::DataRef,
                               Tessera::DataRefSet,
                               Scalar64C,
                               Tessera::String,
                               Scalar64D>;

    ValueHolder() noexcept = default;
    ValueHolder (const ValueHolder&) = delete;
    ValueHolder& operator= (const ValueHolder&) = delete;

    Kind getKind() const noexcept  { return static_cast<Kind> (value.index()); }

    /** The payload of the given kind; a holder of another kind throws BadValueAccess. */
    template <Kind kind>
    auto& get()
    {
        if (getKind() != kind)
            throw BadValueAccess();

        return *std::get_if<static_cast<size_t> (kind)> (&value);
    }

    template <Kind kind>
    const auto& get() const
    {
        if (getKind() != kind)
            throw BadValueAccess();

        return *std::get_if<static_cast<size_t> (kind)> (&value);
    }

    /** Releases the current payload and makes the holder one of the given kind. */
    template <Kind kind, typename... Args>
    auto& emplace (Args&&... args)
    {
        return value.template emplace<static_cast<size_t> (kind)> (std::forward<Args> (args)...);
    }

private:
    Value value;
};

/** The preset tree that actually stores values: one hash map from key text to value. The first
    value added under a key wins; typed reads of a missing key leave an empty entry behind. */
class PatcherState final : public PatcherStateInterface
{
public:
    PatcherState() = default;
    PatcherState (const PatcherState&) = delete;
    PatcherState& operator= (const PatcherState&) = delete;
    ~PatcherState() override = default;

    PatcherStateInterface& getSubState (const char* key) override;
    PatcherStateInterface& getSubStateAt (const char* key, uint64_t index) override;
    const PatcherStateInterface& getSubState (const char* key) const override;
    const PatcherStateInterface& getSubStateAt (const char* key, uint64_t index) const override;

    bool isEmpty() const override  { return entries.empty(); }

    void add (const char* key, float value) override;
    void add (const char* key, double value) override;
    void add (const char* key, Scalar64A value) override;
    void add (const char* key, int32_t value) override;
    void add (const char* key, Scalar64D value) override;
    void add (const char* key, bool value) override;
    void add (const char* key, std::unique_ptr<PatcherInterface>& patcher) override;
    void add (const char* key, Scalar64B value) override;
    void add (const char* key, const list& value) override;
    void add (const char* key, DataRef& value) override;
    void add (const char* key, DataRefSet& value) override;
    void add (const char* key, Scalar64C value) override;
    void add (const char* key, const char* value) override;

    float getFloat (const char* key) override;
    double getDouble (const char* key) override;
    Scalar64A getScalar64A (const char* key) override;
    int32_t getInt32 (const char* key) override;
    Scalar64D getScalar64D (const char* key) override;
    bool getBool (const char* key) override;
    std::unique_ptr<PatcherInterface> getPatcher (const char* key) override;
    Scalar64B getScalar64B (const char* key) override;
    list getList (const char* key) override;
    DataRef& getDataRef (const char* key) override;
    DataRefSet& getDataRefSet (const char* key) override;
    Scalar64C getScalar64C (const char* key) override;
    const char* getString (const char* key) override;

    bool contains (const char* key) const override;

private:
    using Map = std::unordered_map<String, ValueHolder, StringHash>;

    /** Finds the entry for the key, inserting an empty one when there is none. */
    ValueHolder& lookupForWriting (const char* key);

    /** Inserts a complete new entry unless the key is already there, in which case the new
        entry, and whatever it took over, is destroyed again. */
    template <typename Fill>
    void addEntry (const char* key, Fill&& fill);

    template <ValueHolder::Kind kind>
    auto& read (const char* key)  { return lookupForWriting (key).get<kind>(); }

    Map entries;
};

/** The placeholder tree handed to a patcher whose state nobody keeps: it stores nothing and
    answers every read with an empty value. */
class PatcherStateDummy final : public PatcherStateInterface
{
public:
    PatcherStateDummy() = default;
    PatcherStateDummy (const PatcherStateDummy&) = delete;
    PatcherStateDummy& operator= (const PatcherStateDummy&) = delete;

    PatcherStateInterface& getSubState (const char*) override                          { return *this; }
    PatcherStateInterface& getSubStateAt (const char*, uint64_t) override              { return *this; }
    const PatcherStateInterface& getSubState (const char*) const override              { return *this; }
    const PatcherStateInterface& getSubStateAt (const char*, uint64_t) const override  { return *this; }

    bool isEmpty() const override  { return true; }

    void add (const char*, float) override {}
    void add (const char*, double) override {}
    void add (const char*, Scalar64A) override {}
    void add (const char*, int32_t) override {}
    void add (const char*, Scalar64D) override {}
    void add (const char*, bool) override {}
    void add (const char*, std::unique_ptr<PatcherInterface>&) override {}
    void add (const char*, Scalar64B) override {}
    void add (const char*, const list&) override {}
    void add (const char*, DataRef&) override {}
    void add (const char*, DataRefSet&) override {}
    void add (const char*, Scalar64C) override {}
    void add (const char*, const char*) override {}

    float getFloat (const char*) override                                 { return 0.0f; }
    double getDouble (const char*) override                               { return 0.0; }
    Scalar64A getScalar64A (const char*) override                         { return Scalar64A {}; }
    int32_t getInt32 (const char*) override                               { return 0; }
    Scalar64D getScalar64D (const char*) override                         { return Scalar64D {}; }
    bool getBool (const char*) override                                   { return false; }
    std::unique_ptr<PatcherInterface> getPatcher (const char*) override   { return {}; }
    Scalar64B getScalar64B (const char*) override                         { return Scalar64B {}; }
    list getList (const char*) override                                   { return emptyList; }
    DataRef& getDataRef (const char*) override                            { return emptyDataRef; }
    DataRefSet& getDataRefSet (const char*) override                      { return emptyDataRefSet; }
    Scalar64C getScalar64C (const char*) override                         { return Scalar64C {}; }
    const char* getString (const char*) override                          { return ""; }

    bool contains (const char*) const override  { return false; }

private:
    // A caller may store into these through the references above; their own destructors
    // hand whatever it stored back to the platform.
    list emptyList;
    DataRef emptyDataRef;
    DataRefSet emptyDataRefSet;
};

} // namespace Tessera
