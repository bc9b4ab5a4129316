/*
 * Implements the Linux back end over the ppdev driver. ouvrir() opens the device and asks for
 * exclusive access. It then claims the port on a detached helper thread, so that a claim blocked
 * by another program can be given up after the configured delay. Reads, writes and the one-time
 * switch of the lines to output are ioctl calls retried on EINTR; each failure is mapped from
 * errno to an ErreurPort with a French reason naming the step and the device. fermer() resets the
 * descriptor, claim and direction flags together, and the file also lists the /dev/parportN
 * character devices in numeric order.
 */
#include "port/ppdev.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moteur {

namespace {

// What the user reads: the kind of failure, the step and the device, then
// the system's own wording in brackets, e.g. "permission refusée à
// l'ouverture de /dev/parport0 (Permission denied)".
std::string raison(ErreurPort erreur, const char *etape, const std::string &chemin, const std::string &detail)
{
    // With an empty detail, as pret() passes, the brackets are left out: only the kind, the step
    // and the path remain.
    std::string texte = texteErreur(erreur) + " " + etape + " " + chemin;
    if (!detail.empty())
        texte += " (" + detail + ")";
    return texte;
}

// strerror_r comes in two flavours depending on the C library.
[[maybe_unused]] const char *texteStrerror(int resultat, const char *tampon)
{
    // The XSI flavour returns 0 on success and fills the buffer; on failure the buffer may hold
    // nothing useful, so a fixed wording is used.
    return resultat == 0 ? tampon : "erreur inconnue";
}
[[maybe_unused]] const char *texteStrerror(const char *resultat, const char *)
{
    // The GNU flavour returns the text itself, which may or may not point into the buffer.
    return resultat;
}

std::string texteSysteme(int numero)
{
    char tampon[256] = {};
    // Overload resolution picks whichever of the two helpers matches the strerror_r the C library
    // declares; the buffer starts zeroed.
    return texteStrerror(strerror_r(numero, tampon, sizeof tampon), tampon);
}

// The one translation of errno into the kinds the windows understand.
ErreurPort erreurPourErrno(int numero)
{
    // Every errno not listed, EIO included, ends as ErreurEntreeSortie.
    switch (numero) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return ErreurPort::PeripheriqueIntrouvable;
    case EACCES:
    case EPERM:
        return ErreurPort::PermissionRefusee;
    case EBUSY:
        return ErreurPort::PortOccupe;
    case ETIMEDOUT:
        return ErreurPort::DelaiDepasse;
    default:
        return ErreurPort::ErreurEntreeSortie;
    }
}

// Repeats the call only while it fails with EINTR; any other result is returned with errno still
// as the call left it, for the caller to read at once.
template <typename Appel>
int sansInterruption(Appel appel)
{
    int resultat;
    do {
        resultat = appel();
    } while (resultat == -1 && errno == EINTR);
    return resultat;
}

// The claim blocks while another program holds the port. It runs on its own
// thread; whoever of the waiter and the thread comes second under the lock
// decides who owns the descriptor: the waiter if the claim came in time,
// else the thread, which then releases and closes it without writing.
struct Revendication
{
    // Shared through a shared_ptr by ouvrir() and the claim thread, so it lives until the later of
    // the two is done; every field is read and written under this mutex.
    std::mutex verrou;
    std::condition_variable finie;
    // Set by the thread once the claim has returned; the waiter's predicate.
    bool terminee = false;
    // Set by the waiter when the delay ran out; the thread then owns and closes the descriptor.
    bool abandonnee = false;
    // The claim's return value and errno, valid only once terminee is true.
    int resultat = -1;
    int numero = 0;
};

// Step phrases inserted by raison() between the error kind and the device path.
const char *const A_L_OUVERTURE = "à l'ouverture de";
const char *const A_L_EXCLUSIVITE = "à la demande d'accès exclusif à";
const char *const A_LA_PRISE = "à la prise de";
const char *const AU_SENS = "au réglage en sortie des lignes de";
const char *const A_L_ECRITURE = "à l'écriture sur";
const char *const A_LA_LECTURE = "à la lecture de";

} // namespace

AppelsPpdev appelsSysteme()
{
    AppelsPpdev appels;
    appels.ouvrir = [](const char *chemin, int drapeaux) { return ::open(chemin, drapeaux); };
    appels.ioctl = [](int fd, unsigned long requete, void *argument) { return ::ioctl(fd, requete, argument); };
    appels.fermer = [](int fd) { return ::close(fd); };
    return appels;
}

DorsalPpdev::DorsalPpdev(std::string chemin, AppelsPpdev appels, std::chrono::milliseconds delai)
    : chemin_(std::move(chemin)), appels_(std::move(appels)), delaiRevendication_(delai)
{
}

DorsalPpdev::~DorsalPpdev()
{
    fermer();
}

int DorsalPpdev::appelIoctl(unsigned long requete, void *argument)
{
    // Uses fd_ as it is at the time of the call, so it must not be called after the descriptor has
    // been handed to the claim thread.
    return sansInterruption([&] { return appels_.ioctl(fd_, requete, argument); });
}

void DorsalPpdev::erreurSysteme(int numero, const char *etape)
{
    const ErreurPort erreur = erreurPourErrno(numero);
    // Callers pass errno saved before any other call that could change it.
    definirErreur(erreur, raison(erreur, etape, chemin_, texteSysteme(numero)));
}

bool DorsalPpdev::ouvrir()
{
    // A second ouvrir() on a port already claimed does nothing and keeps the current state.
    if (revendique_)
        return true;

    // O_CLOEXEC keeps the descriptor out of any program this process starts.
    const int fd = sansInterruption([&] { return appels_.ouvrir(chemin_.c_str(), O_RDWR | O_CLOEXEC); });
    if (fd == -1) {
        erreurSysteme(errno, A_L_OUVERTURE);
        return false;
    }
    fd_ = fd;
    if (appelIoctl(PPEXCL, nullptr) == -1) {
        // Saved before fermer(), whose close may overwrite errno.
        const int numero = errno;
        fermer();
        erreurSysteme(numero, A_L_EXCLUSIVITE);
        return false;
    }

    auto etat = std::make_shared<Revendication>();
    try {
        // The thread captures a copy of the calls and the descriptor, never this, so it may
        // outlive the back end once abandoned.
        std::thread([etat, appels = appels_, fd] {
            const int resultat = sansInterruption([&] { return appels.ioctl(fd, PPCLAIM, nullptr); });
            const int numero = resultat == -1 ? errno : 0;
            std::unique_lock<std::mutex> garde(etat->verrou);
            if (etat->abandonnee) {
                garde.unlock();
                // Releases only a claim that succeeded; a failed late claim is just closed.
                if (resultat == 0)
                    appels.ioctl(fd, PPRELEASE, nullptr);
                appels.fermer(fd);
                return;
            }
            etat->resultat = resultat;
            etat->numero = numero;
            etat->terminee = true;
            etat->finie.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        // revendique_ is still false here, so fermer() closes the descriptor without a release.
        fermer();
        definirErreur(ErreurPort::ErreurInconnue,
                      raison(ErreurPort::ErreurInconnue, A_LA_PRISE, chemin_, "impossible de lancer l'attente"));
        return false;
    }

    std::unique_lock<std::mutex> garde(etat->verrou);
    // The predicate makes wait_for return false only if the delay, two seconds by default, runs
    // out with terminee still false.
    if (!etat->finie.wait_for(garde, delaiRevendication_, [&] { return etat->terminee; })) {
        // The descriptor now belongs to the waiting thread.
        etat->abandonnee = true;
        // Without this, fermer() or the destructor would close a descriptor the thread is still
        // using.
        fd_ = -1;
        definirErreur(ErreurPort::DelaiDepasse,
                      raison(ErreurPort::DelaiDepasse, A_LA_PRISE, chemin_,
                             "toujours occupé après " + std::to_string(delaiRevendication_.count()) + " ms"));
        return false;
    }
    // The thread has finished and left the state alone, so the descriptor is still ours to close.
    if (etat->resultat == -1) {
        const int numero = etat->numero;
        garde.unlock();
        fermer();
        erreurSysteme(numero, A_LA_PRISE);
        return false;
    }
    revendique_ = true;
    // The direction is left as the previous user set it until the first write.
    enSortie_ = false;
    effacerErreur();
    return true;
}

// Guard for reads and writes: a back end not claimed, after a failed ouvrir() or a fermer(),
// reports PeripheriqueNonOuvert.
bool DorsalPpdev::pret(const char *etape)
{
    if (revendique_)
        return true;
    definirErreur(ErreurPort::PeripheriqueNonOuvert, raison(ErreurPort::PeripheriqueNonOuvert, etape, chemin_, ""));
    return false;
}

bool DorsalPpdev::lireDonnees(std::uint8_t &octet)
{
    if (!pret(A_LA_LECTURE))
        return false;
    unsigned char lu = 0;
    if (appelIoctl(PPRDATA, &lu) == -1) {
        erreurSysteme(errno, A_LA_LECTURE);
        return false;
    }
    octet = lu;
    effacerErreur();
    return true;
}

bool DorsalPpdev::ecrireDonnees(std::uint8_t octet)
{
    if (!pret(A_L_ECRITURE))
        return false;
    // A previous user may have left the lines as inputs; opening must not
    // change them, so this waits for the first write.
    if (!enSortie_) {
        // Zero asks PPDATADIR for the forward direction, that is the data lines as outputs.
        int sens = 0;
        if (appelIoctl(PPDATADIR, &sens) == -1) {
            erreurSysteme(errno, AU_SENS);
            return false;
        }
        // Set only after success, so a failed switch is tried again by the next write.
        enSortie_ = true;
    }
    unsigned char valeur = octet;
    if (appelIoctl(PPWDATA, &valeur) == -1) {
        erreurSysteme(errno, A_L_ECRITURE);
        return false;
    }
    effacerErreur();
    return true;
}

void DorsalPpdev::fermer()
{
    if (fd_ < 0)
        return;
    // The release result is ignored; the descriptor is closed either way.
    if (revendique_)
        appelIoctl(PPRELEASE, nullptr);
    // close(2) is not retried on EINTR: on Linux the descriptor is gone.
    appels_.fermer(fd_);
    // All three flags return to their initial values, so a later ouvrir() starts from scratch.
    fd_ = -1;
    revendique_ = false;
    enSortie_ = false;
}

std::vector<std::string> peripheriquesParmi(const std::vector<std::string> &entrees)
{
    const std::string prefixe = "parport";
    std::vector<std::string> numeros;
    for (const std::string &entree : entrees) {
        // Keeps names of the form "parport" followed by one or more digits only: "parport" alone
        // or "parport1a" are dropped.
        if (entree.size() > prefixe.size() && entree.compare(0, prefixe.size(), prefixe) == 0
            && entree.find_first_not_of("0123456789", prefixe.size()) == std::string::npos)
            numeros.push_back(entree.substr(prefixe.size()));
    }
    // Compared as numbers of any length: fewer significant digits first.
    const auto significatif = [](const std::string &n) {
        const std::size_t debut = n.find_first_not_of('0');
        // "000" gives an empty string, which sorts before every nonzero number.
        return debut == std::string::npos ? std::string() : n.substr(debut);
    };
    // Example: "2" and "10" have 1 and 2 significant digits, so parport2 comes first; "02" and "2"
    // tie on "2" and are ordered by the raw text, "02" first.
    std::sort(numeros.begin(), numeros.end(), [&](const std::string &a, const std::string &b) {
        const std::string sa = significatif(a), sb = significatif(b);
        if (sa.size() != sb.size())
            return sa.size() < sb.size();
        if (sa != sb)
            return sa < sb;
        return a < b;
    });
    // Only identical names are removed; "02" and "2" stay as two paths.
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    std::vector<std::string> chemins;
    for (const std::string &n : numeros)
        chemins.push_back("/dev/" + prefixe + n);
    return chemins;
}

std::vector<std::string> peripheriquesParalleles()
{
    std::vector<std::string> entrees;
    // An unreadable /dev yields an empty list rather than an error.
    if (DIR *dossier = ::opendir("/dev")) {
        while (const dirent *entree = ::readdir(dossier))
            entrees.emplace_back(entree->d_name);
        ::closedir(dossier);
    }
    std::vector<std::string> presents;
    for (const std::string &chemin : peripheriquesParmi(entrees)) {
        struct stat infos
        {};
        // stat follows links; only character devices are kept, in the order given by
        // peripheriquesParmi.
        if (::stat(chemin.c_str(), &infos) == 0 && S_ISCHR(infos.st_mode))
            presents.push_back(chemin);
    }
    return presents;
}

} // namespace moteur
