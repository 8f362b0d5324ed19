// libFuzzer target for one exchange reader (ORDANIX_FUZZ_FORMAT names it).
// Any byte string either reads into a diagram whose every connection names
// two existing boxes, each box one line of text, or is refused with a
// reason and no diagram. What is read stays within the import's bounds and,
// where it is small, must also write and read back. What a reader makes on
// the way is bounded by fuzz.sh's memory limit: inputs of up to 64 KB, where
// a few bytes can stand for millions of connections.

#include "TExchangeFormat.h"
#include "TImportBounds.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr auto format = TExchangeFormat::ORDANIX_FUZZ_FORMAT;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TDiagramRead read = ReadDiagram(format, bytes);
    if (!read.diagram) {
        if (read.error.isEmpty())
            std::abort();
        return 0;
    }
    if (read.diagram->boxes.size() > kMaxImportBoxes || read.diagram->links.size() > kMaxImportLinks)
        std::abort();
    for (const TDiagramLink &link : read.diagram->links)
        if (link.from >= read.diagram->boxes.size() || link.to >= read.diagram->boxes.size())
            std::abort();
    for (const TDiagramBox &box : read.diagram->boxes)
        if (box.text.find_first_of(u"\r\n") != std::u16string::npos)
            std::abort();
    // The way back for what a run can afford: a diagram at the bounds, read
    // from a few kilobytes, writes a hundred megabytes.
    if (read.diagram->boxes.size() + read.diagram->links.size() > 100000)
        return 0;
    const TDiagramRead again = ReadDiagram(format, WriteDiagram(format, *read.diagram, QStringLiteral("x")).bytes);
    if (!again.diagram || again.diagram->boxes.size() != read.diagram->boxes.size())
        std::abort();
    return 0;
}
