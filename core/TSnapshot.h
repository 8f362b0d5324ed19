#pragma once

#include "Idee.h"
#include "TRecordTree.h"

#include <cstdint>
#include <memory>
#include <string>

class TDynaArray;

// One undo snapshot as the history keeps it: the document's boxes and
// connections, each in a TRecordTree built against the snapshot it was
// made after, so that it holds only the leaves that changed and the paths
// to them:
//
//   snapshot = boxes [tree of box records],
//              links [tree of connection records];
//   a box record holds its text and font as the document's boxes do
//   (CopyIdee), sharing them with the document and the other snapshots.
//
// Nothing in a snapshot changes after it is made, so sharing is safe; the
// last snapshot that holds a piece frees it.
class TSnapshot
{
public:
    // The document as it is; `neighbour` (may be null) is the snapshot to
    // share with. The first `knownSame` boxes and `knownSameLinks`
    // connections are known to equal the neighbour's (a caller that appends
    // boxes one by one knows it), so whole subtrees of them are shared
    // without comparing; so are the blocks of records the arrays' change
    // marks show unchanged since the document last equalled the neighbour.
    // Ends the arrays' generation.
    TSnapshot(TDynaArray &ideen, TDynaArray &links, const TSnapshot *neighbour, std::uint32_t knownSame = 0,
              std::uint32_t knownSameLinks = 0);

    // What restoring a snapshot changed, told by the first kind found in
    // this order: the number of boxes, a text, a font, positions, colours,
    // the connections, the selection. `box` is the first box of that kind,
    // `boxes` how many there are, `textBefore` that box's text before.
    struct TChange
    {
        enum class TKind { None, BoxCount, Text, Font, Position, Colour, Links, Selection };
        TKind kind = TKind::None;
        std::uint32_t box = 0;
        std::uint32_t boxes = 0;
        std::u16string textBefore;
    };

    // Makes the document's arrays equal to the snapshot, replacing only the
    // boxes and connections that differ (empty arrays get copies of all):
    // a box whose revision is still the stored one keeps its text buffer and
    // font object. False when an array could not grow (the record array has
    // reported it); what was restored stays. `change`, where given, learns
    // what differed, from the same comparison.
    // `current` (may be null) is the snapshot the document last equalled:
    // what this one shares with it and the change marks show unchanged is
    // passed over without comparing.
    bool RestoreOver(TDynaArray &ideen, TDynaArray &links, TChange *change = nullptr,
                     const TSnapshot *current = nullptr) const;

    // Whether the arrays hold exactly this snapshot's records, compared one
    // by one: the tests' build (ORDANIX_CHECK_CHANGE_MARKS) checks every
    // snapshot and restore with it, so that an unmarked change shows.
    bool HoldsDocument(const TDynaArray &ideen, const TDynaArray &links) const;

    std::uint32_t BoxCount() const { return boxes.Count(); }
    std::uint32_t LinkCount() const { return links.Count(); }

private:
    // A box as kept: a copy holding the text and font.
    class TStoredBox
    {
    public:
        explicit TStoredBox(const TIdee &box) { CopyIdee(record, box); }
        TStoredBox(const TStoredBox &other) { CopyIdee(record, other.record); }
        TStoredBox(TStoredBox &&other) noexcept
            : record(other.record)
        {
            other.record.text = nullptr;
            other.record.font = nullptr;
        }
        TStoredBox &operator=(const TStoredBox &) = delete;
        ~TStoredBox() { ReleaseIdee(record); }

        TIdee record;
    };

    static bool SameBox(const TIdee &box, const TIdee &stored);

    // Taken when the document last equalled this snapshot (built or
    // restored): the array, and the generation the history took the records
    // in before that. A later snapshot passes over the blocks unchanged
    // since then, so a pointer taken for writing before this snapshot and
    // written after it is still seen by the next, whatever paints came
    // between.
    struct TSync
    {
        std::uint64_t array = 0;
        std::uint64_t unchangedSince = 0; // 0: never taken
        void Take(TDynaArray &records);
        // A test `(first, end)` of whether records [first, end) of `records`
        // are known to equal the snapshot's: the first `knownSame` by the
        // caller's word, the others by the marks, where the document holds
        // the whole range.
        auto Unchanged(const TDynaArray &records, std::uint32_t knownSame = 0) const;
    };
    static const TSync kNoSync; // for a snapshot that is not there

    TRecordTree<TStoredBox> boxes;
    TRecordTree<TLink> links;
    mutable TSync boxesSync;
    mutable TSync linksSync;
};
