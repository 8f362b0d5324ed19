#pragma once

#include <clocale>
#include <string>

// The C library's numbers in the named locale for as long as it lives,
// as a user's environment sets them: "de_DE.UTF-8" writes 0,5.
class TNumbersInLocale
{
public:
    explicit TNumbersInLocale(const char *name)
        : previous(std::setlocale(LC_NUMERIC, nullptr))
        , taken(std::setlocale(LC_NUMERIC, name) != nullptr)
    {
    }
    ~TNumbersInLocale() { std::setlocale(LC_NUMERIC, previous.c_str()); }
    TNumbersInLocale(const TNumbersInLocale &) = delete;
    TNumbersInLocale &operator=(const TNumbersInLocale &) = delete;

    // Whether the system has the locale (Debian's "locales" makes it).
    bool Taken() const { return taken; }

private:
    std::string previous;
    bool taken;
};

// The C locale and the German one our users run, as the system names them.
#ifdef _WIN32
inline const char *const kUsersLocales[] = {"C", "German_Germany.1252"};
#else
inline const char *const kUsersLocales[] = {"C.UTF-8", "de_DE.UTF-8"};
#endif
