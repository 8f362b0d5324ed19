/*
 * Stores the document's boxes and connections in record trees that share pieces with a
 * neighbouring snapshot, and later writes such trees back over the arrays. Both directions pass
 * over ranges that the arrays' change marks show untouched and compare the rest record by record.
 * Once arrays and snapshot are equal, Take notes in the snapshot's sync state where the marks
 * stood; the next build or restore given this snapshot as `neighbour` or `current` starts from
 * there. Comparisons read through const arrays, because handing out a record for writing marks its
 * block as changed.
 */
#include "TSnapshot.h"

#include "norvane.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const TIdee &BoxAt(const TDynaArray &ideen, std::uint32_t i)
{
    return *static_cast<const TIdee *>(ideen.At(i));
}

// Deletion flags for the records from `first` on of `count`.
std::vector<bool> TailFrom(std::uint32_t first, std::uint32_t count)
{
    // `first` must not exceed `count`; the callers ask only when the array is longer than the
    // tree. TailFrom(3, 5) flags records 3 and 4.
    std::vector<bool> gone(count, false);
    std::fill(gone.begin() + first, gone.end(), true);
    return gone;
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
    // The memcmp covers x and the three doubles laid out behind it. 0.0 and -0.0 count as
    // different, which costs a needless copy but loses nothing.
    return std::memcmp(&box.x, &stored.x, 4 * sizeof(double)) == 0 && box.linecolor == stored.linecolor
        && box.fillcolor == stored.fillcolor && box.selected == stored.selected && box.shareTag == stored.shareTag
        && box.revision == stored.revision;
}

// Its unchangedSince stays 0, so a test made from it never relies on the marks.
const TSnapshot::TSync TSnapshot::kNoSync{};

auto TSnapshot::TSync::Unchanged(const TDynaArray &records, std::uint32_t knownSame) const
{
    const bool synced = array == records.Identity() && unchangedSince != 0;
    // The test refers to `records` and must not outlive it, but keeps its own copy of the
    // generation. With knownSame 40, [0, 32) passes at once while [32, 48) depends on the marks.
    // The bound against Count() keeps records the document lacks from being passed over, so that a
    // restore gets to add them.
    return [&records, knownSame, synced, since = unchangedSince](std::uint32_t first, std::uint32_t end) {
        return end <= knownSame || (synced && end <= records.Count() && records.UnchangedSince(first, end, since));
    };
}

// The generation now running is the one the document equals the snapshot
// in; what was handed out for writing since the history's last taking
// before it is looked at again next time.
void TSnapshot::TSync::Take(TDynaArray &records)
{
    array = records.Identity();
    // LastTaken must be read before Taken overwrites it. If nothing else ends a generation, the
    // takings in generations 1, 2 and 3 store 1, 1 and 2. A block handed out in generation 2 but
    // written after the second taking is therefore still compared at the third, since its mark 2
    // is not below the stored 1.
    unchangedSince = records.LastTaken() != 0 ? records.LastTaken() : records.Generation();
    records.Taken();
    records.EndGeneration();
}

// The parameters hide the members of the same name: inside the constructor `links` is the
// document's array. std::as_const selects the At that leaves no mark.
TSnapshot::TSnapshot(TDynaArray &ideen, TDynaArray &links, const TSnapshot *neighbour, std::uint32_t knownSame,
                     std::uint32_t knownSameLinks)
    : boxes(
          ideen.Count(), neighbour ? &neighbour->boxes : nullptr,
          (neighbour ? neighbour->boxesSync : kNoSync).Unchanged(ideen, knownSame),
          [&](std::uint32_t i, const TStoredBox &stored) { return SameBox(BoxAt(ideen, i), stored.record); },
          [&](std::uint32_t i, const TStoredBox *) { return TStoredBox(BoxAt(ideen, i)); })
    , links(
          links.Count(), neighbour ? &neighbour->links : nullptr,
          (neighbour ? neighbour->linksSync : kNoSync).Unchanged(links, knownSameLinks),
          [&](std::uint32_t i, const TLink &stored) { return SameLink(links, i, stored); },
          [&](std::uint32_t i, const TLink *) { return *static_cast<const TLink *>(std::as_const(links).At(i)); })
{
    boxesSync.Take(ideen);
    linksSync.Take(links);
#ifdef ORDANIX_CHECK_CHANGE_MARKS
    if (!HoldsDocument(ideen, links)) {
        std::fprintf(stderr, "A change of a box or connection was not marked: the snapshot missed it.\n");
        std::abort();
    }
#endif
}

bool TSnapshot::HoldsDocument(const TDynaArray &ideen, const TDynaArray &links) const
{
    bool same = ideen.Count() == boxes.Count() && links.Count() == this->links.Count();
    if (!same)
        return false;
    // The visitors index the arrays by tree position, hence the count check first. Text is
    // compared besides the revision, so that a text changed under an unchanged revision shows.
    boxes.ForEach([&](std::uint32_t i, const TStoredBox &stored) {
        same = same && SameBox(BoxAt(ideen, i), stored.record)
            && IdeeText(BoxAt(ideen, i)) == IdeeText(stored.record);
    });
    this->links.ForEach([&](std::uint32_t i, const TLink &stored) { same = same && SameLink(links, i, stored); });
    return same;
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
        // The text is copied at the first note of a kind, so a box has to be noted before it is
        // overwritten.
        if (entry.boxes++ == 0) {
            entry.kind = kind;
            entry.box = i;
            if (box)
                entry.textBefore = IdeeText(*box);
        }
    }

    TSnapshot::TChange First() const
    {
        // The order of kinds decides, not that of boxes: a new text in box 7 is told before a move
        // of box 2.
        for (const TKind kind : {TKind::BoxCount, TKind::Text, TKind::Font, TKind::Position, TKind::Colour, TKind::Links,
                                 TKind::Selection})
            if (kinds[std::size_t(kind)].boxes)
                return kinds[std::size_t(kind)];
        return {};
    }

private:
    // Indexed by the kind's value, so Selection has to stay the last enumerator.
    TSnapshot::TChange kinds[std::size_t(TKind::Selection) + 1];
};

// Box `i` differs from its stored record: in what.
void NoteDifferences(TChangeNotes &notes, std::uint32_t i, const TIdee &box, const TIdee &stored)
{
    using TKind = TSnapshot::TChange::TKind;
    // A new revision with equal text is put down to the font.
    if (box.revision != stored.revision)
        notes.Note(IdeeText(box) == IdeeText(stored) ? TKind::Font : TKind::Text, i, &box);
    if (std::memcmp(&box.x, &stored.x, 2 * sizeof(double)) != 0)
        notes.Note(TKind::Position, i, &box);
    if (box.linecolor != stored.linecolor || box.fillcolor != stored.fillcolor)
        notes.Note(TKind::Colour, i, &box);
    if (box.selected != stored.selected)
        notes.Note(TKind::Selection, i, &box);
}

} // namespace

bool TSnapshot::RestoreOver(TDynaArray &ideen, TDynaArray &links, TChange *change, const TSnapshot *current) const
{
    const auto linksUnchanged = (current ? current->linksSync : kNoSync).Unchanged(links);
    const auto boxesUnchanged = (current ? current->boxesSync : kNoSync).Unchanged(ideen);
    TChangeNotes notes;
    using TKind = TChange::TKind;
    // The counts are noted before the trimming below can make them equal.
    if (links.Count() != this->links.Count())
        notes.Note(TKind::Links, 0);
    if (ideen.Count() != boxes.Count())
        notes.Note(TKind::BoxCount, 0);
    // The surplus goes in one pass (one at a time, each shrinking of the
    // block would copy all that is left).
    if (links.Count() > this->links.Count())
        links.DeleteMarked(TailFrom(this->links.Count(), links.Count()));
    // Shared by both walks: once an Add fails, nothing more is appended, while boxes already there
    // are still restored.
    bool grown = true;
    const auto restoreLink = [&](std::uint32_t i, const TLink &link) {
        // Read before written: a record handed out for writing counts as changed.
        if (i < links.Count() && SameLink(links, i, link))
            return;
        // Add appends at the end, so missing records have to arrive in rising order to land at
        // their index.
        void *target = i < links.Count() ? links.At(i) : grown ? links.Add() : nullptr;
        grown = target != nullptr;
        if (target) {
            notes.Note(TKind::Links, 0);
            std::memcpy(target, &link, sizeof(TLink));
        }
    };
    this->links.ForEachApartFrom(current ? &current->links : nullptr, linksUnchanged, restoreLink);
    if (ideen.Count() > boxes.Count()) {
        // The array moves plain bytes and knows nothing of what a box holds, so text and font are
        // let go before the records vanish.
        for (std::uint32_t i = boxes.Count(); i < ideen.Count(); ++i)
            ReleaseIdee(*static_cast<TIdee *>(ideen.At(i)));
        ideen.DeleteMarked(TailFrom(boxes.Count(), ideen.Count()));
    }
    const auto restoreBox = [&](std::uint32_t i, const TStoredBox &stored) {
        if (i >= ideen.Count()) {
            auto *copy = grown ? static_cast<TIdee *>(ideen.Add()) : nullptr;
            grown = copy != nullptr;
            if (copy)
                CopyIdee(*copy, stored.record);
            return;
        }
        if (SameBox(BoxAt(ideen, i), stored.record))
            return;
        TIdee &box = *static_cast<TIdee *>(ideen.At(i));
        if (change)
            NoteDifferences(notes, i, box, stored.record);
        // The old text and font are released before CopyIdee overwrites their pointers. The stored
        // record has its own hold on what is copied.
        if (box.revision != stored.record.revision) {
            ReleaseIdee(box);
            CopyIdee(box, stored.record);
            return;
        }
        // A plain assignment would bring in the snapshot's pointers without a hold on them and
        // lose the document's own, so these are put back afterwards.
        const char16_t *const text = box.text;
        const TFont *const font = box.font;
        box = stored.record;
        box.text = text;
        box.font = font;
    };
    boxes.ForEachApartFrom(current ? &current->boxes : nullptr, boxesUnchanged, restoreBox);
    if (change)
        *change = notes.First();
    // After a failed Add the document does not equal this snapshot; taking the marks then would
    // let a later comparison pass over records that differ.
    if (grown) {
        boxesSync.Take(ideen);
        linksSync.Take(links);
    }
#ifdef ORDANIX_CHECK_CHANGE_MARKS
    if (grown && !HoldsDocument(ideen, links)) {
        std::fprintf(stderr, "A change of a box or connection was not marked: undo left it.\n");
        std::abort();
    }
#endif
    return grown;
}
