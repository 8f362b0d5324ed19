#include "TStoppableWork.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// Windows has no fork: the work runs in a thread. A stopped thread cannot
// be ended from outside, so it runs on with its answer dropped; the program
// waits for such threads when it ends.
struct TStoppableWork::TRunning
{
    struct TShared
    {
        std::atomic<bool> ended = false;
        std::optional<std::string> answer;
    };
    std::shared_ptr<TShared> shared = std::make_shared<TShared>();
};

namespace {

class TWorkThreads
{
public:
    static TWorkThreads &Instance()
    {
        static TWorkThreads threads;
        return threads;
    }
    void Keep(std::thread thread)
    {
        const std::lock_guard<std::mutex> hold(lock);
        threads.push_back(std::move(thread));
    }
    ~TWorkThreads()
    {
        for (std::thread &thread : threads)
            thread.join();
    }

private:
    std::mutex lock;
    std::vector<std::thread> threads;
};

} // namespace

TStoppableWork::TStoppableWork(std::function<std::string()> work)
    : running(std::make_unique<TRunning>())
{
    TWorkThreads &threads = TWorkThreads::Instance(); // made first: ended after every work
    threads.Keep(std::thread([shared = running->shared, work = std::move(work)] {
        try {
            shared->answer = work();
        } catch (...) {
            // A failed work answers nothing.
        }
        shared->ended = true;
    }));
}

TStoppableWork::~TStoppableWork() = default;

bool TStoppableWork::Finished()
{
    return running->shared->ended;
}

std::optional<std::string> TStoppableWork::Result() const
{
    return running->shared->ended ? running->shared->answer : std::nullopt;
}
