// libFuzzer target for the project file reader. Any byte string either
// loads into a document whose every connection names two existing, different
// boxes and whose every box has its text and font, or fails with an error
// and leaves both arrays empty.

#include "Idee.h"
#include "OdxFile.h"
#include "norvane.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TIdee *aidee = nullptr;
    TLink *alink = nullptr;
    TDynaArray ideen(sizeof(TIdee), &aidee);
    TDynaArray links(sizeof(TLink), &alink);
    TOdxSettings settings;
    std::string error;
    const bool loaded = ParseOdx(std::string_view(reinterpret_cast<const char *>(data), size), ideen, links,
                                 settings, error);
    if (!loaded) {
        if (ideen.Count() != 0 || links.Count() != 0 || error != kReadBeyondEndOfFile)
            std::abort();
        return 0;
    }
    for (std::uint32_t i = 0; i < ideen.Count(); ++i) {
        const auto &idee = *static_cast<const TIdee *>(ideen.At(i));
        if (!idee.text || !idee.font)
            std::abort();
    }
    for (std::uint32_t i = 0; i < links.Count(); ++i) {
        const auto &link = *static_cast<const TLink *>(links.At(i));
        if (link.nr1 < 0 || link.nr2 < 0 || std::uint32_t(link.nr1) >= ideen.Count()
            || std::uint32_t(link.nr2) >= ideen.Count() || link.nr1 == link.nr2)
            std::abort();
    }
    // What was read writes back as a file that reads again.
    const std::string again = SerializeOdx(ideen, links, settings);
    TDynaArray ideen2(sizeof(TIdee), &aidee);
    TDynaArray links2(sizeof(TLink), &alink);
    if (!ParseOdx(again, ideen2, links2, settings, error) || SerializeOdx(ideen2, links2, settings) != again)
        std::abort();
    ReleaseAllIdeen(ideen2);
    ReleaseAllIdeen(ideen);
    return 0;
}
