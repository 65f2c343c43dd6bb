#pragma once

#include <cstdlib>
#include <optional>
#include <string>

/** Sets an environment variable for as long as it exists (or only remembers it), and then puts
    back what was there before, so a test leaves the process's environment as it found it. */
class ScopedEnvironmentVariable
{
public:
    /** Remembers the variable without changing it. */
    explicit ScopedEnvironmentVariable (const char* nameToUse)
        : name (nameToUse), saved (read (nameToUse))
    {
    }

    ScopedEnvironmentVariable (const char* nameToUse, const std::string& value)
        : ScopedEnvironmentVariable (nameToUse)
    {
        ::setenv (name, value.c_str(), 1);
    }

    ~ScopedEnvironmentVariable()
    {
        if (saved.has_value())
            ::setenv (name, saved->c_str(), 1);
        else
            ::unsetenv (name);
    }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    static std::optional<std::string> read (const char* variable)
    {
        if (const auto* value = std::getenv (variable))
            return std::string (value);

        return {};
    }

    const char* name;
    const std::optional<std::string> saved;
};
