/*
 * Writes the port journal as text on a descriptor, from a thread the constructor starts. Every
 * PERIODE, or as soon as the destructor asks it to stop, the thread drains the journal reader in
 * batches of 4096. Each write becomes milliseconds since the start plus the byte in hexadecimal,
 * preceded by comment lines for lost writes and late steps. A failed or stuck output ends the
 * trace with one line on the error output while the program goes on; after a stop, the loop drains
 * what is left before it returns.
 */
#include "port/trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace moteur {

namespace {

using Horloge = std::chrono::steady_clock;

// What a failed output is in French, for the one line on standard error.
std::string raisonEchec(int erreur)
{
    switch (erreur) {
    case EPIPE:
        // Errno 0 is passed when the output stopped accepting data, not when a write failed.
        return "sa sortie a été fermée";
    case ENOSPC:
        return "plus de place sur le disque";
    case 0:
        return "sa sortie ne répond plus";
    default:
        break;
    }
    return "erreur d'écriture n° " + std::to_string(erreur);
}

void ecrireTout(int descripteur, const std::string &texte)
{
#ifdef _WIN32
    (void)!_write(descripteur, texte.data(), unsigned(texte.size()));
#else
    (void)!::write(descripteur, texte.data(), texte.size());
#endif
}

} // namespace

std::string texteMillisecondes(std::int64_t nanosecondes)
{
    // In integers: the toolkit sets the process's locale from the session,
    // and a formatted double would then take a French decimal comma.
    const bool negatif = nanosecondes < 0;
    // Negating in unsigned keeps the most negative int64 from overflowing.
    const std::uint64_t absolu = negatif ? 0 - static_cast<std::uint64_t>(nanosecondes)
                                         : static_cast<std::uint64_t>(nanosecondes);
    // Rounds to the nearest microsecond: 1 234 567 ns gives 1234 µs plus 1, so 1235, printed
    // "1.235".
    const std::uint64_t microsecondes = absolu / 1000 + (absolu % 1000 >= 500 ? 1 : 0);
    // A value that rounds to zero, such as -400 ns, prints "0.000" without a sign.
    std::string texte = negatif && microsecondes != 0 ? "-" : "";
    texte += std::to_string(microsecondes / 1000);
    const unsigned reste = unsigned(microsecondes % 1000);
    texte += '.';
    // Always three decimals, zero-padded: a remainder of 5 gives "005".
    texte += char('0' + reste / 100);
    texte += char('0' + reste / 10 % 10);
    texte += char('0' + reste % 10);
    return texte;
}

std::string ligneTrace(std::int64_t nanosecondes, std::uint8_t octet)
{
    static const char chiffres[] = "0123456789ABCDEF";
    std::string ligne = texteMillisecondes(nanosecondes);
    ligne += '\t';
    // High nibble first: 0x3C gives "3C".
    ligne += chiffres[octet >> 4];
    ligne += chiffres[octet & 0x0F];
    return ligne;
}

std::string lignePertes(std::uint64_t perdues)
{
    return "# " + std::to_string(perdues) + " écritures perdues";
}

std::string ligneRetard(const RetardPas &retard)
{
    return "# pas " + std::to_string(retard.pas) + " en retard de " + texteMillisecondes(retard.retardNs) + " ms";
}

Trace::Trace(int sortie, Horloge::time_point debut, const JournalEcritures &journal, int erreurs)
    : sortie_(sortie),
      erreurs_(erreurs),
      debutNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(debut.time_since_epoch()).count()),
      lecteur_(journal)
{
    fil_ = std::thread([this] { boucle(); });
}

Trace::~Trace()
{
    {
        std::lock_guard<std::mutex> garde(verrou_);
        arret_ = true;
    }
    condition_.notify_all();
    fil_.join();
}

void Trace::boucle()
{
    std::vector<Ecriture> lot(4096);
    std::string texte;
    for (;;) {
        bool arret;
        {
            std::unique_lock<std::mutex> garde(verrou_);
            // Returns when PERIODE has elapsed or as soon as arret_ is set.
            condition_.wait_for(garde, PERIODE, [this] { return arret_; });
            // Read before draining, so writes made before the stop are still printed on the last
            // pass.
            arret = arret_;
        }
        for (;;) {
            const LecteurJournal::Lot l = lecteur_.lire(lot.data(), lot.size());
            // Nothing read and nothing lost means the journal is empty for now.
            if (l.lues == 0 && l.perdues == 0)
                break;
            texte.clear();
            std::uint64_t lignes = 0;
            if (l.perdues != 0) {
                texte += lignePertes(l.perdues);
                texte += '\n';
                ++lignes;
            }
            for (std::size_t i = 0; i < l.lues; ++i) {
                // A late step's comment line comes just before the line of its write.
                if (lot[i].enRetard()) {
                    texte += ligneRetard(lot[i].retard);
                    texte += '\n';
                    ++lignes;
                }
                texte += ligneTrace(lot[i].instantNs - debutNs_, lot[i].octet);
                texte += '\n';
            }
            // The count includes the comment lines, so it matches the lines actually written.
            lignes += l.lues;
            // On failure the thread ends; that batch is not added to lignes_.
            if (!ecrire(texte))
                return;
            lignes_.fetch_add(lignes, std::memory_order_release);
        }
        if (arret)
            return;
    }
}

bool Trace::ecrire(const std::string &texte)
{
#ifndef _WIN32
    // At the end, a second to print what is left, then give up.
    Horloge::time_point limite = Horloge::time_point::max();
#endif
    std::size_t fait = 0;
    while (fait < texte.size()) {
#ifdef _WIN32
        const int n = _write(sortie_, texte.data() + fait, unsigned(texte.size() - fait));
        if (n < 0) {
            echec(errno);
            return false;
        }
#else
        // Waits in slices, so that a stuck output still lets the trace end.
        pollfd attente{sortie_, POLLOUT, 0};
        // Waits in 50 ms slices, checking for a stop between slices.
        const int pret = ::poll(&attente, 1, 50);
        if (pret < 0 && errno != EINTR) {
            echec(errno);
            return false;
        }
        if (pret <= 0 || !(attente.revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL))) {
            // The one-second limit is set once, at the first slice after the stop was asked.
            if (limite == Horloge::time_point::max() && arretDemande())
                limite = Horloge::now() + std::chrono::seconds(1);
            if (Horloge::now() >= limite) {
                // Zero tells raisonEchec() that the output no longer answers.
                echec(0);
                return false;
            }
            continue;
        }
        // A pipe that polls writable takes a page without blocking.
        const std::size_t morceau = std::min<std::size_t>(texte.size() - fait, 512);
        const ssize_t n = ::write(sortie_, texte.data() + fait, morceau);
        if (n < 0) {
            // EAGAIN on a non-blocking output goes back to waiting in poll.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            echec(errno);
            return false;
        }
#endif
        // Partial writes move forward by what was taken and go round again.
        fait += std::size_t(n);
    }
    return true;
}

bool Trace::arretDemande()
{
    std::lock_guard<std::mutex> garde(verrou_);
    return arret_;
}

void Trace::echec(int erreur)
{
    // The result of this last write is ignored: there is nowhere left to report it.
    ecrireTout(erreurs_, "moteur-pas-a-pas : la trace s'arrête, " + raisonEchec(erreur) + ". Le programme continue.\n");
    // Once said: whoever waits for the end may close the error output.
    active_.store(false, std::memory_order_release);
}

} // namespace moteur
