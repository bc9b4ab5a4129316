// Cold start-up: alternates starts of the real program and of a minimal Qt
// program (one window of the main window's client size), each run from exec
// to the first paint of its first window, flushed. The program under
// measurement is not changed: the probe library (sonde_premiere_image),
// preloaded, prints the time of that paint and the resident memory then, and
// ends it. Two more minimal programs, one with a line of text and one with a
// line of text and a push button, show what the font system and the least
// window a user acts on cost. With --avant, another build of the program
// (from before a change) is started in turn with them.
//
// Usage: bench_demarrage [--avant PROGRAM] [starts-per-program] [program-argument...]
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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long maintenantNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Mesure
{
    double ms = -1;         // from just before fork() to the first paint; -1: none
    double cpuMs = -1;      // user + system time of the whole process, to its end
    double residentMo = -1; // resident memory at the first paint, MB
    double cpuImageMs = -1; // user + system time to the first paint, all threads
};

Mesure demarrer(const std::vector<std::string> &commande)
{
    int tube[2];
    if (pipe(tube) != 0)
        return {};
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
        return {};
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
    rusage usage{};
    wait4(pid, &statut, 0, &usage);
    const std::size_t ou = sortie.find("premiere-image ");
    if (ou == std::string::npos)
        return {};
    long long image = 0, cpuImageUs = -1;
    long residentKo = -1;
    if (std::sscanf(sortie.c_str() + ou, "premiere-image %lld %ld %lld", &image, &residentKo, &cpuImageUs) < 1)
        return {};
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {double(image - debut) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime),
            residentKo < 0 ? -1 : double(residentKo) / 1024, cpuImageUs < 0 ? -1 : double(cpuImageUs) / 1e3};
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
    int premier = 1; // first argument not read yet
    std::string avant;
    if (argc > 2 && std::strcmp(argv[1], "--avant") == 0) {
        avant = argv[2];
        if (access(avant.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "Programme introuvable ou non exécutable : « %s ».\n", avant.c_str());
            return 2;
        }
        premier = 3;
    }
    if (argc > premier) {
        char *fin = nullptr;
        const long n = std::strtol(argv[premier], &fin, 10);
        if (fin == argv[premier] || *fin != '\0' || n < 1 || n > 1000) {
            std::fprintf(stderr, "Nombre de démarrages invalide : « %s » (attendu : un entier de 1 à 1000).\n",
                         argv[premier]);
            return 2;
        }
        departs = int(n);
        ++premier;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "Pas d'écran X (DISPLAY est vide) : lancez bench/demarrage-xvfb.\n");
        return 2;
    }
    std::vector<std::string> arguments;
    for (int i = premier; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    struct Candidat
    {
        const char *nom;
        std::vector<std::string> commande;
        std::vector<double> ms;
        std::vector<double> cpuMs;
        std::vector<double> residentMo;
        std::vector<double> cpuImageMs;
    };
    std::vector<std::string> programme = {PROGRAMME};
    programme.insert(programme.end(), arguments.begin(), arguments.end());
    std::vector<Candidat> candidats = {{"program", programme, {}, {}, {}, {}},
                                       {"minimal", {MINIMAL}, {}, {}, {}, {}},
                                       {"minimal + text", {MINIMAL, "--texte"}, {}, {}, {}, {}},
                                       {"min. + text+btn", {MINIMAL, "--bouton"}, {}, {}, {}, {}}};
    if (!avant.empty()) {
        std::vector<std::string> commande = {avant};
        commande.insert(commande.end(), arguments.begin(), arguments.end());
        candidats.push_back({"program before", commande, {}, {}, {}, {}});
    }
    const std::size_t MINIMAL_VIDE = 1, MINIMAL_BOUTON = 3;

    // One round first, not counted: it brings the files into the page cache.
    for (const Candidat &c : candidats)
        demarrer(c.commande);

    for (int i = 0; i < departs; ++i) {
        std::printf("start %2d:", i + 1);
        for (Candidat &c : candidats) {
            const Mesure m = demarrer(c.commande);
            if (m.ms < 0) {
                std::fprintf(stderr, "\nDémarrage %d : pas de première image (%s).\n", i + 1, c.commande[0].c_str());
                return 1;
            }
            c.ms.push_back(m.ms);
            c.cpuMs.push_back(m.cpuMs);
            c.residentMo.push_back(m.residentMo);
            c.cpuImageMs.push_back(m.cpuImageMs);
            std::printf("  %s %6.1f ms", c.nom, m.ms);
        }
        std::printf("\n");
    }
    const auto rapportApparie = [](const std::vector<double> &a, const std::vector<double> &b) {
        std::vector<double> rapports;
        for (std::size_t i = 0; i < a.size(); ++i)
            rapports.push_back(a[i] / b[i]);
        return mediane(rapports);
    };
    const std::vector<double> &minimal = candidats[MINIMAL_VIDE].ms;
    const std::vector<double> &bouton = candidats[MINIMAL_BOUTON].ms;
    std::printf("exec to first paint, median of %d alternated starts:\n", departs);
    for (const Candidat &c : candidats) {
        std::printf("  %-15s %6.1f ms (min %5.1f, max %5.1f)  ratio to minimal: of medians %.2f, median of paired %.2f;"
                    "  to text+button: %.2f, %.2f\n",
                    c.nom, mediane(c.ms), *std::min_element(c.ms.begin(), c.ms.end()),
                    *std::max_element(c.ms.begin(), c.ms.end()), mediane(c.ms) / mediane(minimal),
                    rapportApparie(c.ms, minimal), mediane(c.ms) / mediane(bouton), rapportApparie(c.ms, bouton));
    }
    // Less disturbed by other work on the machine than the elapsed time.
    std::printf("CPU time (user + system, all threads), median: to the first paint; of the whole process:\n");
    for (const Candidat &c : candidats)
        std::printf("  %-15s %6.1f ms  ratio to minimal %.2f, to text+button %.2f;  %6.1f ms  ratio to minimal %.2f\n",
                    c.nom, mediane(c.cpuImageMs), mediane(c.cpuImageMs) / mediane(candidats[MINIMAL_VIDE].cpuImageMs),
                    mediane(c.cpuImageMs) / mediane(candidats[MINIMAL_BOUTON].cpuImageMs), mediane(c.cpuMs),
                    mediane(c.cpuMs) / mediane(candidats[MINIMAL_VIDE].cpuMs));
    std::printf("resident memory at the first paint, median:\n");
    for (const Candidat &c : candidats)
        std::printf("  %-15s %6.1f MB  minimal %+.1f MB\n", c.nom, mediane(c.residentMo),
                    mediane(c.residentMo) - mediane(candidats[MINIMAL_VIDE].residentMo));
    return 0;
}
