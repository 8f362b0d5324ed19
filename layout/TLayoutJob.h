#pragma once

#include "TGraphLayout.h"

#include <memory>
#include <optional>
#include <vector>

// A layout on a thread of its own, so that the window can show its progress
// and "Abbrechen". The engine cannot be stopped halfway: a job given up is
// left to end on its own and its answer dropped; the program waits for such
// a job before it ends.
class TLayoutJob
{
public:
    TLayoutJob(TLayoutGraph graph, TLayoutStyle style, double gap, std::uint32_t root);
    ~TLayoutJob();

    TLayoutJob(const TLayoutJob &) = delete;
    TLayoutJob &operator=(const TLayoutJob &) = delete;

    bool Finished() const;
    // What LayOutGraph answered; only once finished.
    std::optional<std::vector<TLayoutPoint>> Result() const;

    struct TState;

private:
    std::shared_ptr<TState> state;
};
