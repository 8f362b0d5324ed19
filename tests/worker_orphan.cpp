// A program that starts a stoppable work which never ends and then waits:
// tst_stoppablework kills it as a user's kill -9 would and looks whether
// the work ended with it. The work writes its process id into the file
// named by the first argument.
#include "TStoppableWork.h"

#include <fstream>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const std::string path = argv[1];
    TStoppableWork work([path] {
        std::ofstream(path) << ::getpid() << '\n';
        for (;;)
            ::pause();
        return std::string();
    });
    for (;;)
        ::pause();
}
