#include "TSheetIndex.h"

#include "Idee.h"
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

void TSheetIndex::TWatch::Saw(const TDynaArray &records)
{
    if (records.Identity() != identity) {
        identity = records.Identity();
        since = seenGeneration = records.Generation();
    } else if (records.Generation() != seenGeneration) {
        since = seenGeneration;
        seenGeneration = records.Generation();
    }
    count = records.Count();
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
        return TSpatialGrid::TCells{0, 0, -1, -1, true};
    return TSpatialGrid::Hull(boxes.CellsAt(std::uint32_t(link.nr1)), boxes.CellsAt(std::uint32_t(link.nr2)));
}

void TSheetIndex::Update(const TDynaArray &ideen, const TDynaArray &records)
{
    const std::uint32_t oldBoxCount = boxCount;
    const std::vector<std::uint32_t> moved = UpdateBoxes(ideen);
    UpdateLinks(records, moved, oldBoxCount);
}

// Filing a rectangle again costs more than filing it into an empty grid:
// where a large part changed (a deletion near the front, a restore), the
// grid is built anew.
std::vector<std::uint32_t> TSheetIndex::UpdateBoxes(const TDynaArray &ideen)
{
    const std::uint32_t n = ideen.Count();
    std::vector<std::uint32_t> changed = boxWatch.Changed(ideen);
    const bool anew = ideen.Identity() != boxWatch.identity || changed.size() > n / 4;
    for (std::uint32_t i = n; i < boxCount; ++i)
        if (selected[i]) {
            --selectedCount;
            --selectedInBlock[i / kBlock];
        }
    selected.resize(n);
    selectedInBlock.resize((n + kBlock - 1) / kBlock);
    boxCount = n;
    if (anew) {
        boxes.Clear();
        std::fill(selected.begin(), selected.end(), 0);
        std::fill(selectedInBlock.begin(), selectedInBlock.end(), 0);
        selectedCount = 0;
        changed.resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
            changed[i] = i;
    }
    boxes.Resize(n);
    std::vector<std::uint32_t> moved;
    for (const std::uint32_t i : changed) {
        const TSpatialGrid::TCells cells = BoxCells(ideen, i);
        if (!(boxes.CellsAt(i) == cells)) {
            boxes.Set(i, cells);
            moved.push_back(i);
        }
        UpdateSelected(ideen, i);
    }
    boxWatch.Saw(ideen);
    return moved;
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
void TSheetIndex::UpdateLinks(const TDynaArray &records, const std::vector<std::uint32_t> &movedBoxes,
                              std::uint32_t oldBoxCount)
{
    const std::uint32_t m = records.Count();
    const std::vector<std::uint32_t> changed = linkWatch.Changed(records);
    const bool linksChanged = records.Identity() != linkWatch.identity || !changed.empty() || m != linkWatch.count;
    if (linksChanged || oldBoxCount != boxCount)
        BuildLinksByBox(records);
    const bool anew = records.Identity() != linkWatch.identity || changed.size() > m / 4 || movedBoxes.size() > boxCount / 4;
    if (anew) {
        links.Clear();
        links.Resize(m);
        for (std::uint32_t k = 0; k < m; ++k)
            links.Set(k, LinkCells(records, k));
    } else {
        links.Resize(m);
        for (const std::uint32_t k : changed)
            links.Set(k, LinkCells(records, k));
        for (const std::uint32_t box : movedBoxes)
            ForEachLinkOf(box, [&](std::uint32_t k) { links.Set(k, LinkCells(records, k)); });
        if (oldBoxCount != boxCount) {
            const auto beyond = std::int32_t(std::min(oldBoxCount, boxCount));
            for (std::uint32_t k = 0; k < m; ++k) {
                const TLink &link = Link(records, k);
                if (link.nr1 < 0 || link.nr2 < 0 || link.nr1 >= beyond || link.nr2 >= beyond)
                    links.Set(k, LinkCells(records, k));
            }
        }
    }
    linkWatch.Saw(records);
}

// Counted first, then filled: two passes over the connections and no
// allocation per box.
void TSheetIndex::BuildLinksByBox(const TDynaArray &records)
{
    const std::uint32_t m = records.Count();
    linksStart.assign(std::size_t(boxCount) + 2, 0);
    auto forEachEnd = [&](std::uint32_t k, const auto &visit) {
        const TLink &link = Link(records, k);
        const bool first = link.nr1 >= 0 && std::uint32_t(link.nr1) < boxCount;
        const bool second = link.nr2 >= 0 && std::uint32_t(link.nr2) < boxCount && link.nr2 != link.nr1;
        if (first)
            visit(std::uint32_t(link.nr1));
        if (second)
            visit(std::uint32_t(link.nr2));
    };
    for (std::uint32_t k = 0; k < m; ++k)
        forEachEnd(k, [&](std::uint32_t box) { ++linksStart[box + 2]; });
    for (std::size_t b = 2; b < linksStart.size(); ++b)
        linksStart[b] += linksStart[b - 1];
    linksByBox.resize(linksStart.back());
    for (std::uint32_t k = 0; k < m; ++k)
        forEachEnd(k, [&](std::uint32_t box) { linksByBox[linksStart[box + 1]++] = k; });
    linksStart.pop_back();
}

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
    for (std::uint32_t k = 0; k < records.Count(); ++k)
        if (!(links.CellsAt(k) == LinkCells(records, k)))
            return false;
    TSheetIndex fresh;
    fresh.boxCount = boxCount;
    fresh.BuildLinksByBox(records);
    return count == selectedCount && fresh.linksStart == linksStart && fresh.linksByBox == linksByBox;
}
