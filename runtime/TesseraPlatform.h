#pragma once

#include "TesseraTypes.h"

#include <atomic>
#include <cstddef>

namespace Tessera
{

/** The one table of memory, text and error services that runtime and patch code call
    instead of the C library, so that a host can replace them. */
class PlatformInterface
{
public:
    virtual ~PlatformInterface() = default;

    virtual void printMessage (const char* text) = 0;
    virtual void printErrorMessage (const char* text) = 0;

    virtual void* malloc (size_t bytes) = 0;
    virtual void* calloc (size_t count, size_t elementSize) = 0;
    virtual void* realloc (void* pointer, size_t bytes) = 0;
    virtual void free (void* pointer) = 0;

    virtual void* memcpy (void* destination, const void* source, size_t bytes) = 0;
    virtual void* memmove (void* destination, const void* source, size_t bytes) = 0;
    virtual void* memset (void* destination, int value, size_t bytes) = 0;
    virtual size_t strlen (const char* text) = 0;
    virtual int strcmp (const char* a, const char* b) = 0;
    virtual char* strcpy (char* destination, const char* source) = 0;

    virtual void toString (char* buffer, size_t bufferSize, double value) = 0;
    virtual void toString (char* buffer, size_t bufferSize, int value) = 0;
    virtual void toString (char* buffer, size_t bufferSize, unsigned int value) = 0;
    virtual void toString (char* buffer, size_t bufferSize, long value) = 0;
    virtual void toString (char* buffer, size_t bufferSize, long long value) = 0;
    virtual void toString (char* buffer, size_t bufferSize, unsigned long value) = 0;
    virtual void toString (char* buffer, size_t bufferSize, unsigned long long value) = 0;
    virtual void toString (char* buffer, size_t bufferSize, const void* value) = 0;

    [[noreturn]] virtual void abort() = 0;
    virtual void error (int kind, const char* text) = 0;
    virtual void assertTrue (bool condition, const char* text) = 0;
};

/** The platform services over the C library and standard output. */
class PlatformInterfaceStdLib final : public PlatformInterface
{
public:
    void printMessage (const char* text) override;
    void printErrorMessage (const char* text) override;

    void* malloc (size_t bytes) override;
    void* calloc (size_t count, size_t elementSize) override;
    void* realloc (void* pointer, size_t bytes) override;
    void free (void* pointer) override;

    void* memcpy (void* destination, const void* source, size_t bytes) override;
    void* memmove (void* destination, const void* source, size_t bytes) override;
    void* memset (void* destination, int value, size_t bytes) override;
    size_t strlen (const char* text) override;
    int strcmp (const char* a, const char* b) override;
    char* strcpy (char* destination, const char* source) override;

    void toString (char* buffer, size_t bufferSize, double value) override;
    void toString (char* buffer, size_t bufferSize, int value) override;
    void toString (char* buffer, size_t bufferSize, unsigned int value) override;
    void toString (char* buffer, size_t bufferSize, long value) override;
    void toString (char* buffer, size_t bufferSize, long long value) override;
    void toString (char* buffer, size_t bufferSize, unsigned long value) override;
    void toString (char* buffer, size_t bufferSize, unsigned long long value) override;
    void toString (char* buffer, size_t bufferSize, const void* value) override;

    [[noreturn]] void abort() override;
    void error (int kind, const char* text) override;
    void assertTrue (bool condition, const char* text) override;

    /** Set by the first out-of-range list access and never cleared. */
    std::atomic<bool> listIndexErrorReported { false };
};

/** The process-wide platform; it exists before any patch object and is never destroyed. */
extern PlatformInterface* const currentPlatform;

/** Prints "list index out of range" through the platform the first time it is called in the
    life of the process, and does nothing afterwards. */
void reportListIndexError() noexcept;

enum class LogLevel : int32_t
{
    Info = 0,
    Warning = 1,
    Error = 2
};

/** Where the runtime's log messages go. */
class LoggerInterface
{
public:
    virtual ~LoggerInterface() = default;
    virtual void log (LogLevel level, const char* text) = 0;
};

/** A logger that hands every message to one output function. */
class Logger final : public LoggerInterface
{
public:
    using OutputFunction = void (*) (LogLevel, const char*);

    constexpr explicit Logger (OutputFunction function) noexcept : outputFunction (function) {}

    void log (LogLevel level, const char* text) override { outputFunction (level, text); }

    OutputFunction outputFunction;
};

/** Writes "[INFO]", "[WARNING]" or "[ERROR]", a tab and the text to standard output. */
void consoleOutput (LogLevel level, const char* text);

/** The process-wide console logger. */
extern LoggerInterface* const console;

/** h = c + h * 65599 over the text's bytes taken as signed 8-bit values; "" gives 0. */
MessageTag computeMessageTag (const char* text) noexcept;

} // namespace Tessera
