/*
 * Splits count items into consecutive ranges, runs work on them in parallel, the first on the
 * calling thread, and returns when all are done.
 */
#include "TParallel.h"

#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

void ForRangesInParallel(std::size_t count, std::size_t leastPerThread, std::size_t maxThreads,
                         const std::function<void(std::size_t begin, std::size_t end)> &work)
{
    const std::size_t cores = std::size_t(std::max(1, QThread::idealThreadCount()));
    const std::size_t ranges =
        std::clamp<std::size_t>(count / std::max<std::size_t>(leastPerThread, 1), 1, std::min(cores, std::max<std::size_t>(maxThreads, 1)));
    // Rounded up to leave no remainder: 10 items, at least 3 each, with 4 threads allowed on 4
    // cores, make 3 ranges of 4, 4 and 2.
    const std::size_t step = (count + ranges - 1) / ranges;
    std::vector<std::unique_ptr<QThread>> threads;
    for (std::size_t r = 1; r < ranges; ++r) {
        const std::size_t begin = r * step;
        const std::size_t end = std::min(count, begin + step);
        threads.emplace_back(QThread::create([&work, begin, end] { work(begin, end); }));
        threads.back()->start();
    }
    work(0, std::min(count, step));
    // The threads hold work by reference, so none may outlive this call.
    for (const auto &thread : threads)
        thread->wait();
}
