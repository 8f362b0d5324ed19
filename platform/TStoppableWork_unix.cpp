#include "TStoppableWork.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

// The child has a copy of the program as it was at the fork, runs the work
// and writes its answer into a pipe. Only the forking thread exists in it,
// and the work touches nothing of the window's.
struct TStoppableWork::TRunning
{
    pid_t child = -1;
    int pipe = -1;
    bool ended = false;
    bool succeeded = false;
    std::string received;

    void Close()
    {
        if (pipe >= 0)
            ::close(pipe);
        pipe = -1;
    }
};

namespace {

// Writes all of `bytes`, retrying after signals; false on a broken pipe.
bool WriteAll(int fd, const std::string &bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

// The child ends with the program: killed with it (a layout of 10,000 boxes
// had computed on for half a minute after a kill -9 of the window), and
// holding none of its output, so that whoever reads the program's standard
// error sees its end when the program ends.
void BelongToParent(pid_t parent)
{
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // The parent may have died before the signal was asked for.
    if (::getppid() != parent)
        ::_exit(1);
    const int nowhere = ::open("/dev/null", O_RDWR);
    if (nowhere >= 0) {
        for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(nowhere, standard);
        if (nowhere > STDERR_FILENO)
            ::close(nowhere);
    }
}

} // namespace

TStoppableWork::TStoppableWork(std::function<std::string()> work)
    : running(std::make_unique<TRunning>())
{
    int ends[2];
    if (::pipe(ends) != 0) {
        running->ended = true;
        return;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Whatever happens, the child never returns into the parent's code
        // and runs none of its exit handlers.
        ::close(ends[0]);
        BelongToParent(parent);
        bool sent = false;
        try {
            sent = WriteAll(ends[1], work());
        } catch (...) {
        }
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        running->ended = true;
        return;
    }
    running->child = child;
    running->pipe = ends[0];
    ::fcntl(running->pipe, F_SETFL, ::fcntl(running->pipe, F_GETFL) | O_NONBLOCK);
}

TStoppableWork::~TStoppableWork()
{
    if (running->child > 0 && !running->ended) {
        ::kill(running->child, SIGKILL);
        ::waitpid(running->child, nullptr, 0);
    }
    running->Close();
}

bool TStoppableWork::Finished()
{
    char buffer[65536];
    while (!running->ended) {
        const ssize_t n = ::read(running->pipe, buffer, sizeof buffer);
        if (n > 0) {
            running->received.append(buffer, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        // The end of the pipe: the child is done.
        int status = 0;
        ::waitpid(running->child, &status, 0);
        running->ended = true;
        running->succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        running->Close();
    }
    return true;
}

std::optional<std::string> TStoppableWork::Result() const
{
    if (!running->ended || !running->succeeded)
        return std::nullopt;
    return running->received;
}
