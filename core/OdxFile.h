#pragma once

#include "TFont.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TDynaArray;

// The nine document-wide settings as the project file stores them.
struct TOdxSettings
{
    double PfeilSpitze = 3.0;  // arrowhead length, mm
    double PfeilStark = 0.2;   // connector width, mm
    double Linienstark = 0.2;  // border width, mm
    double Winkel = 30.0;      // arrowhead angle, degrees
    TColor PfeilFarbe = clBlack;
    bool ShowPaper = true;
    double Abstand = 2.0;      // gap when placing boxes, mm
    double Rand = 1.0;         // margin around the text, mm
    double Rundung = 2.0;      // corner rounding, mm

    bool operator==(const TOdxSettings &) const = default;
};

// The message for a file that ends in the middle of a field.
inline constexpr const char *kReadBeyondEndOfFile = "Read beyond end of file";

// The message for a file that cannot be a project at all.
inline constexpr const char *kNotAProject = "Die Datei ist keine Ordanix-Projektdatei oder ist beschädigt.";

// No project comes near this size (a million boxes take some 100 MB); a
// larger file is refused before anything is read, so a file larger than
// memory cannot end the program. The reader holds the whole file besides the
// records it makes, so the bound cannot grow to whatever the writer could
// make (a box's text alone may be 4 GB long): the writer refuses a project
// beyond it instead (OdxFileSize), so what is saved can be opened again.
inline constexpr std::uintmax_t kMaxOdxFileBytes = std::uintmax_t(1) << 30;

enum class TOdxLoadStatus {
    Loaded,
    NotOpened,   // no such file, or not readable: the caller stays silent
    Failed,      // read error or short file; `error` says which
    TooLarge,    // larger than any project can be; `error` is kNotAProject
    OutOfMemory, // memory ran out while reading; the document is untouched
    Stopped,     // the progress asked to stop; the document is untouched
};

// Told now and then how many of the file's bytes are read, of how many;
// false stops the reading.
using TOdxProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

struct TOdxLoadResult
{
    TOdxLoadStatus status = TOdxLoadStatus::Failed;
    std::string error;
};

// Reads a project into `ideen` and `links`, which must be empty arrays of
// TIdee and TLink. On failure both are left empty and nothing leaks.
// Connections that name a missing box, or one box twice, are dropped.
// An empty `error` on failure means the record array has already reported
// running out of memory.
bool ParseOdx(std::string_view bytes, TDynaArray &ideen, TDynaArray &links,
              TOdxSettings &settings, std::string &error);
// `path` is UTF-8.
TOdxLoadResult LoadOdxFile(const std::string &path, TDynaArray &ideen, TDynaArray &links,
                           TOdxSettings &settings, const TOdxProgress &progress = {});

// The size of SerializeOdx's bytes for these boxes and connections,
// counted without making them.
std::uint64_t OdxFileSize(const TDynaArray &ideen, const TDynaArray &links);

// The project file's bytes for a document; told now and then how many of
// the boxes are written, of how many, `progress` may stop it (nothing
// then, an empty string).
std::string SerializeOdx(const TDynaArray &ideen, const TDynaArray &links,
                         const TOdxSettings &settings, const TOdxProgress &progress = {});
