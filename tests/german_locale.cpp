// Runs before every other test: the suite runs in the German locale our
// users have (decimal comma), so that a number handed to a library or
// written to a file in the user's locale fails a test. Where the system
// lacks the locale, every test fails at once with the reason, rather than
// passing in a locale no user of the program has.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    const char *name = std::setlocale(LC_ALL, "");
    if (!name) {
        const char *lang = std::getenv("LANG");
        std::fprintf(stderr, "The locale LANG names (%s) is not installed: generate de_DE.UTF-8 "
                             "(Debian: locales, the line in /etc/locale.gen, locale-gen).\n", lang ? lang : "");
        return 1;
    }
    // Windows names the locale "German_Germany.1252" (Wine takes it from LANG).
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    const bool german = std::strncmp(numeric, "de_DE", 5) == 0 || std::strncmp(numeric, "German_Germany", 14) == 0;
    if (!german || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::fprintf(stderr, "The tests run in %s; they must run in de_DE.UTF-8, with a decimal comma.\n", numeric);
        return 1;
    }
    return 0;
}
