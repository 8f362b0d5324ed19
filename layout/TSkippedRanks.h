#pragma once

#include "TGraphLayout.h"

#include <cstddef>

// How many ranks the graph's connections skip in all when each box sits one
// rank below the lowest box pointing at it (the connections that close a
// cycle turned round). A hierarchical layout threads a long connection
// through a helper point on every rank it skips; this estimates, in linear
// time, how many the engine will make.
std::size_t SkippedRanks(const TLayoutGraph &graph);
