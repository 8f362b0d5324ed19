#include "TTidyTree.h"

#include <limits>

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

} // namespace

TTidyTree::TTidyTree(const TTreeShape &shape, const std::vector<TTidyBox> &boxes, double beside, double outward)
    : shape(shape)
    , boxes(boxes)
    , beside(beside)
    , outward(outward)
{
    const std::size_t count = boxes.size();
    for (auto *values : {&out, &prelim, &mod, &shift, &change, &msel, &mser, &above})
        values->assign(count, 0);
    for (auto *nodes : {&tl, &tr, &el, &er})
        nodes->assign(count, kNone);
}

std::uint32_t TTidyTree::Begin(std::uint32_t t) const
{
    return t == root ? shape.first[t] + firstBranch : shape.first[t];
}

std::uint32_t TTidyTree::Count(std::uint32_t t) const
{
    return t == root ? endBranch - firstBranch : shape.first[t + 1] - shape.first[t];
}

std::uint32_t TTidyTree::NextLeftContour(std::uint32_t t) const
{
    return Count(t) == 0 ? tl[t] : Child(t, 0);
}

std::uint32_t TTidyTree::NextRightContour(std::uint32_t t) const
{
    return Count(t) == 0 ? tr[t] : Child(t, Count(t) - 1);
}

void TTidyTree::LayOut(std::uint32_t treeRoot, std::uint32_t first, std::uint32_t end,
                       std::vector<TTidyPlace> &places)
{
    root = treeRoot;
    firstBranch = first;
    endBranch = end;
    TakeOrder(root);
    lowests.clear();
    // Children after their parents: walked backwards, every subtree is
    // laid out before the row it stands in.
    for (std::size_t k = order.size(); k-- > 0;)
        FirstWalk(order[k]);
    for (const std::uint32_t t : order) {
        const double modsum = above[t] + mod[t];
        places[t] = {prelim[t] + modsum, out[t]};
        AddChildSpacing(t);
        for (std::uint32_t i = 0; i < Count(t); ++i)
            above[Child(t, i)] = modsum;
    }
}

// The tree's nodes breadth first, each set back to its start and placed
// one row beyond its parent.
void TTidyTree::TakeOrder(std::uint32_t t)
{
    order.assign(1, t);
    out[t] = 0;
    above[t] = 0;
    for (std::size_t next = 0; next < order.size(); ++next) {
        const std::uint32_t node = order[next];
        prelim[node] = mod[node] = shift[node] = change[node] = msel[node] = mser[node] = 0;
        tl[node] = tr[node] = el[node] = er[node] = kNone;
        for (std::uint32_t i = 0; i < Count(node); ++i) {
            const std::uint32_t child = Child(node, i);
            out[child] = Bottom(node);
            order.push_back(child);
        }
    }
}

void TTidyTree::FirstWalk(std::uint32_t t)
{
    if (Count(t) == 0) {
        SetExtremes(t);
        return;
    }
    std::uint32_t lowest = UpdateLowest(Bottom(el[Child(t, 0)]), 0, kNone);
    for (std::uint32_t i = 1; i < Count(t); ++i) {
        // The lowest depth while the extremes still lie in this subtree.
        const double low = Bottom(er[Child(t, i)]);
        Separate(t, i, lowest);
        lowest = UpdateLowest(low, i, lowest);
    }
    PositionRoot(t);
    SetExtremes(t);
}

void TTidyTree::SetExtremes(std::uint32_t t)
{
    if (Count(t) == 0) {
        el[t] = er[t] = t;
        msel[t] = mser[t] = 0;
        return;
    }
    const std::uint32_t first = Child(t, 0), last = Child(t, Count(t) - 1);
    el[t] = el[first];
    msel[t] = msel[first];
    er[t] = er[last];
    mser[t] = mser[last];
}

// Moves child i away from its left siblings until their outlines are
// apart wherever their depths meet, following the right outline of the
// siblings and the left one of child i down to the shallower of the two.
void TTidyTree::Separate(std::uint32_t t, std::uint32_t i, std::uint32_t lowest)
{
    std::uint32_t sr = Child(t, i - 1);
    double mssr = mod[sr];
    std::uint32_t cl = Child(t, i);
    double mscl = mod[cl];
    while (sr != kNone && cl != kNone) {
        if (Bottom(sr) > lowests[lowest].low)
            lowest = lowests[lowest].next;
        const double distance = (mssr + prelim[sr] + Width(sr)) - (mscl + prelim[cl]);
        if (distance > 0) {
            mscl += distance;
            MoveSubtree(t, i, lowests[lowest].index, distance);
        }
        const double sy = Bottom(sr), cy = Bottom(cl);
        if (sy <= cy) {
            sr = NextRightContour(sr);
            if (sr != kNone)
                mssr += mod[sr];
        }
        if (sy >= cy) {
            cl = NextLeftContour(cl);
            if (cl != kNone)
                mscl += mod[cl];
        }
    }
    if (sr == kNone && cl != kNone)
        SetLeftThread(t, i, cl, mscl);
    else if (sr != kNone && cl == kNone)
        SetRightThread(t, i, sr, mssr);
}

void TTidyTree::MoveSubtree(std::uint32_t t, std::uint32_t i, std::uint32_t from, double distance)
{
    const std::uint32_t child = Child(t, i);
    mod[child] += distance;
    msel[child] += distance;
    mser[child] += distance;
    // The siblings between `from` and i share the move, spread evenly.
    if (from != i - 1) {
        const double parts = double(i - from);
        shift[Child(t, from + 1)] += distance / parts;
        shift[child] -= distance / parts;
        change[child] -= distance - distance / parts;
    }
}

void TTidyTree::SetLeftThread(std::uint32_t t, std::uint32_t i, std::uint32_t cl, double modsumcl)
{
    const std::uint32_t first = Child(t, 0), li = el[first];
    tl[li] = cl;
    // The thread's node keeps its place: its modifier sums right after
    // following the thread, its preliminary place makes up for it.
    const double diff = (modsumcl - mod[cl]) - msel[first];
    mod[li] += diff;
    prelim[li] -= diff;
    el[first] = el[Child(t, i)];
    msel[first] = msel[Child(t, i)];
}

void TTidyTree::SetRightThread(std::uint32_t t, std::uint32_t i, std::uint32_t sr, double modsumsr)
{
    const std::uint32_t child = Child(t, i), ri = er[child];
    tr[ri] = sr;
    const double diff = (modsumsr - mod[sr]) - mser[child];
    mod[ri] += diff;
    prelim[ri] -= diff;
    er[child] = er[Child(t, i - 1)];
    mser[child] = mser[Child(t, i - 1)];
}

// The parent's box over the middle of its children's boxes (without the
// space kept after the last one).
void TTidyTree::PositionRoot(std::uint32_t t)
{
    const std::uint32_t first = Child(t, 0), last = Child(t, Count(t) - 1);
    prelim[t] = (prelim[first] + mod[first] + mod[last] + prelim[last] + boxes[last].breadth) / 2
        - boxes[t].breadth / 2;
}

void TTidyTree::AddChildSpacing(std::uint32_t t)
{
    double d = 0, modsumdelta = 0;
    for (std::uint32_t i = 0; i < Count(t); ++i) {
        const std::uint32_t child = Child(t, i);
        d += shift[child];
        modsumdelta += d + change[child];
        mod[child] += modsumdelta;
    }
}

// Drops the siblings the new subtree hides and puts it first.
std::uint32_t TTidyTree::UpdateLowest(double low, std::uint32_t i, std::uint32_t lowest)
{
    while (lowest != kNone && low >= lowests[lowest].low)
        lowest = lowests[lowest].next;
    lowests.push_back({low, i, lowest});
    return std::uint32_t(lowests.size() - 1);
}
