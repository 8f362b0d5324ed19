#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Work that runs beside the window and can be stopped at once, even in the
// middle of a library call that offers no way to stop it (a graph layout):
// on Linux it runs in a child process that is killed when stopped, and
// with the program (which must make it on the thread that lives as long
// as the program: the window's); on Windows, in a thread whose answer is
// dropped and which ends on its own, or with the program.
// The work's answer is bytes; the work must not touch the window or Qt.
class TStoppableWork
{
public:
    explicit TStoppableWork(std::function<std::string()> work);
    // Stops the work where it has not finished.
    ~TStoppableWork();

    TStoppableWork(const TStoppableWork &) = delete;
    TStoppableWork &operator=(const TStoppableWork &) = delete;

    // Takes in what the work has sent so far; true once it has ended.
    bool Finished();
    // The work's answer once finished; none where it failed or was stopped.
    std::optional<std::string> Result() const;

private:
    struct TRunning;
    std::unique_ptr<TRunning> running;
};
