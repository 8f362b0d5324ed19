#pragma once

#include "Idee.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDynaArray;

// One undo snapshot as the history keeps it: the document's boxes and
// connections in blocks of kBlock records. A snapshot shares what did not
// change with the snapshot it was made after:
//
//   snapshot = box count, link count,
//              box blocks  [b0] [b1] [b2'] ...   each a pointer to a block,
//              link blocks [l0] [l1] ...         shared when equal to the
//                                                neighbour's block there;
//   box block = up to 64 x (record with its fields, shared text, shared font),
//              texts and fonts equal to the neighbour's at the same index
//              shared with it, equal fonts within the block shared too.
//
// Nothing in a snapshot changes after it is made, so sharing is safe; the
// last snapshot that holds a piece frees it. The document never sees these
// pieces: restoring gives every box its own text buffer and font object.
class TSnapshot
{
public:
    static constexpr std::uint32_t kBlock = 64;

    // The document as it is; `neighbour` (may be null) is the snapshot to
    // share with. The first `knownSame` boxes are known to equal the
    // neighbour's (a caller that appends boxes one by one knows it), so
    // their full blocks are shared without comparing.
    TSnapshot(const TDynaArray &ideen, const TDynaArray &links, const TSnapshot *neighbour,
              std::uint32_t knownSame = 0);

    // Appends own copies of the stored connections and boxes to the
    // document's arrays, in order. False when an array could not grow (the
    // record array has reported it); what was appended stays.
    bool RestoreInto(TDynaArray &ideen, TDynaArray &links) const;

    std::uint32_t BoxCount() const { return boxCount; }
    std::uint32_t LinkCount() const { return linkCount; }

private:
    struct TStoredBox
    {
        TIdee record; // text and font left null
        std::shared_ptr<const std::u16string> text;
        std::shared_ptr<const TFont> font;
    };
    using TBoxBlock = std::vector<TStoredBox>;
    using TLinkBlock = std::vector<TLink>;

    static bool SameBox(const TIdee &box, const TStoredBox &stored);
    static bool SameBlock(const TDynaArray &ideen, std::uint32_t first, const TBoxBlock &block);
    static bool SameBlock(const TDynaArray &links, std::uint32_t first, const TLinkBlock &block);
    std::shared_ptr<const TBoxBlock> StoreBoxes(const TDynaArray &ideen, std::uint32_t first,
                                                const TBoxBlock *neighbour) const;

    std::uint32_t boxCount = 0;
    std::uint32_t linkCount = 0;
    std::vector<std::shared_ptr<const TBoxBlock>> boxBlocks;
    std::vector<std::shared_ptr<const TLinkBlock>> linkBlocks;
};
