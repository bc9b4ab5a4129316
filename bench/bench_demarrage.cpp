// Cold start-up: alternates starts of the real program and of a minimal Qt
// program (one window of the main window's client size), each run from exec
// to the first paint of its first window, flushed. The program under
// measurement is not changed: the probe library (sonde_premiere_image),
// preloaded, prints the time of that paint and ends it.
//
// Usage: bench_demarrage [starts-per-program] [program-argument...]
// Needs an X display (see bench/demarrage-xvfb).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long maintenantNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Milliseconds from just before fork() to the first paint, or -1.
double demarrer(const std::vector<std::string> &commande)
{
    int tube[2];
    if (pipe(tube) != 0)
        return -1;
    std::vector<char *> argv;
    for (const std::string &a : commande)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    const long long debut = maintenantNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(tube[1], STDOUT_FILENO);
        close(tube[0]);
        close(tube[1]);
        setenv("LD_PRELOAD", SONDE, 1);
        alarm(30); // a program that never paints does not hang the run
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(tube[1]);
    if (pid < 0) {
        close(tube[0]);
        return -1;
    }
    std::string sortie;
    char tampon[256];
    for (;;) {
        const ssize_t n = read(tube[0], tampon, sizeof tampon);
        if (n > 0)
            sortie.append(tampon, std::size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(tube[0]);
    int statut = 0;
    waitpid(pid, &statut, 0);
    const std::size_t ou = sortie.find("premiere-image ");
    if (ou == std::string::npos)
        return -1;
    const long long image = std::atoll(sortie.c_str() + ou + std::strlen("premiere-image "));
    return double(image - debut) / 1e6;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    int departs = 11;
    if (argc > 1) {
        char *fin = nullptr;
        const long n = std::strtol(argv[1], &fin, 10);
        if (fin == argv[1] || *fin != '\0' || n < 1 || n > 1000) {
            std::fprintf(stderr, "Nombre de démarrages invalide : « %s » (attendu : un entier de 1 à 1000).\n", argv[1]);
            return 2;
        }
        departs = int(n);
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "Pas d'écran X (DISPLAY est vide) : lancez bench/demarrage-xvfb.\n");
        return 2;
    }
    std::vector<std::string> programme = {PROGRAMME};
    for (int i = 2; i < argc; ++i)
        programme.emplace_back(argv[i]);
    const std::vector<std::string> minimal = {MINIMAL};

    // One pair first, not counted: it brings the files into the page cache.
    demarrer(programme);
    demarrer(minimal);

    std::vector<double> tp, tm, rapports;
    for (int i = 0; i < departs; ++i) {
        const double p = demarrer(programme);
        const double m = demarrer(minimal);
        if (p < 0 || m < 0) {
            std::fprintf(stderr, "Démarrage %d : pas de première image (%s).\n", i + 1, p < 0 ? PROGRAMME : MINIMAL);
            return 1;
        }
        std::printf("start %2d: program %6.1f ms, minimal %6.1f ms, ratio %.2f\n", i + 1, p, m, p / m);
        tp.push_back(p);
        tm.push_back(m);
        rapports.push_back(p / m);
    }
    const double mp = mediane(tp), mm = mediane(tm);
    std::printf("exec to first paint, median of %d alternated starts:\n", departs);
    std::printf("  program %.1f ms (min %.1f, max %.1f)\n", mp, *std::min_element(tp.begin(), tp.end()),
                *std::max_element(tp.begin(), tp.end()));
    std::printf("  minimal %.1f ms (min %.1f, max %.1f)\n", mm, *std::min_element(tm.begin(), tm.end()),
                *std::max_element(tm.begin(), tm.end()));
    std::printf("  ratio of medians %.2f, median of paired ratios %.2f\n", mp / mm, mediane(rapports));
    return 0;
}
