#include "TSheetIndex.h"

#include "Idee.h"
#include "TParallel.h"
#include "norvane.h"

namespace {

const TIdee &Box(const TDynaArray &ideen, std::uint32_t index)
{
    return *static_cast<const TIdee *>(ideen.At(index));
}

const TLink &Link(const TDynaArray &links, std::uint32_t index)
{
    return *static_cast<const TLink *>(links.At(index));
}

} // namespace

std::vector<std::uint32_t> TSheetIndex::TWatch::Changed(const TDynaArray &records) const
{
    std::vector<std::uint32_t> ids;
    const std::uint32_t n = records.Count();
    const bool fresh = records.Identity() != identity || since == 0;
    // Records beyond the count last seen are new, marked or not.
    const std::uint32_t known = fresh ? 0 : std::min(count, n);
    for (std::uint32_t i = records.NextChanged(0, since); i < known; i = records.NextChanged(i + 1, since))
        ids.push_back(i);
    for (std::uint32_t i = known; i < n; ++i)
        ids.push_back(i);
    return ids;
}

// Marks of the generation now ending are looked at once more next time: a
// record written just after this update, through a pointer taken before
// it, is still seen.
void TSheetIndex::TWatch::Saw(TDynaArray &records)
{
    identity = records.Identity();
    count = records.Count();
    since = records.Generation();
    records.EndGeneration();
}

TSpatialGrid::TCells TSheetIndex::BoxCells(const TDynaArray &ideen, std::uint32_t index)
{
    const TIdee &idee = Box(ideen, index);
    return TSpatialGrid::CellsOf(idee.x, idee.y, idee.x + idee.width, idee.y + idee.height);
}

// A connection spans the hull of its boxes; one that names no box of the
// document is a candidate everywhere.
TSpatialGrid::TCells TSheetIndex::LinkCells(const TDynaArray &records, std::uint32_t index) const
{
    const TLink &link = Link(records, index);
    if (link.nr1 < 0 || link.nr2 < 0 || std::uint32_t(link.nr1) >= boxCount || std::uint32_t(link.nr2) >= boxCount)
        return TSpatialGrid::Everywhere();
    return TSpatialGrid::Hull(boxes.CellsAt(std::uint32_t(link.nr1)), boxes.CellsAt(std::uint32_t(link.nr2)));
}

void TSheetIndex::Update(TDynaArray &ideen, TDynaArray &records)
{
    const std::uint32_t oldBoxCount = boxCount;
    UpdateLinks(records, UpdateBoxes(ideen), oldBoxCount);
}

// Where many rectangles moved (a deletion near the front, a restore), all
// are filed into an empty grid: cheaper than moving each.
TSheetIndex::TMoved TSheetIndex::UpdateBoxes(TDynaArray &ideen)
{
    const std::uint32_t n = ideen.Count();
    const std::vector<std::uint32_t> changed = boxWatch.Changed(ideen);
    if (ideen.Identity() != boxWatch.identity) {
        boxes.Clear();
        selected.clear();
        selectedInBlock.clear();
        selectedCount = 0;
        boxCount = 0;
        order.Assign({});
    }
    UpdateOrder(ideen, changed, boxCount);
    for (std::uint32_t i = n; i < boxCount; ++i)
        if (selected[i]) {
            --selectedCount;
            --selectedInBlock[i / kBlock];
        }
    selected.resize(n);
    selectedInBlock.resize((n + kBlock - 1) / kBlock);
    boxCount = n;
    const bool empty = boxes.Count() == 0;
    boxes.Resize(n);

    TMoved moved;
    if (empty && n > 0) { // the first update, or another document
        moved.all = true;
        std::vector<TSpatialGrid::TCells> all(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            all[i] = BoxCells(ideen, i);
            UpdateSelected(ideen, i);
        }
        boxes.Assign(std::move(all));
        boxWatch.Saw(ideen);
        return moved;
    }
    // Looked at on several threads where many changed (a new zoom sizes
    // every box); what moved or was selected is then taken in here.
    struct TSeen
    {
        std::vector<std::uint32_t> moved;
        std::vector<TSpatialGrid::TCells> movedTo;
        std::vector<std::uint32_t> selection;
    };
    const auto seen = CollectInRanges<TSeen>(changed.size(), leastPerThread, [&](std::size_t k, TSeen &out) {
        const std::uint32_t i = changed[k];
        const TSpatialGrid::TCells cells = BoxCells(ideen, i);
        if (!(boxes.CellsAt(i) == cells)) {
            out.moved.push_back(i);
            out.movedTo.push_back(cells);
        }
        if (selected[i] != (Box(ideen, i).selected != 0))
            out.selection.push_back(i);
    });
    std::vector<TSpatialGrid::TCells> movedTo;
    for (const TSeen &part : seen) {
        moved.boxes.insert(moved.boxes.end(), part.moved.begin(), part.moved.end());
        movedTo.insert(movedTo.end(), part.movedTo.begin(), part.movedTo.end());
        for (const std::uint32_t i : part.selection)
            UpdateSelected(ideen, i);
    }
    moved.all = moved.boxes.size() > n / 4;
    if (moved.all) {
        std::vector<TSpatialGrid::TCells> all = boxes.Slots();
        for (std::size_t k = 0; k < moved.boxes.size(); ++k)
            all[moved.boxes[k]] = movedTo[k];
        boxes.Assign(std::move(all));
    } else {
        for (std::size_t k = 0; k < moved.boxes.size(); ++k)
            boxes.Set(moved.boxes[k], movedTo[k]);
    }
    boxWatch.Saw(ideen);
    return moved;
}

// Boxes taken away, added or moved take their places; many of them at once
// (a deletion near the front, a restore, a moved selection) sort anew.
void TSheetIndex::UpdateOrder(const TDynaArray &ideen, const std::vector<std::uint32_t> &changed,
                              std::uint32_t oldCount)
{
    const std::uint32_t n = ideen.Count();
    auto cornerOf = [&](std::uint32_t i) { return TReadingOrder::CornerOf(Box(ideen, i).x, Box(ideen, i).y); };
    using TMoves = std::vector<std::pair<std::uint32_t, std::pair<double, double>>>;
    TMoves moves;
    // Many taken away: filed anew (appended ones are merged in below).
    bool anew = oldCount > n + kMostOrderMoves;
    if (!anew) {
        // Each range stops looking once it alone has too many.
        const std::uint32_t kept = std::min(n, oldCount);
        const auto parts = CollectInRanges<TMoves>(changed.size(), leastPerThread, [&](std::size_t c, TMoves &out) {
            const std::uint32_t i = changed[c];
            if (i >= kept || out.size() > kMostOrderMoves)
                return;
            const auto corner = cornerOf(i);
            if (corner != order.CornerAt(i))
                out.emplace_back(i, corner);
        });
        for (const TMoves &part : parts)
            moves.insert(moves.end(), part.begin(), part.end());
        anew = moves.size() > kMostOrderMoves;
    }
    if (anew) {
        std::vector<std::pair<double, double>> all(n);
        for (std::uint32_t i = 0; i < n; ++i)
            all[i] = cornerOf(i);
        order.Assign(std::move(all));
        return;
    }
    for (std::uint32_t i = n; i < oldCount; ++i)
        order.RemoveLast();
    for (const auto &[i, corner] : moves)
        order.Move(i, corner);
    if (n > oldCount + kMostOrderMoves) {
        std::vector<std::pair<double, double>> added(n - oldCount);
        for (std::uint32_t i = oldCount; i < n; ++i)
            added[i - oldCount] = cornerOf(i);
        order.AppendAll(added);
        return;
    }
    for (std::uint32_t i = oldCount; i < n; ++i)
        order.Append(cornerOf(i));
}

void TSheetIndex::UpdateSelected(const TDynaArray &ideen, std::uint32_t index)
{
    const std::uint8_t now = Box(ideen, index).selected != 0;
    if (selected[index] == now)
        return;
    selected[index] = now;
    if (now) {
        ++selectedCount;
        ++selectedInBlock[index / kBlock];
    } else {
        --selectedCount;
        --selectedInBlock[index / kBlock];
    }
}

// A connection is filed again where it changed or one of its boxes moved;
// where the number of boxes changed, so may whether it names boxes at all.
void TSheetIndex::UpdateLinks(TDynaArray &records, const TMoved &moved, std::uint32_t oldBoxCount)
{
    const std::uint32_t m = records.Count();
    const bool fresh = records.Identity() != linkWatch.identity;
    const std::vector<std::uint32_t> changed = linkWatch.Changed(records);
    // Connections whose ends lie beyond the smaller of the two box counts.
    // Where boxes were added and every connection of the table named a box,
    // only those added to the connections since can name a new one.
    std::vector<std::uint32_t> renamed;
    bool named = false;
    if (!fresh && oldBoxCount != boxCount) {
        const bool grew = boxCount > oldBoxCount;
        const auto beyond = std::int32_t(std::min(oldBoxCount, boxCount));
        for (std::uint32_t k = grew && builtNamingNoBox == 0 ? std::min(builtLinks, m) : 0; k < m; ++k) {
            const TLink &link = Link(records, k);
            if (link.nr1 < 0 || link.nr2 < 0 || link.nr1 >= beyond || link.nr2 >= beyond) {
                renamed.push_back(k);
                named = named || grew;
            }
        }
        if (!grew)
            builtNamingNoBox = std::uint32_t(renamed.size());
    }
    if (fresh || named)
        BuildLinksByBox(records);
    else
        UpdateLinksByBox(records, changed);
    if (fresh || changed.size() > m / 4 || moved.all) {
        std::vector<TSpatialGrid::TCells> all(m);
        for (std::uint32_t k = 0; k < m; ++k)
            all[k] = LinkCells(records, k);
        links.Assign(std::move(all));
    } else {
        links.Resize(m);
        for (const std::uint32_t k : changed)
            links.Set(k, LinkCells(records, k));
        for (const std::uint32_t k : renamed)
            links.Set(k, LinkCells(records, k));
        for (const std::uint32_t box : moved.boxes)
            ForEachLinkOf(box, [&](std::uint32_t k) {
                if (k < m)
                    links.Set(k, LinkCells(records, k));
            });
    }
    linkWatch.Saw(records);
}

// Built anew only where a connection it holds went or changed its ends: a
// drag over a box adds preview connections at the end and takes them away,
// and hides others, many times a second.
void TSheetIndex::UpdateLinksByBox(const TDynaArray &records, const std::vector<std::uint32_t> &changed)
{
    const std::uint32_t m = records.Count();
    bool anew = m < builtLinks || m - builtLinks > kMostAppended;
    // A connection still ends where the table says when both its boxes list it.
    auto listed = [&](std::int32_t box, std::uint32_t k) {
        if (box < 0 || std::uint32_t(box) >= boxCount || std::uint32_t(box) + 1 >= linksStart.size())
            return false;
        const auto first = linksByBox.begin() + linksStart[std::size_t(box)];
        const auto last = linksByBox.begin() + linksStart[std::size_t(box) + 1];
        return std::binary_search(first, last, k);
    };
    for (std::size_t c = 0; c < changed.size() && !anew && changed[c] < builtLinks; ++c) {
        const TLink &link = Link(records, changed[c]);
        anew = !listed(link.nr1, changed[c]) || !listed(link.nr2, changed[c]);
    }
    if (anew) {
        BuildLinksByBox(records);
        return;
    }
    appendedEnds.clear();
    for (std::uint32_t k = builtLinks; k < m; ++k)
        appendedEnds.emplace_back(Link(records, k).nr1, Link(records, k).nr2);
}

// Counted first, then filled: two passes over the connections and no
// allocation per box.
void TSheetIndex::BuildLinksByBox(const TDynaArray &records)
{
    const std::uint32_t m = records.Count();
    builtLinks = m;
    builtNamingNoBox = 0;
    appendedEnds.clear();
    linksStart.assign(std::size_t(boxCount) + 2, 0);
    const auto names = [&](std::int32_t end) { return end >= 0 && std::uint32_t(end) < boxCount; };
    auto forEachEnd = [&](std::uint32_t k, const auto &visit) {
        const TLink &link = Link(records, k);
        if (names(link.nr1))
            visit(std::uint32_t(link.nr1));
        if (names(link.nr2) && link.nr2 != link.nr1)
            visit(std::uint32_t(link.nr2));
    };
    for (std::uint32_t k = 0; k < m; ++k) {
        builtNamingNoBox += !names(Link(records, k).nr1) || !names(Link(records, k).nr2);
        forEachEnd(k, [&](std::uint32_t box) { ++linksStart[box + 2]; });
    }
    for (std::size_t b = 2; b < linksStart.size(); ++b)
        linksStart[b] += linksStart[b - 1];
    linksByBox.resize(linksStart.back());
    // Filled in the order of the connections: each box's list is sorted.
    for (std::uint32_t k = 0; k < m; ++k)
        forEachEnd(k, [&](std::uint32_t box) { linksByBox[linksStart[box + 1]++] = k; });
    linksStart.pop_back();
}

// Every connection is found from each of the boxes it names.
bool TSheetIndex::Holds(const TDynaArray &ideen, const TDynaArray &records) const
{
    if (boxCount != ideen.Count() || boxes.Count() != boxCount || links.Count() != records.Count())
        return false;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < boxCount; ++i) {
        const bool on = Box(ideen, i).selected != 0;
        count += on;
        if (!(boxes.CellsAt(i) == BoxCells(ideen, i)) || selected[i] != on)
            return false;
    }
    std::vector<std::tuple<double, double, std::uint32_t>> expected(boxCount);
    for (std::uint32_t i = 0; i < boxCount; ++i)
        expected[i] = std::tuple_cat(TReadingOrder::CornerOf(Box(ideen, i).x, Box(ideen, i).y), std::tuple(i));
    std::sort(expected.begin(), expected.end());
    std::size_t position = 0;
    bool ordered = order.Count() == boxCount;
    order.ForEach([&](std::uint32_t i) {
        ordered = ordered && position < expected.size() && std::get<2>(expected[position++]) == i;
    });
    if (!ordered)
        return false;
    std::vector<std::uint32_t> found(records.Count(), 0);
    for (std::uint32_t b = 0; b < boxCount; ++b)
        ForEachLinkOf(b, [&](std::uint32_t k) {
            if (k < found.size()) {
                const TLink &link = Link(records, k);
                found[k] += std::uint32_t(link.nr1) == b || std::uint32_t(link.nr2) == b;
            }
        });
    for (std::uint32_t k = 0; k < records.Count(); ++k) {
        const TLink &link = Link(records, k);
        const auto named = [&](std::int32_t end) { return end >= 0 && std::uint32_t(end) < boxCount; };
        const std::uint32_t expected = named(link.nr1) + (named(link.nr2) && link.nr2 != link.nr1);
        if (!(links.CellsAt(k) == LinkCells(records, k)) || found[k] != expected)
            return false;
    }
    return count == selectedCount;
}
