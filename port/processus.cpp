/*
 * On POSIX systems, makes descriptors 0 to 2 valid and SIGPIPE harmless. It also turns SIGTERM,
 * SIGINT and SIGHUP into one-byte messages on a non-blocking pipe: the handler only writes the
 * signal number, and the event loop reads it through lireSignalDeFin(). installerSignauxDeFin()
 * must run before any read; retirerSignauxDeFin() restores the defaults before closing the pipe.
 * Under Windows the same four functions do nothing or report that no pipe exists.
 */
#include "port/processus.h"

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace moteur {

#ifndef _WIN32

namespace {

constexpr int SIGNAUX_DE_FIN[] = {SIGTERM, SIGINT, SIGHUP};

// Set before the handlers are, read by them: only async-signal-safe calls.
volatile sig_atomic_t ecritureSignal = -1;
int lectureSignal = -1;

extern "C" void recevoirSignalDeFin(int numero)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int sauve = errno;
    const unsigned char octet = static_cast<unsigned char>(numero);
    if (ecritureSignal >= 0)
        (void)!::write(ecritureSignal, &octet, 1);
    errno = sauve;
}

} // namespace

void preparerProcessus()
{
    for (int d = 0; d <= 2; ++d) {
        // F_GETFD failing with EBADF means the descriptor is closed.
        if (::fcntl(d, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor: this one.
            const int n = ::open("/dev/null", O_RDWR);
            // Lower descriptors are already valid when d is reached, so n normally equals d; any
            // other descriptor is closed again.
            if (n >= 0 && n != d)
                ::close(n);
        }
    }
    struct sigaction ignorer = {};
    ignorer.sa_handler = SIG_IGN;
    sigemptyset(&ignorer.sa_mask);
    ::sigaction(SIGPIPE, &ignorer, nullptr);
}

int installerSignauxDeFin()
{
    // Calling twice returns the same pipe without reinstalling anything.
    if (lectureSignal >= 0)
        return lectureSignal;
    int bouts[2];
    if (::pipe(bouts) != 0)
        return -1;
    for (int b : bouts) {
        ::fcntl(b, F_SETFD, FD_CLOEXEC);
        ::fcntl(b, F_SETFL, ::fcntl(b, F_GETFL) | O_NONBLOCK);
    }
    lectureSignal = bouts[0];
    ecritureSignal = bouts[1];
    struct sigaction action = {};
    action.sa_handler = recevoirSignalDeFin;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : SIGNAUX_DE_FIN)
        ::sigaction(s, &action, nullptr);
    return lectureSignal;
}

int lireSignalDeFin(int descripteur)
{
    unsigned char octet = 0;
    for (;;) {
        const ssize_t n = ::read(descripteur, &octet, 1);
        if (n == 1)
            return octet;
        if (n < 0 && errno == EINTR)
            continue;
        // Returns 0 both at end of file and on EAGAIN, when nothing is waiting on the non-blocking
        // pipe.
        return 0;
    }
}

void retirerSignauxDeFin()
{
    struct sigaction defaut = {};
    defaut.sa_handler = SIG_DFL;
    sigemptyset(&defaut.sa_mask);
    for (int s : SIGNAUX_DE_FIN)
        ::sigaction(s, &defaut, nullptr);
    if (lectureSignal >= 0) {
        // The handlers are already back to the defaults; clearing ecritureSignal before closing
        // keeps any handler from writing to a closed descriptor.
        const int ecriture = ecritureSignal;
        ecritureSignal = -1;
        ::close(ecriture);
        ::close(lectureSignal);
        lectureSignal = -1;
    }
}

#else

// Windows sends no such signals to a window program; its console handler
// is not wanted here.
void preparerProcessus()
{
}
int installerSignauxDeFin()
{
    return -1;
}
int lireSignalDeFin(int)
{
    return 0;
}
void retirerSignauxDeFin()
{
}

#endif

} // namespace moteur
