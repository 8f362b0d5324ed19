#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// An immutable array of records as a tree: leaves of kLeaf records under
// inner nodes of up to kFan children. A new tree is built against an older
// one and takes over every subtree whose records are all equal, so a tree
// that differs from its neighbour in one record holds one new leaf and the
// path to it (a few hundred bytes), whatever the count. Nodes are shared and
// reference-counted; the last tree that holds one frees it.
//
//   level 2:                 [root]
//   level 1:          [n0]  [n1] ...        up to kFan children each
//   level 0:  [leaf][leaf]...               kLeaf records each
template <class Record>
class TRecordTree
{
public:
    // 64 records a leaf: per record, the nodes cost 1.5 bytes (16: 6 bytes,
    // 12 MB for the two trees of a million boxes), a changed one copies 4 KB.
    static constexpr std::uint32_t kLeaf = 64;
    static constexpr std::uint32_t kFan = 16;

    TRecordTree() = default;

    // A tree of `count` records. `same(i, stored)` tells whether record i of
    // the source equals a stored record; `make(i, before)` stores record i,
    // `before` being the neighbour's record at i or null. Where
    // `unchanged(first, end)` says that records [first, end) are known to
    // equal the neighbour's, whole subtrees of them are taken over without
    // comparing.
    template <class Unchanged, class Same, class Make>
    TRecordTree(std::uint32_t count, const TRecordTree *neighbour, const Unchanged &unchanged, const Same &same,
                const Make &make)
        : count(count)
    {
        if (count == 0)
            return;
        while (Capacity(height) < count)
            ++height;
        const TLink *counterpart = neighbour && neighbour->root && neighbour->height == height ? &neighbour->root : nullptr;
        root = Build(height, 0, counterpart, neighbour, unchanged, same, make);
    }

    std::uint32_t Count() const { return count; }

    // Calls `visit(i, record)` for every record, in order.
    template <class Visit>
    void ForEach(const Visit &visit) const
    {
        if (root)
            Walk(*root, height, 0, visit);
    }

    // As ForEach, but passes over each subtree this tree shares with
    // `other` (may be null) where `skip(first, end)` holds for its records.
    template <class Skip, class Visit>
    void ForEachApartFrom(const TRecordTree *other, const Skip &skip, const Visit &visit) const
    {
        if (!root)
            return;
        const TNode *counterpart = other && other->height == height ? other->root.get() : nullptr;
        WalkApart(*root, counterpart, height, 0, skip, visit);
    }

private:
    struct TNode;
    using TLink = std::shared_ptr<const TNode>;
    struct TNode
    {
        std::vector<TLink> children; // inner nodes
        std::vector<Record> records; // leaves
    };

    static std::uint64_t Capacity(std::uint32_t level)
    {
        std::uint64_t capacity = kLeaf;
        for (std::uint32_t i = 0; i < level; ++i)
            capacity *= kFan;
        return capacity;
    }

    // The node of `neighbour` covering the same records at `level`, where
    // the tree above gave none: a shorter neighbour's root covers the start.
    static const TLink *Counterpart(const TLink *parent, std::uint32_t child, std::uint32_t level,
                                    std::uint32_t first, const TRecordTree *neighbour)
    {
        if (parent)
            return child < (*parent)->children.size() ? &(*parent)->children[child] : nullptr;
        if (neighbour && neighbour->root && first == 0 && neighbour->height == level)
            return &neighbour->root;
        return nullptr;
    }

    template <class Unchanged, class Same, class Make>
    TLink Build(std::uint32_t level, std::uint32_t first, const TLink *counterpart, const TRecordTree *neighbour,
                const Unchanged &unchanged, const Same &same, const Make &make) const
    {
        const std::uint64_t end = std::min<std::uint64_t>(first + Capacity(level), count);
        const std::size_t size = level == 0 ? std::size_t(end - first)
                                            : std::size_t((end - first + Capacity(level - 1) - 1) / Capacity(level - 1));
        if (counterpart && Covers(**counterpart, level, size) && end - first == Capacity(level)
            && unchanged(first, std::uint32_t(end)))
            return *counterpart;
        if (level == 0)
            return BuildLeaf(first, size, counterpart, same, make);
        auto node = std::make_shared<TNode>();
        bool allShared = counterpart && (*counterpart)->children.size() == size;
        node->children.reserve(size);
        for (std::uint32_t c = 0; c < size; ++c) {
            const std::uint32_t childFirst = first + std::uint32_t(c * Capacity(level - 1));
            const TLink *below = Counterpart(counterpart, c, level - 1, childFirst, counterpart ? nullptr : neighbour);
            node->children.push_back(Build(level - 1, childFirst, below, neighbour, unchanged, same, make));
            allShared = allShared && below && node->children.back() == *below;
        }
        if (allShared)
            return *counterpart;
        return node;
    }

    // A leaf equal to its counterpart is the counterpart; only a leaf that
    // differs is copied, taking over the records that are still equal.
    template <class Same, class Make>
    static TLink BuildLeaf(std::uint32_t first, std::size_t size, const TLink *counterpart, const Same &same,
                           const Make &make)
    {
        const TNode *old = counterpart ? counterpart->get() : nullptr;
        const std::size_t oldSize = old ? old->records.size() : 0;
        std::size_t equal = 0;
        while (equal < size && equal < oldSize && same(first + std::uint32_t(equal), old->records[equal]))
            ++equal;
        if (old && equal == size && oldSize == size)
            return *counterpart;
        auto node = std::make_shared<TNode>();
        node->records.reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            const Record *before = i < oldSize ? &old->records[i] : nullptr;
            if (before && (i < equal || same(first + std::uint32_t(i), *before)))
                node->records.push_back(*before);
            else
                node->records.push_back(make(first + std::uint32_t(i), before));
        }
        return node;
    }

    static bool Covers(const TNode &node, std::uint32_t level, std::size_t size)
    {
        return level == 0 ? node.records.size() == size : node.children.size() == size;
    }

    template <class Visit>
    static void Walk(const TNode &node, std::uint32_t level, std::uint32_t first, const Visit &visit)
    {
        if (level == 0) {
            for (std::uint32_t i = 0; i < node.records.size(); ++i)
                visit(first + i, node.records[i]);
            return;
        }
        for (std::uint32_t c = 0; c < node.children.size(); ++c)
            Walk(*node.children[c], level - 1, first + std::uint32_t(c * Capacity(level - 1)), visit);
    }

    template <class Skip, class Visit>
    void WalkApart(const TNode &node, const TNode *counterpart, std::uint32_t level, std::uint32_t first,
                   const Skip &skip, const Visit &visit) const
    {
        const auto end = std::uint32_t(std::min<std::uint64_t>(first + Capacity(level), count));
        if (counterpart == &node && skip(first, end))
            return;
        if (level == 0) {
            for (std::uint32_t i = 0; i < node.records.size(); ++i)
                visit(first + i, node.records[i]);
            return;
        }
        for (std::uint32_t c = 0; c < node.children.size(); ++c) {
            const TNode *below = counterpart && c < counterpart->children.size() ? counterpart->children[c].get()
                                                                                 : nullptr;
            WalkApart(*node.children[c], below, level - 1, first + std::uint32_t(c * Capacity(level - 1)), skip,
                      visit);
        }
    }

    std::uint32_t count = 0;
    std::uint32_t height = 0;
    std::shared_ptr<const TNode> root;
};
