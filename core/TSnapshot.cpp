#include "TSnapshot.h"

#include "norvane.h"

#include <cstring>

namespace {

const TIdee &BoxAt(const TDynaArray &ideen, std::uint32_t i)
{
    return *static_cast<const TIdee *>(ideen.At(i));
}

// Field by field: the padding bytes of a copied record need not be equal.
bool SameLink(const TDynaArray &links, std::uint32_t i, const TLink &stored)
{
    const TLink &link = *static_cast<const TLink *>(links.At(i));
    return link.nr1 == stored.nr1 && link.nr2 == stored.nr2 && link.arrows == stored.arrows
        && link.hidden == stored.hidden && link.temp == stored.temp;
}

} // namespace

// Coordinates are compared by their bits, so that a stored NaN equals
// itself; text and font by the revision, without reading them.
bool TSnapshot::SameBox(const TIdee &box, const TIdee &stored)
{
    return std::memcmp(&box.x, &stored.x, 4 * sizeof(double)) == 0 && box.linecolor == stored.linecolor
        && box.fillcolor == stored.fillcolor && box.selected == stored.selected && box.revision == stored.revision;
}

TSnapshot::TStoredBox TSnapshot::Store(const TIdee &box, const TStoredBox *before)
{
    TStoredBox stored{box, nullptr};
    stored.record.text = nullptr;
    stored.record.font = nullptr;
    if (before && before->record.revision == box.revision)
        stored.content = before->content;
    else
        stored.content = std::make_shared<const TContent>(
            TContent{std::u16string(IdeeText(box)), box.font ? *box.font : TFont()});
    return stored;
}

TSnapshot::TSnapshot(const TDynaArray &ideen, const TDynaArray &links, const TSnapshot *neighbour,
                     std::uint32_t knownSame, std::uint32_t knownSameLinks)
    : boxes(
          ideen.Count(), neighbour ? &neighbour->boxes : nullptr, knownSame,
          [&](std::uint32_t i, const TStoredBox &stored) { return SameBox(BoxAt(ideen, i), stored.record); },
          [&](std::uint32_t i, const TStoredBox *before) { return Store(BoxAt(ideen, i), before); })
    , links(
          links.Count(), neighbour ? &neighbour->links : nullptr, knownSameLinks,
          [&](std::uint32_t i, const TLink &stored) { return SameLink(links, i, stored); },
          [&](std::uint32_t i, const TLink *) { return *static_cast<const TLink *>(links.At(i)); })
{
}

// A fresh (zeroed) or released record becomes an own copy of the stored box.
void TSnapshot::Restore(TIdee &box, const TStoredBox &stored)
{
    CopyIdee(box, stored.record, stored.content->text, stored.content->font);
}

TSnapshot::TChange TSnapshot::ChangeFrom(const TDynaArray &ideen, const TDynaArray &links) const
{
    using TKind = TChange::TKind;
    if (ideen.Count() != boxes.Count())
        return {TKind::BoxCount, 0, 0};
    // The first box and the number of boxes for each kind, by kind.
    constexpr int kKinds = int(TKind::Selection) + 1;
    std::uint32_t first[kKinds] = {};
    std::uint32_t count[kKinds] = {};
    const auto note = [&](TKind kind, std::uint32_t i) {
        if (count[int(kind)]++ == 0)
            first[int(kind)] = i;
    };
    boxes.ForEach([&](std::uint32_t i, const TStoredBox &stored) {
        const TIdee &box = BoxAt(ideen, i);
        if (box.revision != stored.record.revision)
            note(IdeeText(box) == stored.content->text ? TKind::Font : TKind::Text, i);
        if (std::memcmp(&box.x, &stored.record.x, 2 * sizeof(double)) != 0)
            note(TKind::Position, i);
        if (box.linecolor != stored.record.linecolor || box.fillcolor != stored.record.fillcolor)
            note(TKind::Colour, i);
        if (box.selected != stored.record.selected)
            note(TKind::Selection, i);
    });
    bool linksDiffer = links.Count() != this->links.Count();
    if (!linksDiffer)
        this->links.ForEach([&](std::uint32_t i, const TLink &link) { linksDiffer = linksDiffer || !SameLink(links, i, link); });
    if (linksDiffer)
        note(TKind::Links, 0);
    for (const TKind kind : {TKind::Text, TKind::Font, TKind::Position, TKind::Colour, TKind::Links, TKind::Selection})
        if (count[int(kind)])
            return {kind, first[int(kind)], count[int(kind)]};
    return {};
}

bool TSnapshot::RestoreOver(TDynaArray &ideen, TDynaArray &links) const
{
    while (links.Count() > this->links.Count())
        links.Delete(std::int32_t(links.Count()) - 1);
    bool grown = true;
    this->links.ForEach([&](std::uint32_t i, const TLink &link) {
        void *target = i < links.Count() ? links.At(i) : grown ? links.Add() : nullptr;
        grown = target != nullptr;
        if (target && !SameLink(links, i, link))
            std::memcpy(target, &link, sizeof(TLink));
    });
    while (ideen.Count() > boxes.Count()) {
        ReleaseIdee(*static_cast<TIdee *>(ideen.At(ideen.Count() - 1)));
        ideen.Delete(std::int32_t(ideen.Count()) - 1);
    }
    boxes.ForEach([&](std::uint32_t i, const TStoredBox &stored) {
        if (i >= ideen.Count()) {
            auto *copy = grown ? static_cast<TIdee *>(ideen.Add()) : nullptr;
            grown = copy != nullptr;
            if (copy)
                Restore(*copy, stored);
            return;
        }
        TIdee &box = *static_cast<TIdee *>(ideen.At(i));
        if (SameBox(box, stored.record))
            return;
        if (box.revision != stored.record.revision) {
            ReleaseIdee(box);
            Restore(box, stored);
            return;
        }
        const char16_t *const text = box.text;
        const TFont *const font = box.font;
        box = stored.record;
        box.text = text;
        box.font = font;
    });
    return grown;
}
