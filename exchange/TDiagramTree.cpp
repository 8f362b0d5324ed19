/*
 * Turns a diagram, whose connections may form any graph, into a forest for the tree formats, and
 * translates arrowheads to and from the words those formats keep. TreeOf picks roots in reading
 * order and grows each breadth first, marking boxes as placed so that none gets two parents.
 * Connections that placed no box become cross links. Only then are parts nested too deep cut off
 * as further roots, which keep their connection to the old parent.
 */
#include "TDiagramTree.h"

#include <algorithm>
#include <numeric>

namespace {

// Sorts indices, not boxes, since connections refer to boxes by index. Boxes at (50, 10), (0, 20)
// and (0, 10) give 2, 0, 1; the stable sort leaves boxes at the same place in index order.
std::vector<std::uint32_t> ReadingOrder(const TDiagram &diagram)
{
    std::vector<std::uint32_t> order(diagram.boxes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const TDiagramBox &p = diagram.boxes[a], &q = diagram.boxes[b];
        // NaN positions compare as equal to everything: keep index order.
        if (p.y < q.y || q.y < p.y)
            return p.y < q.y;
        return p.x < q.x;
    });
    return order;
}

// The box a one-headed connection points at, or none.
std::optional<std::uint32_t> HeadBox(const TDiagramLink &link)
{
    if (link.heads == THeads::AtTo)
        return link.to;
    if (link.heads == THeads::AtFrom)
        return link.from;
    // No head or two heads favour neither end, so such a connection keeps neither box from being a
    // root.
    return std::nullopt;
}

// Both ends must be existing boxes, and different ones; TreeOf indexes its per-box lists with them
// unchecked after this.
bool Valid(const TDiagram &diagram, const TDiagramLink &link)
{
    return link.from < diagram.boxes.size() && link.to < diagram.boxes.size() && link.from != link.to;
}

} // namespace

bool PointsToChild(const TDiagramLink &link, std::uint32_t parent)
{
    return (link.heads == THeads::AtTo && link.from == parent) || (link.heads == THeads::AtFrom && link.to == parent);
}

namespace {

// Cuts the boxes deeper than `maxDepth` from their parents and makes each
// the root of a tree of its own, going breadth first so that a cut box's
// own children count again from it.
void HangDeepParts(TDiagramTree &tree, std::uint32_t maxDepth)
{
    // A cut child is never given a depth by its parent, so this 1 still stands when its turn as a
    // root comes.
    std::vector<std::uint32_t> depth(tree.children.size(), 1);
    std::vector<std::uint32_t> queue;
    // Goes by index because push_back below may move the list's storage. With maxDepth 2, the
    // chain 0-1-2-3-4 ends with the roots 0, 2 and 4.
    for (std::size_t r = 0; r < tree.roots.size(); ++r) { // hung roots join the list
        queue.assign(1, tree.roots[r]);
        for (std::size_t next = 0; next < queue.size(); ++next) {
            const std::uint32_t box = queue[next];
            std::vector<std::uint32_t> &children = tree.children[box];
            if (depth[box] >= maxDepth) {
                for (const std::uint32_t child : children) {
                    // linkToParent is left as it is: together with this flag it tells the writer
                    // which parent was lost.
                    tree.hung[child] = true;
                    tree.roots.push_back(child);
                }
                children.clear();
                continue;
            }
            for (const std::uint32_t child : children) {
                depth[child] = depth[box] + 1;
                queue.push_back(child);
            }
        }
    }
}

} // namespace

TDiagramTree TreeOf(const TDiagram &diagram, std::uint32_t maxDepth)
{
    const std::size_t count = diagram.boxes.size();
    TDiagramTree tree;
    tree.children.resize(count);
    tree.linkToParent.assign(count, TDiagramTree::kNoLink);
    tree.hung.assign(count, false);
    // The connections at each box, in the diagram's order.
    std::vector<std::vector<std::uint32_t>> at(count);
    std::vector<bool> pointedAt(count, false);
    for (std::uint32_t i = 0; i < diagram.links.size(); ++i) {
        const TDiagramLink &link = diagram.links[i];
        if (!Valid(diagram, link))
            continue;
        // Entered at both ends, so the search can cross a connection from whichever box it reaches
        // first.
        at[link.from].push_back(i);
        at[link.to].push_back(i);
        if (const auto head = HeadBox(link))
            pointedAt[*head] = true;
    }
    const std::vector<std::uint32_t> order = ReadingOrder(diagram);
    std::vector<bool> placed(count, false);
    std::vector<bool> inTree(diagram.links.size(), false);
    std::vector<std::uint32_t> queue;
    const auto grow = [&](std::uint32_t root) {
        tree.roots.push_back(root);
        placed[root] = true;
        queue.assign(1, root);
        for (std::size_t next = 0; next < queue.size(); ++next) {
            const std::uint32_t parent = queue[next];
            for (const std::uint32_t i : at[parent]) {
                const TDiagramLink &link = diagram.links[i];
                const std::uint32_t other = link.from == parent ? link.to : link.from;
                // An arrow that points at `parent` is not followed; it would make the child the
                // one pointing.
                const bool away = !HeadBox(link) || PointsToChild(link, parent);
                // A second connection between the same two boxes stops here as well and ends up a
                // cross link.
                if (placed[other] || !away)
                    continue;
                placed[other] = true;
                inTree[i] = true;
                tree.linkToParent[other] = i;
                tree.children[parent].push_back(other);
                queue.push_back(other);
            }
        }
    };
    // A box nothing points at may already hang under an earlier root through a connection without
    // a single head, hence the check of `placed`.
    for (const std::uint32_t box : order)
        if (!pointedAt[box] && !placed[box])
            grow(box);
    // What remains has an arrow at every box, as in the ring 0 to 1 to 2 to 0: its first box in
    // reading order becomes the root, and the arrow back to it a cross link.
    for (const std::uint32_t box : order)
        if (!placed[box])
            grow(box);
    for (std::uint32_t i = 0; i < diagram.links.size(); ++i)
        if (!inTree[i] && Valid(diagram, diagram.links[i]))
            tree.crossLinks.push_back(i);
    // Comes after the cross links are gathered: a hung box's connection counts as in the tree and
    // is not listed twice.
    HangDeepParts(tree, std::max<std::uint32_t>(maxDepth, 1));
    return tree;
}

QString TreeHeadsWord(const TDiagram &diagram, const TDiagramTree &tree, std::uint32_t box)
{
    if (tree.linkToParent[box] == TDiagramTree::kNoLink)
        return {};
    const TDiagramLink &link = diagram.links[tree.linkToParent[box]];
    // The parent is whichever end is not `box`, as the diagram may hold the connection either way
    // round.
    if (PointsToChild(link, link.from == box ? link.to : link.from))
        return {};
    if (link.heads == THeads::None)
        return QStringLiteral("none");
    if (link.heads == THeads::Both)
        return QStringLiteral("both");
    return QStringLiteral("parent");
}

// An empty or unknown word means the plain arrow. A connection from 5 to 2 with its head at 5,
// under parent 2, is written without a word and comes back as 2 to 5 with the head at 5: the same
// arrow, turned round.
THeads TreeHeadsFromWord(QStringView word)
{
    if (word == u"none")
        return THeads::None;
    if (word == u"both")
        return THeads::Both;
    if (word == u"parent")
        return THeads::AtFrom;
    return THeads::AtTo;
}
