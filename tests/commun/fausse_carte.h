#pragma once
// A board of our own on a pseudo-terminal pair: the back end opens the
// terminal side as it would /dev/ttyACM0, and this side answers as
// StandardFirmata would (or as told not to), recording every byte received.

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace moteur {

class FausseCarte
{
public:
    struct Comportement
    {
        // What it sends by itself, as a board does on restarting.
        bool annonceAuDemarrage = true;
        // Whether it answers the version request (0xF9), its name request
        // and the capability query.
        bool repondVersion = true;
        bool repondNom = true;
        bool repondCapacites = true;
        int majeure = 2;
        int mineure = 5;
        std::string nom = "StandardFirmata";
        // Digital pins 2 to derniereBroche; 0 and 1 are the serial line.
        int derniereBroche = 19;
        // Bytes sent before anything else (a sketch that prints, noise).
        std::vector<std::uint8_t> bruit;
    };

    FausseCarte() : FausseCarte(Comportement{}) {}
    explicit FausseCarte(Comportement comportement) : comportement_(std::move(comportement))
    {
        char nom[128] = {};
        if (::openpty(&maitre_, &esclave_, nom, nullptr, nullptr) != 0)
            return;
        chemin_ = nom;
        // Raw on the terminal side from the start: what this side sends
        // before the back end sets the line up must arrive unchanged.
        termios t{};
        ::tcgetattr(esclave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(esclave_, TCSANOW, &t);
        if (!comportement_.bruit.empty())
            envoyer(comportement_.bruit);
        if (comportement_.annonceAuDemarrage) {
            envoyer(version());
            envoyer(nomMicrologiciel());
        }
        fil_ = std::thread([this] { ecouter(); });
    }

    ~FausseCarte()
    {
        arret_ = true;
        if (fil_.joinable())
            fil_.join();
        debrancher();
        if (esclave_ >= 0)
            ::close(esclave_);
    }

    FausseCarte(const FausseCarte &) = delete;
    FausseCarte &operator=(const FausseCarte &) = delete;

    bool valide() const { return !chemin_.empty(); }
    const std::string &chemin() const { return chemin_; }

    std::vector<std::uint8_t> recus() const
    {
        std::lock_guard<std::mutex> garde(verrou_);
        return recus_;
    }
    void oublier()
    {
        std::lock_guard<std::mutex> garde(verrou_);
        recus_.clear();
        instants_.clear();
    }
    // When each byte came (the read that brought it), for the benchmarks.
    std::vector<std::chrono::steady_clock::time_point> instants() const
    {
        std::lock_guard<std::mutex> garde(verrou_);
        return instants_;
    }
    // Waits (at most `delai`) until `nombre` bytes have come.
    bool attendre(std::size_t nombre, std::chrono::milliseconds delai = std::chrono::seconds(5)) const
    {
        std::unique_lock<std::mutex> garde(verrou_);
        return arrive_.wait_for(garde, delai, [&] { return recus_.size() >= nombre; });
    }

    // A board that stops reading (its USB link stalls): the terminal's
    // output is suspended, so what the back end writes stays on its side,
    // until reprendreLecture() lets it through.
    void arreterLecture() { ::tcflow(esclave_, TCOOFF); }
    void reprendreLecture() { ::tcflow(esclave_, TCOON); }

    // The cable pulled out: the terminal side's reads and writes now fail.
    void debrancher()
    {
        arret_ = true;
        if (fil_.joinable() && fil_.get_id() != std::this_thread::get_id())
            fil_.join();
        std::lock_guard<std::mutex> garde(verrou_);
        if (maitre_ >= 0)
            ::close(maitre_);
        maitre_ = -1;
    }

    std::vector<std::uint8_t> version() const
    {
        return {0xF9, std::uint8_t(comportement_.majeure), std::uint8_t(comportement_.mineure)};
    }
    std::vector<std::uint8_t> nomMicrologiciel() const
    {
        std::vector<std::uint8_t> m = {0xF0, 0x79, 2, 5};
        for (const char c : comportement_.nom)
            m.insert(m.end(), {std::uint8_t(c & 0x7F), std::uint8_t((unsigned(c) >> 7) & 0x7F)});
        m.push_back(0xF7);
        return m;
    }
    std::vector<std::uint8_t> capacites() const
    {
        std::vector<std::uint8_t> m = {0xF0, 0x6C};
        for (int broche = 0; broche <= comportement_.derniereBroche; ++broche) {
            if (broche >= 2)
                m.insert(m.end(), {0x00, 0x01, 0x01, 0x01, 0x0B, 0x01}); // input, output, pull-up
            if (broche >= 14)
                m.insert(m.end(), {0x02, 0x0A}); // analog
            m.push_back(0x7F);
        }
        m.push_back(0xF7);
        return m;
    }

private:
    void envoyer(const std::vector<std::uint8_t> &octets)
    {
        if (maitre_ >= 0) {
            const ssize_t n = ::write(maitre_, octets.data(), octets.size());
            static_cast<void>(n);
        }
    }

    void ecouter()
    {
        std::vector<std::uint8_t> commande;
        while (!arret_) {
            pollfd p{maitre_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            std::uint8_t tampon[256];
            const ssize_t n = ::read(maitre_, tampon, sizeof tampon);
            if (n <= 0)
                continue;
            const auto instant = std::chrono::steady_clock::now();
            {
                std::lock_guard<std::mutex> garde(verrou_);
                recus_.insert(recus_.end(), tampon, tampon + n);
                instants_.insert(instants_.end(), std::size_t(n), instant);
            }
            arrive_.notify_all();
            for (ssize_t i = 0; i < n; ++i) {
                commande.push_back(tampon[i]);
                repondre(commande);
            }
        }
    }

    // Answers the requests the opening makes; keeps `commande` to the
    // bytes of a request still coming.
    void repondre(std::vector<std::uint8_t> &commande)
    {
        const std::vector<std::uint8_t> demandeNom = {0xF0, 0x79, 0xF7};
        const std::vector<std::uint8_t> demandeCapacites = {0xF0, 0x6B, 0xF7};
        if (commande == std::vector<std::uint8_t>{0xF9}) {
            if (comportement_.repondVersion)
                envoyer(version());
        } else if (commande == demandeNom) {
            if (comportement_.repondNom)
                envoyer(nomMicrologiciel());
        } else if (commande == demandeCapacites) {
            if (comportement_.repondCapacites)
                envoyer(capacites());
        } else if (commande.front() == 0xF0 && commande.back() != 0xF7) {
            return; // a sysex still coming
        } else if (commande.size() < 3 && commande.front() != 0xF0) {
            return; // a 3-byte message still coming
        }
        commande.clear();
    }

    Comportement comportement_;
    int maitre_ = -1;
    int esclave_ = -1;
    std::string chemin_;
    std::thread fil_;
    std::atomic<bool> arret_{false};
    mutable std::mutex verrou_;
    mutable std::condition_variable arrive_;
    std::vector<std::uint8_t> recus_;
    std::vector<std::chrono::steady_clock::time_point> instants_;
};

} // namespace moteur
