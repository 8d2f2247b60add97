#include "tests/support/ProcessPause.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

bool PauseTheWholeProcess(std::chrono::milliseconds pause)
{
    const pid_t self = getpid();
    timespec wait{static_cast<time_t>(pause.count() / 1000), static_cast<long>(pause.count() % 1000) * 1000000};
    // A child of a process with threads may only make async-signal-safe calls: it waits, wakes
    // this process and ends.
    const pid_t waker = fork();
    if (waker == 0) {
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
            ;
        kill(self, SIGCONT);
        _exit(0);
    }
    if (waker < 0)
        return false;
    kill(self, SIGSTOP);
    int status = 0;
    while (waitpid(waker, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
