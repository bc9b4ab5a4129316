/*
 * Builds the bytes sent to a Firmata board and parses what it sends back, with no port involved.
 * analyserBroches and texteBroches turn the user's pin list into four pin numbers and back again.
 * modesSortie and messagesEcriture produce the pin mode and digital port messages.
 * LecteurFirmata::ajouter cuts the incoming stream into messages: it records the version report
 * and hands each complete sysex body to sysex(), which fills in the firmware name and the per-pin
 * output capabilities. The reader keeps its unfinished message between calls, so a message may be
 * split across calls at any byte.
 */
#include "port_serie/firmata.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace moteur {

namespace {

// The length of a non-sysex message from its command byte, 0 when unknown.
std::size_t longueurMessage(std::uint8_t commande)
{
    // Among system commands, only the version report, set pin mode and set digital pin value get a
    // length, three bytes each; any other system byte gives 0, so the reader drops it at once.
    if (commande >= 0xF0) {
        switch (commande) {
        case firmata::VERSION:
        case firmata::MODE_BROCHE:
        case 0xF5: // set digital pin value
            return 3;
        default:
            return 0;
        }
    }
    // Channel messages are sized by their high nibble alone, so 0x91 and 0x9F are both three-byte
    // digital messages; the 0x80, 0xA0 and 0xB0 families give 0.
    switch (commande & 0xF0) {
    case 0x90: // digital I/O
    case 0xE0: // analog I/O
        return 3;
    case 0xC0: // report analog
    case 0xD0: // report digital
        return 2;
    default:
        return 0;
    }
}

} // namespace

std::optional<Broches> analyserBroches(const std::string &texte, std::string *erreur)
{
    // Every refusal goes through here: the reason is stored only when the caller passed an
    // `erreur`, and nullopt comes back either way.
    const auto refuser = [erreur](const std::string &raison) -> std::optional<Broches> {
        if (erreur)
            *erreur = raison;
        return std::nullopt;
    };
    std::vector<std::string> parties;
    std::size_t debut = 0;
    // Splits on every comma and keeps empty pieces. "8,9,,10" gives four parts, one of them empty,
    // which is refused below as not a number. "8,9,10,11," gives five parts, and an empty text
    // gives one.
    for (;;) {
        const std::size_t virgule = texte.find(',', debut);
        parties.push_back(texte.substr(debut, virgule == std::string::npos ? std::string::npos : virgule - debut));
        if (virgule == std::string::npos)
            break;
        debut = virgule + 1;
    }
    if (parties.size() != 4)
        return refuser("il faut quatre numéros de broches séparés par des virgules (pour D0, D1, D2 et D3), "
                       "par exemple 8,9,10,11");
    Broches broches{};
    for (std::size_t n = 0; n < 4; ++n) {
        std::string partie = parties[n];
        // Spaces and tabs around a number are allowed, so " 9 " becomes "9"; a part made only of
        // blanks becomes empty and is refused as not a number.
        const std::size_t premier = partie.find_first_not_of(" \t");
        const std::size_t dernier = partie.find_last_not_of(" \t");
        partie = premier == std::string::npos ? std::string() : partie.substr(premier, dernier - premier + 1);
        if (partie.empty() || partie.find_first_not_of("0123456789") != std::string::npos)
            return refuser("« " + parties[n] + " » n'est pas un numéro de broche");
        // Strips leading zeros but keeps the last digit, since the offset is capped at size − 1:
        // "008" becomes "8" and "000" becomes "0". The digit count below then reflects the value.
        partie.erase(0, std::min(partie.find_first_not_of('0'), partie.size() - 1));
        // Beyond three digits, any number is too large; atoi then stays defined.
        const int broche = partie.size() > 3 ? DERNIERE_BROCHE + 1 : std::atoi(partie.c_str());
        // 0 and 1 are checked before the range so they get their own reason. A number longer than
        // three digits was set to DERNIERE_BROCHE + 1 and fails the next test, whose message
        // quotes the stripped digits: "0200" is reported as 200.
        if (broche == 0 || broche == 1)
            return refuser("la broche " + std::to_string(broche)
                           + " porte la liaison série de la carte et ne peut pas servir de ligne");
        if (broche > DERNIERE_BROCHE)
            return refuser("la broche " + partie + " n'existe pas (numéros de " + std::to_string(PREMIERE_BROCHE)
                           + " à " + std::to_string(DERNIERE_BROCHE) + ")");
        // Only the pins already placed, D0 up to Dn−1, are searched, so the zero filling of
        // `broches` never counts as a duplicate.
        if (std::find(broches.begin(), broches.begin() + n, broche) != broches.begin() + n)
            return refuser("la broche " + std::to_string(broche) + " est donnée deux fois");
        broches[n] = broche;
    }
    return broches;
}

std::string texteBroches(const Broches &broches)
{
    std::string texte;
    for (const int b : broches)
        texte += (texte.empty() ? "" : ", ") + std::to_string(b);
    return texte;
}

namespace firmata {

// Three bytes per pin, in D0–D3 order; with the default pins this gives F4 08 01, F4 09 01, F4 0A
// 01, F4 0B 01.
Octets modesSortie(const Broches &broches)
{
    Octets octets;
    for (const int b : broches)
        octets.insert(octets.end(), {MODE_BROCHE, std::uint8_t(b), SORTIE});
    return octets;
}

Octets messagesEcriture(std::uint8_t octet, const Broches &broches, std::optional<std::uint8_t> avant)
{
    // Port number to the 8-bit value of its driven pins for the lines set in
    // `lignes`; a map keeps the ports in order, every port present.
    const auto valeurs = [&broches](unsigned lignes) {
        // Every port holding one of the four pins gets an entry, at 0 when none of its lines is
        // set. That is why the comparisons below can look up any port with at().
        std::map<int, unsigned> ports;
        for (std::size_t n = 0; n < broches.size(); ++n) {
            unsigned &valeur = ports[broches[n] / 8];
            if (lignes & (1u << n))
                valeur |= 1u << (broches[n] % 8);
        }
        return ports;
    };
    Octets messages;
    // A port's 8 bits travel as two 7-bit data bytes: the value 0xC0 (pins 6 and 7) goes out as
    // 0x40, then 0x01.
    const auto envoyer = [&messages](int port, unsigned valeur) {
        messages.insert(messages.end(), {std::uint8_t(MESSAGE_PORT | port), std::uint8_t(valeur & 0x7F),
                                         std::uint8_t((valeur >> 7) & 0x01)});
    };

    const unsigned apres = octet & 0x0Fu;
    const std::map<int, unsigned> fin = valeurs(apres);
    // When all four pins lie in one port, a single message is sent whatever `avant` is. The
    // default pins 8–11 are bits 0–3 of port 1, so octet 5 gives 91 05 00.
    if (fin.size() == 1) {
        envoyer(fin.begin()->first, fin.begin()->second);
        return messages;
    }
    // Unknown levels: every line is cleared first, as if all were on.
    const std::map<int, unsigned> debut = valeurs(avant ? *avant & 0x0Fu : 0x0Fu);
    // `milieu` keeps only the lines that are on in both bytes, which is the state once the falls
    // are done; when the levels are unknown it is all zero.
    const std::map<int, unsigned> milieu = valeurs(avant ? *avant & apres : 0u);
    // Falling phase: a port is sent when it loses a line, and every port is sent when the levels
    // are unknown. Take pins 6, 7, 8, 9 going from 0b0011 to 0b1100: port 0 drops from 0xC0 to 0
    // and is sent, while port 1 stays at 0 and is not.
    for (const auto &[port, valeur] : milieu)
        if (!avant || valeur != debut.at(port))
            envoyer(port, valeur);
    const bool rienNeTombe = messages.empty();
    // Rising phase, measured against `milieu`: in the same example port 1 goes from 0 to 0x03 and
    // is sent, for six bytes in all.
    for (const auto &[port, valeur] : fin)
        if (valeur != milieu.at(port))
            envoyer(port, valeur);
    // Nothing fell and nothing rose only when the low nibble of `avant` equals the new one; every
    // port then goes out again with its final value.
    if (rienNeTombe && messages.empty())
        for (const auto &[port, valeur] : fin)
            envoyer(port, valeur);
    return messages;
}

std::string texteSorties(const std::vector<bool> &sorties)
{
    std::vector<std::string> series;
    // Pins 0 and 1 are skipped. A run of three or more outputs is shown as a range and shorter
    // runs pin by pin; `b` jumps to the end of the run so each pin is counted once. Outputs at
    // 2–13 and 20–21 give "2 à 13", "20" and "21".
    for (std::size_t b = PREMIERE_BROCHE; b < sorties.size(); ++b) {
        if (!sorties[b])
            continue;
        std::size_t fin = b;
        while (fin + 1 < sorties.size() && sorties[fin + 1])
            ++fin;
        if (fin >= b + 2) {
            series.push_back(std::to_string(b) + " à " + std::to_string(fin));
        } else {
            for (std::size_t n = b; n <= fin; ++n)
                series.push_back(std::to_string(n));
        }
        b = fin;
    }
    if (series.empty())
        return "aucune";
    std::string texte = series.front();
    // The last item is joined with " et " and the others with ", ".
    for (std::size_t i = 1; i < series.size(); ++i)
        texte += (i + 1 == series.size() ? " et " : ", ") + series[i];
    return texte;
}

void LecteurFirmata::ajouter(const std::uint8_t *octets, std::size_t nombre)
{
    for (std::size_t i = 0; i < nombre; ++i) {
        const std::uint8_t o = octets[i];
        // Inside a sysex, data bytes accumulate. The first byte with its high bit set ends the
        // sysex, either as FIN_SYSEX or as a new command, which is handled below.
        if (dansSysex_) {
            if (!(o & 0x80)) {
                // Bounded: a stream without FIN_SYSEX cannot grow without end.
                if (enCours_.size() < 4096)
                    enCours_.push_back(o);
                continue;
            }
            dansSysex_ = false;
            if (o == FIN_SYSEX) {
                sysex(enCours_);
                enCours_.clear();
                continue;
            }
            // Any other command cut the sysex short: it starts afresh here.
            enCours_.clear();
        }
        if (o == DEBUT_SYSEX) {
            dansSysex_ = true;
            enCours_.clear();
            continue;
        }
        // A command byte starts a new message and drops any unfinished one; a data byte extends a
        // pending one.
        if (o & 0x80)
            enCours_.assign(1, o);
        else if (!enCours_.empty())
            enCours_.push_back(o);
        else
            continue; // a data byte with no command: noise
        const std::size_t longueur = longueurMessage(enCours_.front());
        // An unknown command is discarded at once, so its data bytes then arrive with nothing
        // pending and are ignored. A complete message is cleared as well; only the version report
        // is kept, with its two data bytes as major and minor.
        if (longueur == 0) {
            enCours_.clear();
        } else if (enCours_.size() == longueur) {
            if (enCours_.front() == VERSION)
                version_ = Version{enCours_[1], enCours_[2]};
            enCours_.clear();
        }
    }
}

void LecteurFirmata::sysex(const Octets &m)
{
    if (m.empty())
        return;
    // The firmware report holds the major and minor versions, then each character as two 7-bit
    // bytes, low byte first. Codes outside printable ASCII become '?', and a trailing odd byte is
    // ignored.
    if (m.front() == MICROLOGICIEL && m.size() >= 3) {
        std::string nom;
        for (std::size_t i = 3; i + 1 < m.size(); i += 2) {
            const unsigned c = unsigned(m[i]) | (unsigned(m[i + 1]) << 7);
            nom += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
        }
        versionMicrologiciel_ = Version{m[1], m[2]};
        micrologiciel_ = nom;
    } else if (m.front() == REPONSE_CAPACITES) {
        // Per pin: (mode, resolution) pairs, then 0x7F.
        std::vector<bool> sorties;
        bool sortie = false;
        // Each mode is followed by its resolution, so the loop steps over pairs; 0x7F closes a
        // pin, whose number is its index in `sorties`. A pin whose list lacks the closing 0x7F is
        // not recorded.
        for (std::size_t i = 1; i < m.size();) {
            if (m[i] == 0x7F) {
                sorties.push_back(sortie);
                sortie = false;
                ++i;
            } else {
                sortie = sortie || m[i] == SORTIE;
                i += 2;
            }
        }
        sorties_ = sorties;
    }
}

} // namespace firmata
} // namespace moteur
