#include "charge.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace moteur {

pid_t lancerCharge(int secondes)
{
    const std::string duree = std::to_string(secondes) + "s";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        // Its warning that it was ended early means nothing here.
        const int nul = ::open("/dev/null", O_WRONLY);
        if (nul >= 0)
            ::dup2(nul, 2);
        ::execlp("stress-ng", "stress-ng", "--cpu", "2", "--timeout", duree.c_str(), "--quiet", "--log-brief",
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    if (pid < 0)
        return 0;
    ::setpgid(pid, pid);
    // Its workers running before the measure starts; gone at once if missing.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int statut = 0;
    if (::waitpid(pid, &statut, WNOHANG) == pid)
        return 0;
    return pid;
}

void arreterCharge(pid_t pid)
{
    ::kill(-pid, SIGTERM);
    int statut = 0;
    ::waitpid(pid, &statut, 0);
}

} // namespace moteur
