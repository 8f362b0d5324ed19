/*
 * Turns a diagram's boxes and links into a graph and finds where the laid-out graph goes on the
 * sheet. GroupToLayOut picks the boxes and numbers them as nodes; NodeOfBox and PlaceGroup then
 * translate between the two numberings through that group's `boxes`. The group holds indices, so
 * the box array must keep its order between these calls. PlaceGroup only returns positions and
 * reads the boxes' old places, so it has to run before they are moved.
 */
#include "TDiagramLayout.h"

#include "Idee.h"
#include "TBounds.h"
#include "norvane.h"

#include <algorithm>

namespace {

const TIdee &BoxAt(const TDynaArray &ideen, std::uint32_t i)
{
    return *static_cast<const TIdee *>(ideen.At(i));
}

// Whether `box` comes nearer to `bounds` than `gap`.
bool Meets(const TBounds &bounds, const TIdee &box, double gap)
{
    return box.x < bounds.right + gap && box.x + box.width > bounds.left - gap && box.y < bounds.bottom + gap
        && box.y + box.height > bounds.top - gap;
}

} // namespace

TLayoutGroup GroupToLayOut(const TDynaArray &ideen, const TDynaArray &links)
{
    const std::uint32_t count = ideen.Count();
    std::uint32_t selected = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        selected += BoxAt(ideen, i).selected != 0;
    TLayoutGroup group;
    // -1 marks a box that is left out; the wider signed type holds it beside every possible node
    // number.
    std::vector<std::int64_t> nodeOf(count, -1);
    for (std::uint32_t i = 0; i < count; ++i) {
        const TIdee &box = BoxAt(ideen, i);
        if (selected >= 2 && !box.selected)
            continue;
        nodeOf[i] = std::int64_t(group.boxes.size());
        group.boxes.push_back(i);
        group.graph.nodes.push_back({box.width, box.height});
    }
    for (std::uint32_t k = 0; k < links.Count(); ++k) {
        const TLink &link = *static_cast<const TLink *>(links.At(k));
        if (link.nr1 < 0 || link.nr2 < 0 || std::uint32_t(link.nr1) >= count || std::uint32_t(link.nr2) >= count)
            continue;
        const std::int64_t a = nodeOf[std::uint32_t(link.nr1)], b = nodeOf[std::uint32_t(link.nr2)];
        // Drops links that leave the group as well as those from a box to itself.
        if (a < 0 || b < 0 || a == b)
            continue;
        // arrows 1: a head at nr1; 2: at nr2; 0 and 3: none or both.
        if (link.arrows == 1)
            group.graph.edges.push_back({std::uint32_t(b), std::uint32_t(a), true});
        else
            group.graph.edges.push_back({std::uint32_t(a), std::uint32_t(b), link.arrows == 2});
    }
    return group;
}

std::uint32_t NodeOfBox(const TLayoutGroup &group, int box)
{
    // The binary search relies on `boxes` being ascending, as GroupToLayOut fills it. A negative
    // `box` is searched as 0 and then turned down by the test below.
    const auto at = std::lower_bound(group.boxes.begin(), group.boxes.end(), std::uint32_t(std::max(box, 0)));
    return box >= 0 && at != group.boxes.end() && *at == std::uint32_t(box) ? std::uint32_t(at - group.boxes.begin())
                                                                             : 0;
}

std::vector<TLayoutPoint> PlaceGroup(const TDynaArray &ideen, const TLayoutGroup &group,
                                     const std::vector<TLayoutPoint> &laidOut, double gap)
{
    TBounds before, after;
    for (std::size_t k = 0; k < group.boxes.size(); ++k) {
        const TIdee &box = BoxAt(ideen, group.boxes[k]);
        before.Add(box.x, box.y, box.width, box.height);
    }
    TBounds others;
    std::vector<bool> inGroup(ideen.Count(), false);
    for (const std::uint32_t i : group.boxes)
        inGroup[i] = true;
    double left = before.left, top = before.top;
    for (std::size_t k = 0; k < laidOut.size(); ++k)
        after.Add(left + laidOut[k].x, top + laidOut[k].y, group.graph.nodes[k].width, group.graph.nodes[k].height);
    bool covers = false;
    // No early exit once a box is covered: `others` needs every outside box before its right edge
    // can be used.
    for (std::uint32_t i = 0; i < ideen.Count(); ++i) {
        if (inGroup[i])
            continue;
        const TIdee &box = BoxAt(ideen, i);
        others.Add(box.x, box.y, box.width, box.height);
        covers = covers || Meets(after, box, gap / 2);
    }
    // Only the left edge changes, the top stays: with the others ending at 300 and a gap of 8, the
    // drawing starts at 308.
    if (covers)
        left = others.right + gap;
    std::vector<TLayoutPoint> placed(laidOut.size());
    for (std::size_t k = 0; k < laidOut.size(); ++k)
        placed[k] = {left + laidOut[k].x, top + laidOut[k].y};
    return placed;
}
