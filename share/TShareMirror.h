#pragma once

#include "Idee.h"
#include "TShareBatch.h"

#include <cstdint>
#include <optional>
#include <vector>

class TDynaArray;

// The document as the room last knew it, beside the document itself: what
// a command changed is the difference between the two, and what comes from
// the room is put into both. It also names the boxes: each box's shareTag
// stands for its id here, so that the record stays as small as it was.
//
//   document  --Changes()-->  batch to the room   (mirror := document)
//   document  <--Apply()---   batch from the room (both take it)
//
// Between the two calls the document and the mirror hold the same boxes in
// the same order, ascending by id, and the same connections, each from its
// box of the lower id, in ascending order of the pair.
class TShareMirror
{
public:
    explicit TShareMirror(std::uint32_t client);
    TShareMirror(const TShareMirror &) = delete;
    TShareMirror &operator=(const TShareMirror &) = delete;
    ~TShareMirror();

    // The whole document as one batch, every box named anew in its order:
    // what seeds an empty room.
    TShareBatch Adopt(TDynaArray &ideen, TDynaArray &links, const TOdxSettings &settings);
    // What changed since the mirror last equalled the document. A box
    // without a name (new, or a copy of another: pasted boxes carry their
    // originals' tags) gets one that puts it last.
    TShareBatch Changes(TDynaArray &ideen, TDynaArray &links, const TOdxSettings &settings);

    // What Apply did, for the note to the user: the boxes by kind of change.
    struct TApplied
    {
        std::vector<TShareId> made;
        std::vector<TShareId> deleted;
        std::vector<TShareId> moved;
        std::vector<TShareId> typed;
        std::vector<TShareId> restyled;
        std::uint32_t connections = 0;
        bool settings = false;
        // The document's indices of the boxes made or changed, ascending.
        std::vector<std::uint32_t> touched;
        // Adds what a later part of the same batch did.
        void Add(const TApplied &more);
        bool Any() const
        {
            return !made.empty() || !deleted.empty() || !moved.empty() || !typed.empty() || !restyled.empty()
                || connections > 0 || settings;
        }
    };
    // Puts a batch from the room into the document and the mirror; call it
    // right after Changes, so that the two are equal. Connections to boxes
    // that do not exist (one connected what another deleted) are not shown.
    TApplied Apply(const TShareBatch &batch, TDynaArray &ideen, TDynaArray &links, TOdxSettings &settings);

    // The id of the document's box `index` (valid while the two are equal).
    TShareId IdAt(std::uint32_t index) const;
    // The document's index of box `id`.
    std::optional<std::uint32_t> IndexOf(TShareId id) const;
    std::uint32_t BoxCount() const { return std::uint32_t(boxes.size()); }
    std::uint32_t Client() const { return client; }

private:
    // A box as the room knows it: the document's record at the last
    // exchange, holding its text and font as the document does.
    struct TMirrorBox
    {
        TShareId id;
        TIdee record;
    };
    struct TKeyLink
    {
        TShareId a;
        TShareId b;
        std::int32_t arrows;
        auto operator<=>(const TKeyLink &) const = default;
    };

    bool ChangesOfMarkedBoxes(TDynaArray &ideen, TShareBatch &batch);
    void ChangesOfEveryBox(TDynaArray &ideen, TShareBatch &batch);
    void CompareKnown(TDynaArray &ideen, std::uint32_t index, TMirrorBox &box, TShareBatch &batch);
    void See(TDynaArray &ideen, TDynaArray &links);
    TShareId IdOfTag(std::uint32_t tag) const;
    std::uint32_t TagFor(TShareId id);
    TShareId FreshId();
    void Saw(TShareId id);
    std::vector<TKeyLink> KeyLinks(const TDynaArray &links, const std::vector<TShareId> &ids, bool &preview) const;
    void DiffLinks(const std::vector<TKeyLink> &now, TShareBatch &batch);
    void WriteLinks(TDynaArray &links) const;
    void ApplyBoxes(const TShareBatch &batch, TDynaArray &ideen, TApplied &applied);
    std::uint32_t ApplyLinks(const TShareBatch &batch, bool anyGone);
    void Clear();

    std::uint32_t client;
    std::uint32_t counter = 0; // the highest seen
    std::vector<TShareId> tagIds; // tag t names tagIds[t - 1]
    std::vector<TMirrorBox> boxes; // ascending ids
    std::vector<TKeyLink> keyLinks; // ascending (a, b)
    TOdxSettings settings;
    TFontSharing fonts;
    // The arrays' generations when the mirror last equalled them (0: not
    // yet): only blocks marked since need a look.
    std::uint64_t boxesArray = 0, boxesSeen = 0;
    std::uint64_t linksArray = 0, linksSeen = 0;
    std::uint32_t linksCount = 0;
};
