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

namespace {

// What a restore met, kind by kind: the first box and how many.
class TChangeNotes
{
public:
    using TKind = TSnapshot::TChange::TKind;

    void Note(TKind kind, std::uint32_t i, const TIdee *box = nullptr)
    {
        TSnapshot::TChange &entry = kinds[std::size_t(kind)];
        if (entry.boxes++ == 0) {
            entry.kind = kind;
            entry.box = i;
            if (box)
                entry.textBefore = IdeeText(*box);
        }
    }

    TSnapshot::TChange First() const
    {
        for (const TKind kind : {TKind::BoxCount, TKind::Text, TKind::Font, TKind::Position, TKind::Colour, TKind::Links,
                                 TKind::Selection})
            if (kinds[std::size_t(kind)].boxes)
                return kinds[std::size_t(kind)];
        return {};
    }

private:
    TSnapshot::TChange kinds[std::size_t(TKind::Selection) + 1];
};

// Box `i` differs from its stored record: in what.
void NoteDifferences(TChangeNotes &notes, std::uint32_t i, const TIdee &box, const TIdee &stored,
                     const std::u16string &storedText)
{
    using TKind = TSnapshot::TChange::TKind;
    if (box.revision != stored.revision)
        notes.Note(IdeeText(box) == storedText ? TKind::Font : TKind::Text, i, &box);
    if (std::memcmp(&box.x, &stored.x, 2 * sizeof(double)) != 0)
        notes.Note(TKind::Position, i, &box);
    if (box.linecolor != stored.linecolor || box.fillcolor != stored.fillcolor)
        notes.Note(TKind::Colour, i, &box);
    if (box.selected != stored.selected)
        notes.Note(TKind::Selection, i, &box);
}

} // namespace

bool TSnapshot::RestoreOver(TDynaArray &ideen, TDynaArray &links, TChange *change) const
{
    TChangeNotes notes;
    using TKind = TChange::TKind;
    if (links.Count() != this->links.Count())
        notes.Note(TKind::Links, 0);
    if (ideen.Count() != boxes.Count())
        notes.Note(TKind::BoxCount, 0);
    while (links.Count() > this->links.Count())
        links.Delete(std::int32_t(links.Count()) - 1);
    bool grown = true;
    this->links.ForEach([&](std::uint32_t i, const TLink &link) {
        void *target = i < links.Count() ? links.At(i) : grown ? links.Add() : nullptr;
        grown = target != nullptr;
        if (target && !SameLink(links, i, link)) {
            notes.Note(TKind::Links, 0);
            std::memcpy(target, &link, sizeof(TLink));
        }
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
        if (change)
            NoteDifferences(notes, i, box, stored.record, stored.content->text);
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
    if (change)
        *change = notes.First();
    return grown;
}
