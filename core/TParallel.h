#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

using TRangeWork = std::function<void(std::size_t begin, std::size_t end)>;

// Beyond four threads, the work on a million records waits for memory.
constexpr std::size_t kMostThreads = 4;

// Runs `work(begin, end)` over ranges that together make [0, count), on as
// many threads as the machine has cores for (at most kMostThreads, each
// range at least `leastPerThread` long), the calling thread taking the
// first range; returns when all are done. `work` must write only what
// belongs to its range and keep to itself what it sets up (each thread
// has fonts of its own).
void ForRangesInParallel(std::size_t count, std::size_t leastPerThread, const TRangeWork &work);

// `visit(k, out)` for every k in [0, count), ranges side by side as above,
// each range collecting into an `Out` of its own; the outs come back in
// the order of their ranges.
template <class Out, class Visit>
std::vector<Out> CollectInRanges(std::size_t count, std::size_t leastPerThread, const Visit &visit)
{
    std::mutex joining;
    std::map<std::size_t, Out> byBegin;
    ForRangesInParallel(count, leastPerThread, [&](std::size_t begin, std::size_t end) {
        Out out;
        for (std::size_t k = begin; k < end; ++k)
            visit(k, out);
        const std::lock_guard lock(joining);
        byBegin.emplace(begin, std::move(out));
    });
    std::vector<Out> outs;
    outs.reserve(byBegin.size());
    for (auto &[begin, out] : byBegin)
        outs.push_back(std::move(out));
    return outs;
}
