/*
 * Finds what the document changed by comparing its boxes, connections and settings with a second
 * copy, and writes received batches into both. In either direction the boxes go first: a
 * connection in the document names its ends by index, and turning indices into ids or back needs a
 * box list that is already up to date. Changes and Apply both end in See, which notes each array's
 * identity and generation so that the next Changes can pass over unmarked blocks. Apply counts on
 * the two copies being equal when it starts. Mirror records hold texts and fonts of their own,
 * taken with CopyIdee and given back with ReleaseIdee.
 */
#include "TShareMirror.h"

#include "TShareText.h"
#include "norvane.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Takes the array as const, so that reading goes through the const At; code that writes a record
// calls the other At itself.
const TIdee &BoxAt(const TDynaArray &ideen, std::uint32_t index)
{
    return *static_cast<const TIdee *>(ideen.At(index));
}

// The text is copied into a string of its own. The font is dereferenced without a test, so the
// record must already have one.
TSharedBox SharedOf(const TIdee &box)
{
    return {box.x, box.y, std::u16string(IdeeText(box)), box.linecolor, box.fillcolor, *box.font};
}

// The parts of `now` that differ from `was`; equal revisions mean equal
// text and font.
std::uint8_t PartsDiffering(const TIdee &now, const TIdee &was)
{
    std::uint8_t parts = 0;
    // Compares the bytes of x and y in one go, so y must follow x directly in the record. Bytes
    // are stricter than numbers: 0.0 against -0.0 counts as a changed place here, though != would
    // call them equal.
    if (std::memcmp(&now.x, &was.x, 2 * sizeof(double)) != 0)
        parts |= TShareBatch::Place;
    if (now.linecolor != was.linecolor || now.fillcolor != was.fillcolor)
        parts |= TShareBatch::Style;
    // A new revision is just a reason to look: the same text and font set again add no part. A
    // changed font is reported as Style, together with the colours.
    if (now.revision != was.revision) {
        if (IdeeText(now) != IdeeText(was))
            parts |= TShareBatch::Text;
        if (!(*now.font == *was.font))
            parts |= TShareBatch::Style;
    }
    return parts;
}

// The same connection seen from its other end: the heads change places.
std::int32_t SwapArrows(std::int32_t arrows)
{
    // Bits 0 and 1 change places: 1 becomes 2, 2 becomes 1, while 0 and 3 stay. Higher bits are
    // dropped.
    return (arrows & 1) << 1 | (arrows & 2) >> 1;
}

// One setting by its name in the project file.
void SetSetting(TOdxSettings &settings, const std::string &name, double value)
{
    // A name that matches neither this table nor the two tests below changes nothing, so an
    // unknown setting is passed over silently.
    std::pair<const char *, double *> lengths[] = {
        {"PfeilSpitze", &settings.PfeilSpitze}, {"PfeilStark", &settings.PfeilStark},
        {"Linienstark", &settings.Linienstark}, {"Winkel", &settings.Winkel},
        {"Abstand", &settings.Abstand},         {"Rand", &settings.Rand},
        {"Rundung", &settings.Rundung}};
    for (auto &[key, field] : lengths)
        if (name == key)
            *field = value;
    if (name == "PfeilFarbe")
        settings.PfeilFarbe = TColor(value);
    if (name == "ShowPaper")
        settings.ShowPaper = value != 0;
}

} // namespace

void TShareMirror::TApplied::Add(const TApplied &more)
{
    // The lists are joined as they are, so a box changed by both parts stands in a list twice.
    // touched is not joined: its indices hold for one state of the array, and a later part may
    // shift them.
    for (auto kind : {&TApplied::made, &TApplied::deleted, &TApplied::moved, &TApplied::typed, &TApplied::restyled})
        (this->*kind).insert((this->*kind).end(), (more.*kind).begin(), (more.*kind).end());
    connections += more.connections;
    settings = settings || more.settings;
}

TShareMirror::TShareMirror(std::uint32_t client)
    : client(client)
{
}

TShareMirror::~TShareMirror()
{
    // The records must be released by hand; destroying the vector would not give back their texts
    // and fonts.
    Clear();
}

// Forgets the boxes and connections but keeps tagIds and counter, so that ids and tags handed out
// earlier are not given to other boxes. The zeroed generations make the next Changes look at
// everything.
void TShareMirror::Clear()
{
    for (TMirrorBox &box : boxes)
        ReleaseIdee(box.record);
    boxes.clear();
    keyLinks.clear();
    boxesSeen = linksSeen = 0;
}

TShareId TShareMirror::IdOfTag(std::uint32_t tag) const
{
    // Tags count from 1: with three entries, tag 3 gives tagIds[2], while tags 0 and 4 give 0,
    // meaning no id.
    return tag > 0 && tag <= tagIds.size() ? tagIds[tag - 1] : 0;
}

std::uint32_t TShareMirror::TagFor(TShareId id)
{
    // Entries are appended and not reused, so a tag still standing in some copied record keeps its
    // meaning. The size after the append is the new tag, which leaves 0 free for a box without a
    // name.
    tagIds.push_back(id);
    return std::uint32_t(tagIds.size());
}

TShareId TShareMirror::FreshId()
{
    // The counter rises before it is used, so a fresh id has a higher counter than the ids made
    // here or passed to Saw. ChangesOfEveryBox relies on this when it puts new boxes last.
    return MakeShareId(++counter, client);
}

void TShareMirror::Saw(TShareId id)
{
    // With the counter at 5, an id of counter 9 raises it to 9 and the next fresh id takes 10; an
    // id of counter 3 leaves it at 5.
    counter = std::max(counter, ShareIdCounter(id));
}

TShareId TShareMirror::IdAt(std::uint32_t index) const
{
    return index < boxes.size() ? boxes[index].id : 0;
}

std::optional<std::uint32_t> TShareMirror::IndexOf(TShareId id) const
{
    // A binary search, right only while boxes is ascending by id; each path that rebuilds the list
    // has to keep that order.
    const auto at = std::lower_bound(boxes.begin(), boxes.end(), id,
                                     [](const TMirrorBox &box, TShareId wanted) { return box.id < wanted; });
    if (at == boxes.end() || at->id != id)
        return std::nullopt;
    return std::uint32_t(at - boxes.begin());
}

TShareBatch TShareMirror::Adopt(TDynaArray &ideen, TDynaArray &links, const TOdxSettings &documentSettings)
{
    // With the mirror empty and the tags at 0, each box fails the `id <= last` test in
    // ChangesOfEveryBox and so gets a fresh id. Tags left from an earlier room would otherwise
    // bring their old ids back.
    Clear();
    for (std::uint32_t i = 0; i < ideen.Count(); ++i)
        static_cast<TIdee *>(ideen.At(i))->shareTag = 0;
    settings = TOdxSettings();
    TShareBatch batch = Changes(ideen, links, documentSettings);
    // Changes adds the settings only where they differ from the defaults set above; a room being
    // seeded gets them in either case.
    batch.settings = documentSettings;
    return batch;
}

TShareBatch TShareMirror::Changes(TDynaArray &ideen, TDynaArray &links, const TOdxSettings &documentSettings)
{
    TShareBatch batch;
    const bool sameBoxes = ChangesOfMarkedBoxes(ideen, batch);
    if (!sameBoxes)
        ChangesOfEveryBox(ideen, batch);
    // Unmarked connections can be passed over only if the boxes kept their places too: a
    // connection stores indices, so after a box came or went the same numbers may mean other
    // boxes.
    const bool sameLinks = sameBoxes && linksSeen != 0 && links.Identity() == linksArray && links.Count() == linksCount
        && links.UnchangedSince(0, links.Count(), linksSeen);
    if (!sameLinks) {
        // Read after the box step, so that ids[i] is the id of the document's box i, new boxes
        // included.
        std::vector<TShareId> ids(boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i)
            ids[i] = boxes[i].id;
        bool preview = false;
        DiffLinks(KeyLinks(links, ids, preview), batch);
        // WriteLinks would throw the temporary connections out of the array and unhide the hidden
        // ones, so the document's list is left alone while a drag shows its preview.
        if (!preview)
            WriteLinks(links);
    }
    // The settings travel as a whole set, even if a single one changed.
    if (!(documentSettings == settings)) {
        batch.settings = documentSettings;
        settings = documentSettings;
    }
    See(ideen, links);
    return batch;
}

// The document equals the mirror now: what changes after this is marked in
// a later generation of the arrays.
void TShareMirror::See(TDynaArray &ideen, TDynaArray &links)
{
#ifdef ORDANIX_CHECK_CHANGE_MARKS
    // Looks at each box, marked or not, and so finds a write that bypassed the change marks.
    // Starting from the count keeps boxes[i] within range.
    bool same = ideen.Count() == boxes.size();
    for (std::uint32_t i = 0; same && i < ideen.Count(); ++i)
        same = IdOfTag(BoxAt(ideen, i).shareTag) == boxes[i].id && PartsDiffering(BoxAt(ideen, i), boxes[i].record) == 0;
    if (!same) {
        std::fprintf(stderr, "A box changed without a mark: the room missed it.\n");
        std::abort();
    }
#endif
    // A generation means something only for the array it was read from, so the identity is kept
    // with it. It is read before EndGeneration, which makes later changes count as newer than the
    // one noted.
    boxesArray = ideen.Identity();
    boxesSeen = ideen.Generation();
    ideen.EndGeneration();
    linksArray = links.Identity();
    linksSeen = links.Generation();
    // UnchangedSince is asked about the records there now; connections cut off the end show only
    // in the count.
    linksCount = links.Count();
    links.EndGeneration();
}

// A box the mirror knows at the same index: the parts that changed go into
// the batch. A text made of lone surrogates is first made well-formed.
void TShareMirror::CompareKnown(TDynaArray &ideen, std::uint32_t index, TMirrorBox &box, TShareBatch &batch)
{
    // The revision is tested first to spare unchanged texts the scan. The mending comes before the
    // comparison, so that document, batch and mirror all get the same text.
    if (box.record.revision != BoxAt(ideen, index).revision && !IsWellFormed(IdeeText(BoxAt(ideen, index))))
        AssignIdeeText(*static_cast<TIdee *>(ideen.At(index)), MadeWellFormed(IdeeText(BoxAt(ideen, index))));
    const TIdee &now = BoxAt(ideen, index);
    if (const std::uint8_t parts = PartsDiffering(now, box.record)) {
        // The batch gets the box's full state; parts tells which of it changed. The mirror's old
        // text and font are then released before the new ones are taken, or their hold would be
        // lost.
        batch.boxes.push_back({box.id, SharedOf(now), parts});
        ReleaseIdee(box.record);
        CopyIdee(box.record, now);
    } else {
        box.record.revision = now.revision; // the same text set again
    }
}

// Only the blocks of boxes the document marked since the mirror last saw
// it, where the same boxes stand at the same indices; false (nothing done)
// where boxes may have come, gone or moved: then every box is looked at.
bool TShareMirror::ChangesOfMarkedBoxes(TDynaArray &ideen, TShareBatch &batch)
{
    // A generation of 0 means nothing was seen yet. Another array or another count means that
    // indices can't be matched with the mirror's.
    const std::uint32_t count = ideen.Count();
    if (boxesSeen == 0 || ideen.Identity() != boxesArray || count != boxes.size())
        return false;
    constexpr std::uint32_t kBlock = TDynaArray::kChangeBlock;
    auto forEachMarked = [&](const auto &visit) {
        for (std::uint32_t first = ideen.NextChanged(0, boxesSeen); first < count;) {
            // The end of the block that holds first, cut at count. Were a block 64 records, first
            // = 70 would give (70 / 64 + 1) * 64 = 128.
            const std::uint32_t end = std::min(count, (first / kBlock + 1) * kBlock);
            for (std::uint32_t i = first; i < end; ++i)
                if (!visit(i))
                    return false;
            first = end < count ? ideen.NextChanged(end, boxesSeen) : count;
        }
        return true;
    };
    // A pass of its own, before anything is written: if a tag doesn't fit, the function can still
    // return false with batch and mirror untouched.
    if (!forEachMarked([&](std::uint32_t i) { return IdOfTag(BoxAt(ideen, i).shareTag) == boxes[i].id; }))
        return false;
    forEachMarked([&](std::uint32_t i) {
        CompareKnown(ideen, i, boxes[i], batch);
        return true;
    });
    return true;
}

// Walks document and mirror side by side, both ascending by id. Mirror boxes below the current id
// are gone, an equal id is compared, and any other box is new.
void TShareMirror::ChangesOfEveryBox(TDynaArray &ideen, TShareBatch &batch)
{
    const std::uint32_t count = ideen.Count();
    std::vector<TMirrorBox> next;
    next.reserve(count);
    std::size_t m = 0;
    auto gone = [&] {
        batch.boxes.push_back({boxes[m].id, std::nullopt, TShareBatch::Whole});
        ReleaseIdee(boxes[m].record);
        ++m;
    };
    TShareId last = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        TShareId id = IdOfTag(BoxAt(ideen, i).shareTag);
        // Catches a missing tag (id 0), a copy with its original's tag, and a box out of order.
        // Taking ids as plain numbers, with the counter at 7, mirror 3, 5, 7 and document 3, 7, 7,
        // 5: the second 7 becomes 8, and 5, now below 8, becomes 9. The batch then says 5 is gone
        // and 8 and 9 are new.
        if (id <= last) {
            id = FreshId();
            static_cast<TIdee *>(ideen.At(i))->shareTag = TagFor(id);
        }
        last = id;
        while (m < boxes.size() && boxes[m].id < id)
            gone();
        if (m < boxes.size() && boxes[m].id == id) {
            CompareKnown(ideen, i, boxes[m], batch);
            // The record is carried over as it is, with its hold on text and font, so it must not
            // be released here.
            next.push_back(boxes[m++]);
            continue;
        }
        if (!IsWellFormed(IdeeText(BoxAt(ideen, i))))
            AssignIdeeText(*static_cast<TIdee *>(ideen.At(i)), MadeWellFormed(IdeeText(BoxAt(ideen, i))));
        const TIdee &now = BoxAt(ideen, i);
        batch.boxes.push_back({id, SharedOf(now), TShareBatch::Whole});
        next.push_back({id, {}});
        CopyIdee(next.back().record, now);
    }
    while (m < boxes.size())
        gone();
    // Each old record was either released by gone or carried into next, so the old list can be
    // dropped without releasing anything.
    boxes = std::move(next);
    // Ids were handed out in order, but the gone ones came out as they were met.
    std::sort(batch.boxes.begin(), batch.boxes.end(),
              [](const TShareBatch::TBoxChange &a, const TShareBatch::TBoxChange &b) { return a.id < b.id; });
}

// The document's connections by box ids, each from its lower id, in order;
// the first of two between the same boxes holds. A drop's preview (a
// connection shown only while dragging) is no connection yet.
std::vector<TShareMirror::TKeyLink> TShareMirror::KeyLinks(const TDynaArray &links, const std::vector<TShareId> &ids,
                                                           bool &preview) const
{
    std::vector<TKeyLink> keyed;
    keyed.reserve(links.Count());
    for (std::uint32_t i = 0; i < links.Count(); ++i) {
        const TLink &link = *static_cast<const TLink *>(links.At(i));
        // A hidden connection counts as a sign of a preview but is still keyed below, so hiding it
        // during a drag does not tell the room that it was removed.
        preview = preview || link.temp || link.hidden;
        // The tests for negative numbers come before the conversions to size_t, which would turn
        // -1 into a huge index. A connection from a box to itself is left out too.
        if (link.temp || link.nr1 < 0 || link.nr2 < 0 || std::size_t(link.nr1) >= ids.size()
            || std::size_t(link.nr2) >= ids.size() || link.nr1 == link.nr2)
            continue;
        const TShareId a = ids[std::size_t(link.nr1)], b = ids[std::size_t(link.nr2)];
        const std::int32_t arrows = link.arrows & 3;
        // A connection from id 9 to id 4 with arrows 1 is kept as {4, 9, 2}: the ends change
        // places and the head stays at the same box.
        keyed.push_back(a < b ? TKeyLink{a, b, arrows} : TKeyLink{b, a, SwapArrows(arrows)});
    }
    auto samePair = [](const TKeyLink &x, const TKeyLink &y) { return x.a == y.a && x.b == y.b; };
    // The sort must be stable: equal pairs keep the document's order, and unique then keeps the
    // first of them.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const TKeyLink &x, const TKeyLink &y) { return std::pair(x.a, x.b) < std::pair(y.a, y.b); });
    keyed.erase(std::unique(keyed.begin(), keyed.end(), samePair), keyed.end());
    return keyed;
}

// Merges two lists ascending by pair. Old (1,2), (1,4) against new (1,3), (1,4) gives (1,2)
// removed, (1,3) added, and (1,4) only if its arrows differ.
void TShareMirror::DiffLinks(const std::vector<TKeyLink> &now, TShareBatch &batch)
{
    std::size_t k = 0, n = 0;
    while (k < keyLinks.size() || n < now.size()) {
        // Once the old list is used up, fromNow is true before keyLinks[k] is read, and `both` is
        // then false without reading it either.
        const bool fromNow = k == keyLinks.size()
            || (n < now.size() && std::pair(now[n].a, now[n].b) < std::pair(keyLinks[k].a, keyLinks[k].b));
        const bool both = !fromNow && n < now.size() && now[n].a == keyLinks[k].a && now[n].b == keyLinks[k].b;
        if (both) {
            if (now[n].arrows != keyLinks[k].arrows)
                batch.links.push_back({now[n].a, now[n].b, now[n].arrows});
            ++k, ++n;
        } else if (fromNow) {
            batch.links.push_back({now[n].a, now[n].b, now[n].arrows});
            ++n;
        } else {
            batch.links.push_back({keyLinks[k].a, keyLinks[k].b, std::nullopt});
            ++k;
        }
    }
    keyLinks = now;
}

// The document's connections as the mirror holds them, where they differ:
// every copy holds them in this one order.
void TShareMirror::WriteLinks(TDynaArray &links) const
{
    // Mostly they are as they were: told by each end's id at its index,
    // without looking any up.
    bool same = keyLinks.size() == links.Count();
    // Goes through the const At, since this is only a look. The first difference ends the loop,
    // and the range tests guard the reads of boxes.
    for (std::uint32_t i = 0; same && i < links.Count(); ++i) {
        const TLink &link = *static_cast<const TLink *>(std::as_const(links).At(i));
        same = !link.hidden && !link.temp && link.nr1 >= 0 && link.nr2 >= 0 && std::size_t(link.nr1) < boxes.size()
            && std::size_t(link.nr2) < boxes.size() && boxes[std::size_t(link.nr1)].id == keyLinks[i].a
            && boxes[std::size_t(link.nr2)].id == keyLinks[i].b && link.arrows == keyLinks[i].arrows;
    }
    if (same)
        return;
    std::vector<TLink> wanted;
    wanted.reserve(keyLinks.size());
    for (const TKeyLink &link : keyLinks) {
        // Back from ids to indices, so boxes must already match the document. Since both lists
        // ascend by id, the lower id also gives the lower index.
        const auto a = IndexOf(link.a), b = IndexOf(link.b);
        if (a && b)
            wanted.push_back({std::int32_t(*a), std::int32_t(*b), link.arrows, 0, 0});
    }
    links.Clear();
    if (wanted.empty())
        return;
    if (auto *first = static_cast<TLink *>(links.AddRecords(std::uint32_t(wanted.size()))))
        std::copy(wanted.begin(), wanted.end(), first);
}

TShareMirror::TApplied TShareMirror::Apply(const TShareBatch &batch, TDynaArray &ideen, TDynaArray &links,
                                           TOdxSettings &documentSettings)
{
    // The mirror's indices are used directly on the document below, so equal counts are the least
    // that must hold.
    assert(ideen.Count() == boxes.size());
    TApplied applied;
    ApplyBoxes(batch, ideen, applied);
    // Runs after ApplyBoxes because it drops connections whose ends are no longer among the boxes.
    applied.connections = ApplyLinks(batch, !applied.deleted.empty());
    WriteLinks(links);
    if (!batch.settingValues.empty()) {
        const TOdxSettings before = documentSettings;
        // Names the batch leaves out keep the mirror's values, which equal the document's on
        // entry. A batch that repeats the present values leaves applied.settings false.
        for (const auto &[name, value] : batch.settingValues)
            SetSetting(settings, name, value);
        documentSettings = settings;
        applied.settings = !(before == settings);
    }
    See(ideen, links);
    return applied;
}

namespace {

// Puts the room's state of a box into a record; notes what differed.
void Put(TIdee &record, const TSharedBox &box, TShareId id, TFontSharing &fonts, TShareMirror::TApplied *counts)
{
    // All three differences are taken before the first write; afterwards the record would equal
    // the box and nothing would show.
    const bool moved = record.x != box.x || record.y != box.y;
    const bool typed = IdeeText(record) != box.text;
    const bool restyled = record.linecolor != box.linecolor || record.fillcolor != box.fillcolor || !record.font
        || !(*record.font == box.font);
    // counts is null for a new box, which is listed in made and should not be told as moved or
    // typed as well.
    if (counts) {
        if (moved)
            counts->moved.push_back(id);
        if (typed)
            counts->typed.push_back(id);
        if (restyled)
            counts->restyled.push_back(id);
    }
    record.x = box.x;
    record.y = box.y;
    record.linecolor = box.linecolor;
    record.fillcolor = box.fillcolor;
    // An empty text may compare equal to that of a record which has none yet; the null test makes
    // sure that such a record gets one.
    if (typed || !record.text)
        AssignIdeeText(record, box.text);
    if (!record.font || !(*record.font == box.font))
        fonts.Assign(record, box.font);
}

} // namespace

// Merges the batch's boxes (ascending ids) into the mirror's. Changed boxes
// are written where they are; a new or gone box rebuilds the array once in
// the merged order (only appending where every new box comes last).
void TShareMirror::ApplyBoxes(const TShareBatch &batch, TDynaArray &ideen, TApplied &applied)
{
    // Mostly only boxes the copy has change: they are written where they are.
    std::vector<std::uint32_t> known;
    known.reserve(batch.boxes.size());
    for (const TShareBatch::TBoxChange &change : batch.boxes) {
        // A removal or an unknown id ends the search. In a batch of three whose second box is new,
        // known stops at one entry, 1 differs from 3, and the general merge below takes over. An
        // empty batch gives 0 and 0 and returns with nothing done.
        const auto index = change.box ? IndexOf(change.id) : std::nullopt;
        if (!index)
            break;
        known.push_back(*index);
    }
    if (known.size() == batch.boxes.size()) {
        for (std::size_t k = 0; k < known.size(); ++k) {
            const TShareBatch::TBoxChange &change = batch.boxes[k];
            const std::uint32_t index = known[k];
            TIdee &record = *static_cast<TIdee *>(ideen.At(index));
            Put(record, *change.box, change.id, fonts, &applied);
            applied.touched.push_back(index);
            ReleaseIdee(boxes[index].record);
            CopyIdee(boxes[index].record, record);
        }
        return;
    }
    // One box of the merged result. The whole list is planned before the array is touched, since
    // only then is it known whether appending will do.
    struct TPlace
    {
        TMirrorBox box;
        std::int64_t from;      // the document's index, or -1 for a new box
        const TSharedBox *give; // the room's state, or null where unchanged
    };
    std::vector<TPlace> next;
    next.reserve(boxes.size() + batch.boxes.size());
    std::vector<std::uint32_t> removed;
    bool inserted = false;
    std::size_t m = 0;
    auto keep = [&](const TSharedBox *give) {
        next.push_back({boxes[m], std::int64_t(m), give});
        ++m;
    };
    for (const TShareBatch::TBoxChange &change : batch.boxes) {
        while (m < boxes.size() && boxes[m].id < change.id)
            keep(nullptr);
        if (m < boxes.size() && boxes[m].id == change.id) {
            if (change.box) {
                keep(&*change.box);
            } else {
                applied.deleted.push_back(change.id);
                // The index is the one before the merge, matching both boxes and the copied
                // records in old.
                removed.push_back(std::uint32_t(m++));
            }
        } else if (change.box) {
            // A new box needs a rebuild only if old ones come after it. In a mirror of 2 and 5, a
            // new 7 arrives with m at the end and is appended; a new 4 arrives before 5. Removing
            // an id the mirror doesn't have does nothing.
            inserted = inserted || m < boxes.size();
            // Raises the counter, so that boxes made here later still come after this one.
            Saw(change.id);
            next.push_back({{change.id, {}}, -1, &*change.box});
            applied.made.push_back(change.id);
        }
    }
    while (m < boxes.size())
        keep(nullptr);

    const bool rebuilt = inserted || !removed.empty();
    const std::uint32_t oldCount = ideen.Count();
    std::vector<TIdee> old;
    if (rebuilt) {
        // The records move as bytes: their texts and fonts go with them.
        old.resize(oldCount);
        for (std::uint32_t i = 0; i < oldCount; ++i)
            std::memcpy(&old[i], ideen.At(i), sizeof(TIdee));
        // A removed box is held twice, by the document's record and by the mirror's, and both must
        // let go.
        for (const std::uint32_t gone : removed) {
            ReleaseIdee(old[gone]);
            ReleaseIdee(boxes[gone].record);
        }
        ideen.Clear();
    }
    TIdee *added = nullptr;
    const std::uint32_t firstAdded = rebuilt ? 0 : oldCount;
    // The difference can't fall below zero: after a rebuild firstAdded is 0, and otherwise nothing
    // was removed, so next is at least as long as the old array.
    if (const std::uint32_t adding = std::uint32_t(next.size()) - firstAdded; adding > 0)
        added = static_cast<TIdee *>(ideen.AddRecords(adding));
    for (std::size_t k = 0; k < next.size(); ++k) {
        TPlace &place = next[k];
        TIdee *record = nullptr;
        if (k >= firstAdded) {
            if (!added)
                break; // out of memory: the record array has told the user
            record = added + (k - firstAdded);
            if (place.from >= 0)
                std::memcpy(record, &old[std::size_t(place.from)], sizeof(TIdee));
        } else if (place.give) {
            // Unchanged boxes that stay in place are not fetched for writing, which leaves their
            // records alone.
            record = static_cast<TIdee *>(ideen.At(std::uint32_t(k)));
        }
        if (!record || !place.give)
            continue;
        Put(*record, *place.give, place.box.id, fonts, place.from >= 0 ? &applied : nullptr);
        applied.touched.push_back(std::uint32_t(k));
        // A new box has no mirror record to release yet. For a known one the old hold goes before
        // CopyIdee takes the new state.
        if (place.from < 0)
            record->shareTag = TagFor(place.box.id);
        else
            ReleaseIdee(place.box.record);
        CopyIdee(place.box.record, *record);
    }
    // next holds the same records byte for byte, so clearing boxes without releasing them hands
    // the holds over.
    boxes.clear();
    for (TPlace &place : next)
        boxes.push_back(place.box);
}

// How many connections changed.
std::uint32_t TShareMirror::ApplyLinks(const TShareBatch &batch, bool anyGone)
{
    std::uint32_t changed = 0;
    for (const TShareBatch::TLinkChange &change : batch.links) {
        // The pair must name the lower id first, as keyLinks does, or it would not be found. Where
        // it is missing, `at` is the place to insert it without breaking the order.
        const auto at = std::lower_bound(keyLinks.begin(), keyLinks.end(), std::pair(change.a, change.b),
                                         [](const TKeyLink &link, const std::pair<TShareId, TShareId> &key) {
                                             return std::pair(link.a, link.b) < key;
                                         });
        const bool found = at != keyLinks.end() && at->a == change.a && at->b == change.b;
        if (!change.arrows) {
            changed += found;
            if (found)
                keyLinks.erase(at);
        } else if (found) {
            // A connection named again with the same arrows is not counted.
            changed += at->arrows != *change.arrows;
            at->arrows = *change.arrows;
        } else {
            ++changed;
            keyLinks.insert(at, {change.a, change.b, *change.arrows});
        }
    }
    // One connected a box that another deleted: no copy shows it. Only a
    // batch that deleted boxes or named connections can leave such a one.
    if (anyGone || !batch.links.empty())
        std::erase_if(keyLinks, [this](const TKeyLink &link) { return !IndexOf(link.a) || !IndexOf(link.b); });
    // Counts what the batch's own entries changed; connections swept out above because an end is
    // missing are not added.
    return changed;
}
