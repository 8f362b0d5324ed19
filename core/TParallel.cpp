#include "TParallel.h"

#include <algorithm>
#include <thread>
#include <vector>

void ForRangesInParallel(std::size_t count, std::size_t leastPerThread, std::size_t maxThreads,
                         const std::function<void(std::size_t begin, std::size_t end)> &work)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t most = std::min(cores, std::max<std::size_t>(maxThreads, 1));
    const std::size_t ranges = std::clamp<std::size_t>(count / std::max<std::size_t>(leastPerThread, 1), 1, most);
    const std::size_t step = (count + ranges - 1) / ranges;
    std::vector<std::thread> threads;
    for (std::size_t r = 1; r < ranges; ++r) {
        const std::size_t begin = std::min(count, r * step);
        const std::size_t end = std::min(count, begin + step);
        threads.emplace_back([&work, begin, end] { work(begin, end); });
    }
    work(0, std::min(count, step));
    for (std::thread &thread : threads)
        thread.join();
}
