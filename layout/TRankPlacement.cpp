#include "TRankPlacement.h"

#include "TAdjacency.h"

#include <algorithm>
#include <cstdint>

namespace {

// Rounds of one sweep down and one up; the last one up, so that each box
// ends over the middle of the boxes below it.
constexpr int kRounds = 4;

using TRank = std::vector<std::uint32_t>; // the nodes of a rank, in order

std::vector<TRank> RanksOf(const std::vector<TRankedNode> &ranked)
{
    if (ranked.empty())
        return {};
    const auto [low, high] = std::minmax_element(ranked.begin(), ranked.end(),
                                                 [](const TRankedNode &a, const TRankedNode &b) { return a.rank < b.rank; });
    std::vector<TRank> ranks(std::size_t(high->rank - low->rank) + 1);
    for (std::uint32_t i = 0; i < ranked.size(); ++i)
        ranks[std::size_t(ranked[i].rank - low->rank)].push_back(i);
    for (TRank &rank : ranks)
        std::stable_sort(rank.begin(), rank.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return ranked[a].order < ranked[b].order; });
    return ranks;
}

// Least distances from a rank's first node's centre to each node's.
std::vector<double> Offsets(const TLayoutGraph &graph, const TRank &rank, double beside)
{
    std::vector<double> offset(rank.size(), 0);
    for (std::size_t i = 1; i < rank.size(); ++i)
        offset[i] = offset[i - 1] + (graph.nodes[rank[i - 1]].width + graph.nodes[rank[i]].width) / 2 + beside;
    return offset;
}

// The places nearest the targets (least squares) that keep the rank's
// order and distances: with each node's offset taken off, the places must
// rise along the rank, and the best rising sequence pools neighbours that
// would cross into blocks at their mean.
void FitInOrder(const TRank &rank, const std::vector<double> &offset, const std::vector<double> &target,
                std::vector<double> &x)
{
    struct TBlock
    {
        std::size_t first, count;
        double sum;
        double Mean() const { return sum / double(count); }
    };
    std::vector<TBlock> blocks;
    for (std::size_t i = 0; i < rank.size(); ++i) {
        blocks.push_back({i, 1, target[i] - offset[i]});
        while (blocks.size() > 1 && blocks[blocks.size() - 2].Mean() >= blocks.back().Mean()) {
            const TBlock last = blocks.back();
            blocks.pop_back();
            blocks.back().count += last.count;
            blocks.back().sum += last.sum;
        }
    }
    for (const TBlock &block : blocks)
        for (std::size_t i = block.first; i < block.first + block.count; ++i)
            x[rank[i]] = block.Mean() + offset[i];
}

} // namespace

std::vector<TLayoutPoint> PlaceOnRanks(const TLayoutGraph &graph, const std::vector<TRankedNode> &ranked,
                                       double beside, double between)
{
    const std::vector<TRank> ranks = RanksOf(ranked);
    std::vector<std::vector<double>> offsets;
    for (const TRank &rank : ranks)
        offsets.push_back(Offsets(graph, rank, beside));

    std::vector<double> x(ranked.size(), 0);
    for (std::size_t r = 0; r < ranks.size(); ++r)
        for (std::size_t i = 0; i < ranks[r].size(); ++i)
            x[ranks[r][i]] = offsets[r][i] - offsets[r].back() / 2;

    const TAdjacency neighbours = AdjacencyOf(graph, true);
    std::vector<double> target;
    // Each node of rank r towards the middle of its neighbours above
    // (`fromAbove`) or below it.
    const auto place = [&](std::size_t r, bool fromAbove) {
        const TRank &rank = ranks[r];
        target.assign(rank.size(), 0);
        for (std::size_t i = 0; i < rank.size(); ++i) {
            double sum = 0;
            int count = 0;
            for (std::uint32_t k = neighbours.first[rank[i]]; k < neighbours.first[rank[i] + 1]; ++k) {
                const std::uint32_t other = neighbours.to[k];
                const int otherRank = ranked[other].rank, ownRank = ranked[rank[i]].rank;
                if (fromAbove ? otherRank < ownRank : otherRank > ownRank) {
                    sum += x[other];
                    ++count;
                }
            }
            target[i] = count ? sum / count : x[rank[i]];
        }
        FitInOrder(rank, offsets[r], target, x);
    };
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t r = 1; r < ranks.size(); ++r)
            place(r, true);
        for (std::size_t r = ranks.size(); r-- > 1;)
            place(r - 1, false);
    }

    std::vector<TLayoutPoint> centres(ranked.size());
    double y = 0, lastHeight = 0;
    for (std::size_t r = 0; r < ranks.size(); ++r) {
        double height = 0;
        for (const std::uint32_t node : ranks[r])
            height = std::max(height, graph.nodes[node].height);
        if (r > 0)
            y += lastHeight / 2 + between + height / 2;
        else
            y = height / 2;
        for (const std::uint32_t node : ranks[r])
            centres[node] = {x[node], y};
        lastHeight = height;
    }
    return centres;
}
