/*
 * Tests laid-out boxes for overlap, stretches a drawing until they are apart, and turns centres
 * into top-left corners. SpreadApart relies on AnyOverlap to tell it when to stop. Both centres
 * and corners are matched to the graph's nodes by index, so the graph needs a node for each point.
 */
#include "TLayoutSpread.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Two boxes overlap only when they are too close along x and along y at once. The comparisons are
// strict: boxes exactly the margin apart pass.
bool Overlap(const TLayoutGraph &graph, const std::vector<TLayoutPoint> &c, double margin, std::size_t a,
             std::size_t b)
{
    const auto &na = graph.nodes[a], &nb = graph.nodes[b];
    return std::abs(c[a].x - c[b].x) < (na.width + nb.width) / 2 + margin
        && std::abs(c[a].y - c[b].y) < (na.height + nb.height) / 2 + margin;
}

} // namespace

// A sweep along x: only nodes whose spans along x meet are compared.
bool AnyOverlap(const TLayoutGraph &graph, const std::vector<TLayoutPoint> &centres, double margin)
{
    const std::size_t n = centres.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Half the margin on each side makes two spans meet just when the boxes are closer than the
    // whole margin along x.
    const auto left = [&](std::size_t i) { return centres[i].x - graph.nodes[i].width / 2 - margin / 2; };
    const auto right = [&](std::size_t i) { return centres[i].x + graph.nodes[i].width / 2 + margin / 2; };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return left(a) < left(b); });
    // Sorted by left edge, the first node starting at or beyond this one's right edge ends the
    // inner loop: the later ones start no further left.
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t m = k + 1; m < n && left(order[m]) < right(order[k]); ++m)
            if (Overlap(graph, centres, margin, order[k], order[m]))
                return true;
    return false;
}

std::vector<TLayoutPoint> SpreadApart(const TLayoutGraph &graph, std::vector<TLayoutPoint> centres, double margin)
{
    if (centres.size() < 2)
        return centres;
    // Nodes on one spot would stay together however far the drawing is
    // stretched: each such node moves a little to the right of the last.
    std::vector<std::size_t> order(centres.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return centres[a].x != centres[b].x ? centres[a].x < centres[b].x : centres[a].y < centres[b].y;
    });
    for (std::size_t k = 1; k < order.size(); ++k) {
        TLayoutPoint &here = centres[order[k]];
        const TLayoutPoint &before = centres[order[k - 1]];
        if (here.x == before.x && here.y == before.y)
            here.x += 0.01;
    }
    double sumX = 0, sumY = 0;
    for (const TLayoutPoint &p : centres) {
        sumX += p.x;
        sumY += p.y;
    }
    const double midX = sumX / double(centres.size()), midY = sumY / double(centres.size());
    // Distances grow by a tenth a round while box sizes stay. Two boxes 10 wide, level and 10
    // apart, with margin 2 need 12: they go to 11, then 12.1, and the loop ends. The limit of 200
    // rounds ends it even if an overlap remains.
    for (int round = 0; round < 200 && AnyOverlap(graph, centres, margin); ++round)
        for (TLayoutPoint &p : centres) {
            p.x = midX + (p.x - midX) * 1.1;
            p.y = midY + (p.y - midY) * 1.1;
        }
    return centres;
}

std::vector<TLayoutPoint> CornersFromCentres(const TLayoutGraph &graph, const std::vector<TLayoutPoint> &centres)
{
    std::vector<TLayoutPoint> corners(centres.size());
    // Infinity gives way to the first corner, whatever its sign.
    double left = std::numeric_limits<double>::infinity(), top = left;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        corners[i] = {centres[i].x - graph.nodes[i].width / 2, centres[i].y - graph.nodes[i].height / 2};
        left = std::min(left, corners[i].x);
        top = std::min(top, corners[i].y);
    }
    // Corners at x 5 and 25 become 0 and 20.
    for (TLayoutPoint &p : corners) {
        p.x -= left;
        p.y -= top;
    }
    return corners;
}
