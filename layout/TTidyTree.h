#pragma once

#include <cstdint>
#include <vector>

// A tree as the tidy layout reads it: node i's children are
// children[first[i] .. first[i + 1]), in their order.
struct TTreeShape
{
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> children;
};

// A node's box: `breadth` along its row of siblings, `depth` away from its
// parent.
struct TTidyBox
{
    double breadth, depth;
};

// Where a node's box starts along its row of siblings and away from the
// root (the root's at 0).
struct TTidyPlace
{
    double along, out;
};

// A non-layered tidy tree (van der Ploeg, "Drawing non-layered tidy trees
// in linear time", 2014, after Walker and Buchheim et al.): each node's
// children stand in a row `outward` mm beyond the node's own box, beside
// each other in their order, `beside` mm apart at least from every box of
// a neighbouring subtree where their depths meet; subtrees are packed by
// their outlines, so a short one fits in beside a long one, and a parent
// stands over the middle of its children. Linear in the nodes, without
// recursion (a chain may be thousands deep). The same object lays out
// several trees of one shape, each touching only its own nodes.
class TTidyTree
{
public:
    TTidyTree(const TTreeShape &shape, const std::vector<TTidyBox> &boxes, double beside, double outward);

    // The tree under `root` with only root's children firstBranch ..
    // endBranch - 1 (a mind map's side): the places of its nodes in
    // `places` (indexed by node), the others left alone.
    void LayOut(std::uint32_t root, std::uint32_t firstBranch, std::uint32_t endBranch,
                std::vector<TTidyPlace> &places);
    // The nodes the last LayOut placed, each parent before its children.
    const std::vector<std::uint32_t> &Placed() const { return order; }

private:
    // Van der Ploeg's list of the left siblings whose subtrees reach lowest
    // so far: the lowest depth each reaches and its index, the next entry.
    struct TLowest
    {
        double low;
        std::uint32_t index, next;
    };

    std::uint32_t Begin(std::uint32_t t) const;
    std::uint32_t Count(std::uint32_t t) const;
    std::uint32_t Child(std::uint32_t t, std::uint32_t i) const { return shape.children[Begin(t) + i]; }
    double Width(std::uint32_t t) const { return boxes[t].breadth + beside; }
    double Bottom(std::uint32_t t) const { return out[t] + boxes[t].depth + outward; }
    std::uint32_t NextLeftContour(std::uint32_t t) const;
    std::uint32_t NextRightContour(std::uint32_t t) const;

    void TakeOrder(std::uint32_t root);
    void FirstWalk(std::uint32_t t);
    void SetExtremes(std::uint32_t t);
    void Separate(std::uint32_t t, std::uint32_t i, std::uint32_t lowest);
    void MoveSubtree(std::uint32_t t, std::uint32_t i, std::uint32_t from, double distance);
    void SetLeftThread(std::uint32_t t, std::uint32_t i, std::uint32_t cl, double modsumcl);
    void SetRightThread(std::uint32_t t, std::uint32_t i, std::uint32_t sr, double modsumsr);
    void PositionRoot(std::uint32_t t);
    void AddChildSpacing(std::uint32_t t);
    std::uint32_t UpdateLowest(double low, std::uint32_t i, std::uint32_t lowest);

    const TTreeShape &shape;
    const std::vector<TTidyBox> &boxes;
    const double beside, outward;
    std::uint32_t root = 0, firstBranch = 0, endBranch = 0;
    std::vector<std::uint32_t> order;
    std::vector<TLowest> lowests;
    // Per node, as the paper names them: the preliminary place along the
    // row, the modifier its subtree moves by, the spacing spread over
    // siblings in between, the threads through the outline, the extreme
    // (deepest) nodes and the sums of modifiers down to them.
    std::vector<double> out, prelim, mod, shift, change, msel, mser, above;
    std::vector<std::uint32_t> tl, tr, el, er;
};
