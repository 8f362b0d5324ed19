#pragma once

#include <cstddef>
#include <functional>

// Runs `work(begin, end)` over ranges that together make [0, count), on as
// many threads as the machine has cores for (at most `maxThreads`, each
// range at least `leastPerThread` long), the calling thread taking the
// first range; returns when all are done. `work` must write only what
// belongs to its range, and measure text with a canvas of its own: each
// thread keeps its own fonts.
void ForRangesInParallel(std::size_t count, std::size_t leastPerThread, std::size_t maxThreads,
                         const std::function<void(std::size_t begin, std::size_t end)> &work);
