/*
 * Defines how a patcher saves and restores its settings without knowing what stores them. Values
 * are written with add, where the argument type selects the overload, and read back with the
 * getter of the same type. Nested objects get their own sub-tree, by key or by key and index.
 * PatcherState implements this with real storage, PatcherStateDummy by ignoring writes.
 */
#pragma once

#include "TesseraList.h"

#include <cstdint>
#include <memory>

namespace Tessera
{

// Names are enough here, but code that destroys a returned patcher needs the complete class.
class PatcherInterface;
struct DataRef;
struct DataRefSet;

/** Four distinct 64-bit kinds that a preset tree stores bit for bit. */
enum class Scalar64A : uint64_t {};
// Scoped enums do not convert implicitly to integers or to each other, which keeps the add
// overloads apart.
enum class Scalar64B : int64_t {};
enum class Scalar64C : uint64_t {};
enum class Scalar64D : int64_t {};

/** The tree of named, typed values that a patcher writes its preset into and reads it from. */
class PatcherStateInterface
{
public:
    virtual ~PatcherStateInterface() = default;

    virtual PatcherStateInterface& getSubState (const char* key) = 0;
    virtual PatcherStateInterface& getSubStateAt (const char* key, uint64_t index) = 0;
    // The constness of the tree selects the overload: PatcherState creates missing sub-trees only
    // through the non-const pair.
    virtual const PatcherStateInterface& getSubState (const char* key) const = 0;
    virtual const PatcherStateInterface& getSubStateAt (const char* key, uint64_t index) const = 0;

    virtual bool isEmpty() const = 0;

    virtual void add (const char* key, float value) = 0;
    virtual void add (const char* key, double value) = 0;
    virtual void add (const char* key, Scalar64A value) = 0;
    virtual void add (const char* key, int32_t value) = 0;
    virtual void add (const char* key, Scalar64D value) = 0;
    virtual void add (const char* key, bool value) = 0;
    // PatcherState empties the caller's pointer, while PatcherStateDummy leaves it untouched.
    virtual void add (const char* key, std::unique_ptr<PatcherInterface>& patcher) = 0;
    virtual void add (const char* key, Scalar64B value) = 0;
    virtual void add (const char* key, const list& value) = 0;
    virtual void add (const char* key, DataRef& value) = 0;
    virtual void add (const char* key, DataRefSet& value) = 0;
    virtual void add (const char* key, Scalar64C value) = 0;
    virtual void add (const char* key, const char* value) = 0;

    // The getters are not const because a PatcherState read of a missing key inserts an entry.
    virtual float getFloat (const char* key) = 0;
    virtual double getDouble (const char* key) = 0;
    virtual Scalar64A getScalar64A (const char* key) = 0;
    virtual int32_t getInt32 (const char* key) = 0;
    virtual Scalar64D getScalar64D (const char* key) = 0;
    virtual bool getBool (const char* key) = 0;
    // Ownership passes to the caller, and the result can be null.
    virtual std::unique_ptr<PatcherInterface> getPatcher (const char* key) = 0;
    virtual Scalar64B getScalar64B (const char* key) = 0;
    virtual list getList (const char* key) = 0;
    virtual DataRef& getDataRef (const char* key) = 0;
    virtual DataRefSet& getDataRefSet (const char* key) = 0;
    virtual Scalar64C getScalar64C (const char* key) = 0;
    virtual const char* getString (const char* key) = 0;

    virtual bool contains (const char* key) const = 0;
};

} // namespace Tessera
