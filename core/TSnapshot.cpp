#include "TSnapshot.h"

#include "norvane.h"

#include <algorithm>
#include <cstring>

namespace {

const TIdee &BoxAt(const TDynaArray &ideen, std::uint32_t i)
{
    return *static_cast<const TIdee *>(ideen.At(i));
}

bool SameText(const char16_t *text, const std::u16string &stored)
{
    if (!text)
        return stored.empty();
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (text[i] != stored[i] || text[i] == 0)
            return false;
    return text[stored.size()] == 0;
}

} // namespace

// Coordinates are compared by their bits, so that a stored NaN equals itself.
bool TSnapshot::SameBox(const TIdee &box, const TStoredBox &stored)
{
    const TIdee &r = stored.record;
    return std::memcmp(&box.x, &r.x, 4 * sizeof(double)) == 0 && box.linecolor == r.linecolor
        && box.fillcolor == r.fillcolor && box.selected == r.selected && SameText(box.text, *stored.text)
        && (box.font ? *box.font == *stored.font : *stored.font == TFont());
}

bool TSnapshot::SameBlock(const TDynaArray &ideen, std::uint32_t first, const TBoxBlock &block)
{
    if (first + block.size() > ideen.Count() || (block.size() < kBlock && first + block.size() != ideen.Count()))
        return false;
    for (std::uint32_t i = 0; i < block.size(); ++i)
        if (!SameBox(BoxAt(ideen, first + i), block[i]))
            return false;
    return true;
}

bool TSnapshot::SameBlock(const TDynaArray &links, std::uint32_t first, const TLinkBlock &block)
{
    const std::uint32_t count = std::min(kBlock, links.Count() - first);
    return count == block.size() && std::memcmp(links.At(first), block.data(), count * sizeof(TLink)) == 0;
}

std::shared_ptr<const TSnapshot::TBoxBlock> TSnapshot::StoreBoxes(const TDynaArray &ideen, std::uint32_t first,
                                                                  const TBoxBlock *neighbour) const
{
    auto block = std::make_shared<TBoxBlock>();
    const std::uint32_t count = std::min(kBlock, ideen.Count() - first);
    block->reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const TIdee &box = BoxAt(ideen, first + i);
        TStoredBox stored;
        stored.record = box;
        stored.record.text = nullptr;
        stored.record.font = nullptr;
        const TStoredBox *before = neighbour && i < neighbour->size() ? &(*neighbour)[i] : nullptr;
        const std::u16string_view text = IdeeText(box);
        if (before && SameText(box.text, *before->text))
            stored.text = before->text;
        else
            stored.text = std::make_shared<const std::u16string>(text);
        const TFont font = box.font ? *box.font : TFont();
        if (before && *before->font == font)
            stored.font = before->font;
        else if (!block->empty() && *block->back().font == font)
            stored.font = block->back().font;
        else
            stored.font = std::make_shared<const TFont>(font);
        block->push_back(std::move(stored));
    }
    return block;
}

TSnapshot::TSnapshot(const TDynaArray &ideen, const TDynaArray &links, const TSnapshot *neighbour,
                     std::uint32_t knownSame)
    : boxCount(ideen.Count())
    , linkCount(links.Count())
{
    for (std::uint32_t first = 0, b = 0; first < boxCount; first += kBlock, ++b) {
        const TBoxBlock *before = neighbour && b < neighbour->boxBlocks.size() ? neighbour->boxBlocks[b].get() : nullptr;
        const bool known = before && before->size() == kBlock && first + kBlock <= knownSame;
        if (known || (before && SameBlock(ideen, first, *before)))
            boxBlocks.push_back(neighbour->boxBlocks[b]);
        else
            boxBlocks.push_back(StoreBoxes(ideen, first, before));
    }
    for (std::uint32_t first = 0, b = 0; first < linkCount; first += kBlock, ++b) {
        if (neighbour && b < neighbour->linkBlocks.size() && SameBlock(links, first, *neighbour->linkBlocks[b])) {
            linkBlocks.push_back(neighbour->linkBlocks[b]);
            continue;
        }
        const auto *start = static_cast<const TLink *>(links.At(first));
        linkBlocks.push_back(std::make_shared<const TLinkBlock>(start, start + std::min(kBlock, linkCount - first)));
    }
}

bool TSnapshot::RestoreInto(TDynaArray &ideen, TDynaArray &links) const
{
    for (const auto &block : linkBlocks)
        for (const TLink &link : *block) {
            auto *copy = links.Add();
            if (!copy)
                return false;
            std::memcpy(copy, &link, sizeof(TLink));
        }
    for (const auto &block : boxBlocks)
        for (const TStoredBox &stored : *block) {
            auto *copy = static_cast<TIdee *>(ideen.Add());
            if (!copy)
                return false;
            CopyIdee(*copy, stored.record, *stored.text, *stored.font);
        }
    return true;
}
