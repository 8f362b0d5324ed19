/*
 * Runs LayOutGraph on a worker thread that shares a TState with the job object. The worker stores
 * its answer and then raises a flag, and Result looks at the flag before it touches the answer.
 * The thread goes into one list for the whole program, so destroying a job neither stops its
 * worker nor waits for it.
 */
#include "TLayoutJob.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct TLayoutJob::TState
{
    std::atomic<bool> finished = false;
    std::optional<std::vector<TLayoutPoint>> result;
};

namespace {

// The jobs' threads: those that have ended are joined when the next one
// starts, the rest when the program ends.
class TLayoutThreads
{
public:
    static TLayoutThreads &Instance()
    {
        static TLayoutThreads threads;
        return threads;
    }
    void Keep(std::shared_ptr<const TLayoutJob::TState> state, std::thread thread)
    {
        const std::lock_guard<std::mutex> hold(lock);
        std::erase_if(running, [](TRunning &job) {
            if (!job.state->finished)
                return false;
            // Hardly waits, since raising the flag is the worker's last step. Erasing an unjoined
            // thread would end the program.
            job.thread.join();
            return true;
        });
        running.push_back({std::move(state), std::move(thread)});
    }
    ~TLayoutThreads()
    {
        for (TRunning &job : running)
            job.thread.join();
    }

private:
    struct TRunning
    {
        std::shared_ptr<const TLayoutJob::TState> state;
        std::thread thread;
    };
    std::mutex lock;
    std::vector<TRunning> running;
};

} // namespace

TLayoutJob::TLayoutJob(TLayoutGraph graph, TLayoutStyle style, double gap, std::uint32_t root)
    : state(std::make_shared<TState>())
{
    TLayoutThreads &threads = TLayoutThreads::Instance(); // made first: ended after every job
    // The worker's own copy of the pointer keeps the state alive when the job goes first.
    std::thread worker([state = state, graph = std::move(graph), style, gap, root] {
        state->result = LayOutGraph(graph, style, gap, root);
        // Set after the result: a reader that sees true also sees the whole answer.
        state->finished = true;
    });
    threads.Keep(state, std::move(worker));
}

TLayoutJob::~TLayoutJob() = default;

bool TLayoutJob::Finished() const
{
    return state->finished;
}

std::optional<std::vector<TLayoutPoint>> TLayoutJob::Result() const
{
    return Finished() ? state->result : std::nullopt;
}
