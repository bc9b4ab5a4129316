#include "modele/decodeur_pas.h"

#include "modele/modele_banc.h"

#include <array>
#include <cmath>

namespace moteur {

namespace {

// Every word of the decoder, in the order of the enumerations: its kinds of
// event, then its senses, then its modes.
const char *const LIBELLES[] = {
    "pas", "mise sous tension", "phase sautée", "sens inversé", "aucun courant", "motif inconnu", // GenrePas
    "",    "horaire",           "anti-horaire",                                                   // SensPas
    "",    "une phase",         "deux phases",  "demi-pas",                                       // ModePas
};
constexpr int DEBUT_SENS = 6;
constexpr int DEBUT_MODES = 9;

} // namespace

const char *libelle(GenrePas genre)
{
    return LIBELLES[int(genre)];
}

const char *libelle(SensPas sens)
{
    return LIBELLES[DEBUT_SENS + (sens == SensPas::Horaire ? 1 : sens == SensPas::AntiHoraire ? 2 : 0)];
}

const char *libelle(ModePas mode)
{
    return LIBELLES[DEBUT_MODES + int(mode)];
}

double EvenementPas::cadence() const
{
    return dureeNs > 0 ? 1e9 / double(dureeNs) : 0.0;
}

int directionChamp(std::uint8_t octet)
{
    // From the bench model's own field, so that the two never disagree on
    // which way a byte points; once for the sixteen values of D0-D3, as a
    // long history is read write by write.
    static const auto DIRECTIONS = [] {
        std::array<std::int8_t, 16> d{};
        for (int v = 0; v < 16; ++v) {
            const ChampBanc champ = ModeleBanc::champBobines(CircuitBanc::depuisOctet(std::uint8_t(v)));
            d[std::size_t(v)] = champ.intensite() == 0.0 ? -1 : std::int8_t(std::lround(champ.angle() / 45.0) % 8);
        }
        return d;
    }();
    return DIRECTIONS[octet & 0x0F];
}

void DecodeurPas::reprendre(std::uint8_t octet)
{
    direction_ = directionChamp(octet);
    inconnu_ = false;
    sens_ = SensPas::Aucun;
    numero_ = 0;
    depuisNs_ = 0;
    depuisConnu_ = false;
}

void DecodeurPas::lacune()
{
    inconnu_ = true;
}

std::optional<EvenementPas> DecodeurPas::ecriture(std::int64_t instantNs, std::uint8_t octet)
{
    const int direction = directionChamp(octet);
    // The direction says the currents whole: the same one, no change.
    if (direction == direction_ && !inconnu_)
        return std::nullopt;
    EvenementPas e;
    e.instantNs = instantNs;
    e.octet = octet;
    if (direction < 0) {
        e.genre = GenrePas::AucunCourant;
        numero_ = 0;
        sens_ = SensPas::Aucun;
    } else if (inconnu_) {
        // What the unread writes did to the field is not known, nor how
        // many steps they made: the count starts again.
        e.genre = GenrePas::MotifInconnu;
        numero_ = 0;
        sens_ = SensPas::Aucun;
    } else if (direction_ < 0) {
        e.genre = GenrePas::MiseSousTension;
    } else {
        const int huitiemes = (direction - direction_ + 8) % 8;
        if (huitiemes == 4) {
            e.genre = GenrePas::PhaseSautee;
        } else if (huitiemes == 3 || huitiemes == 5) {
            e.genre = GenrePas::MotifInconnu;
        } else {
            e.sens = huitiemes < 4 ? SensPas::Horaire : SensPas::AntiHoraire;
            // A quarter turn keeps the number of coils fed: one or both.
            e.mode = huitiemes % 2 ? ModePas::DemiPas : direction % 2 ? ModePas::DeuxPhases : ModePas::UnePhase;
            e.dureeNs = depuisConnu_ && instantNs >= depuisNs_ ? instantNs - depuisNs_ : -1;
            if (sens_ != SensPas::Aucun && e.sens != sens_) {
                e.genre = GenrePas::SensInverse;
            } else {
                e.genre = GenrePas::Pas;
                e.numero = ++numero_;
            }
            sens_ = e.sens;
        }
    }
    inconnu_ = false;
    direction_ = direction;
    depuisNs_ = instantNs;
    depuisConnu_ = direction >= 0;
    return e;
}

std::vector<EvenementPas> decoderPas(const std::vector<EcriturePas> &ecritures, std::uint8_t octetInitial)
{
    std::vector<EvenementPas> evenements;
    DecodeurPas decodeur(octetInitial);
    for (std::size_t i = 0; i < ecritures.size(); ++i) {
        if (std::optional<EvenementPas> ev = decodeur.ecriture(ecritures[i].instantNs, ecritures[i].octet)) {
            ev->indice = i;
            evenements.push_back(*ev);
        }
    }
    return evenements;
}

std::vector<EvenementPas> decoderPas(const HistoriqueChronogramme &h, std::size_t debut, std::size_t fin)
{
    std::vector<EvenementPas> evenements;
    if (fin > h.points.taille())
        fin = h.points.taille();
    DecodeurPas decodeur(debut > 0 && debut <= h.points.taille() ? h.points[debut - 1].octet : 0);
    for (std::size_t i = debut; i < fin; ++i) {
        const PointChronogramme &p = h.points[i];
        if (p.initial()) {
            decodeur.reprendre(p.octet);
            continue;
        }
        if (p.apresLacune())
            decodeur.lacune();
        if (std::optional<EvenementPas> ev = decodeur.ecriture(p.instantNs, p.octet)) {
            ev->indice = i;
            evenements.push_back(*ev);
        }
    }
    return evenements;
}

} // namespace moteur
