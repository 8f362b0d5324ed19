/*
 * Splits an index range into consecutive pieces and runs them on short-lived threads plus the
 * calling one.
 */
#include "TParallel.h"

#include <algorithm>
#include <thread>

namespace {

// The ranges to work on side by side, the caller's first.
std::vector<std::pair<std::size_t, std::size_t>> Ranges(std::size_t count, std::size_t leastPerThread)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t most = std::min(cores, kMostThreads);
    const std::size_t n = std::clamp<std::size_t>(count / std::max<std::size_t>(leastPerThread, 1), 1, most);
    // Rounded up so that n steps cover everything. Five items in four ranges give step 2: [0,2),
    // [2,4), [4,5) and an empty [5,5).
    const std::size_t step = (count + n - 1) / n;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t r = 0; r < n; ++r) {
        const std::size_t begin = std::min(count, r * step);
        ranges.emplace_back(begin, std::min(count, begin + step));
    }
    return ranges;
}

} // namespace

void ForRangesInParallel(std::size_t count, std::size_t leastPerThread, const TRangeWork &work)
{
    const auto ranges = Ranges(count, leastPerThread);
    std::vector<std::thread> threads;
    // Capturing `work` by reference holds because the threads are joined before returning. A count
    // of 0 still calls it once, with [0,0).
    for (std::size_t r = 1; r < ranges.size(); ++r)
        threads.emplace_back([&work, range = ranges[r]] { work(range.first, range.second); });
    work(ranges[0].first, ranges[0].second);
    for (std::thread &thread : threads)
        thread.join();
}
