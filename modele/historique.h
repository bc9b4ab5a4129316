#pragma once
// What the timing diagram shows, kept apart from the painting: the writes
// with what the bench model made of them, the needle between writes and the
// lost steps, each in a ring of fixed capacity, so that memory stays bounded
// whatever the length of the session (the oldest go first).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace moteur {

// A ring that keeps the last `capacite` values; memory is taken as it fills.
template <typename T>
class AnneauBorne
{
public:
    explicit AnneauBorne(std::size_t capacite) : capacite_(capacite ? capacite : 1) {}

    void ajouter(const T &valeur)
    {
        if (valeurs_.size() < capacite_) {
            // Taken once, never doubled past the capacity; pages are only
            // used as the ring fills.
            if (valeurs_.capacity() == 0)
                valeurs_.reserve(capacite_);
            valeurs_.push_back(valeur);
            return;
        }
        valeurs_[debut_] = valeur;
        debut_ = debut_ + 1 == capacite_ ? 0 : debut_ + 1;
        ++oublies_;
    }
    // Oldest first.
    const T &operator[](std::size_t i) const { return valeurs_[indice(i)]; }
    T &operator[](std::size_t i) { return valeurs_[indice(i)]; }
    const T &dernier() const { return (*this)[valeurs_.size() - 1]; }
    std::size_t taille() const { return valeurs_.size(); }
    bool vide() const { return valeurs_.empty(); }
    std::size_t capacite() const { return capacite_; }
    // Memory held for the values.
    std::size_t octetsReserves() const { return valeurs_.capacity() * sizeof(T); }
    // Values pushed out by newer ones since the last vider().
    std::uint64_t oublies() const { return oublies_; }
    void vider()
    {
        std::vector<T>().swap(valeurs_);
        debut_ = 0;
        oublies_ = 0;
    }

    // First index whose key is not below `cle`, for keys growing with the index.
    template <typename Cle, typename Fonction>
    std::size_t premierNonAvant(const Cle &cle, Fonction cleDe) const
    {
        std::size_t bas = 0, haut = taille();
        while (bas < haut) {
            const std::size_t milieu = bas + (haut - bas) / 2;
            if (cleDe((*this)[milieu]) < cle)
                bas = milieu + 1;
            else
                haut = milieu;
        }
        return bas;
    }

private:
    std::size_t indice(std::size_t i) const
    {
        const std::size_t j = debut_ + i;
        return j >= capacite_ ? j - capacite_ : j;
    }

    std::size_t capacite_;
    std::vector<T> valeurs_;
    std::size_t debut_ = 0;
    std::uint64_t oublies_ = 0;
};

struct PointChronogramme
{
    // Flags.
    static constexpr std::uint8_t INITIAL = 1; // the byte already on the lines when recording began
    static constexpr std::uint8_t LACUNE = 2;  // writes were missed just before this one
    static constexpr std::uint8_t EN_RETARD = 4; // a step of a run written late, then held a whole delay

    std::int64_t instantNs = 0;   // steady clock, as in the journal
    std::uint32_t pas = 0;        // step number in its run (1 for its first write), 0 outside a run
    std::uint32_t envoyes = 0;    // steps sent so far, this write included
    std::uint32_t effectues = 0;  // steps made so far
    float champ = 0.0f;           // bearing of the field, degrees
    float aiguille = 0.0f;        // bearing of the needle at the write, degrees
    std::uint8_t octet = 0;
    std::uint8_t drapeaux = 0;

    bool initial() const { return drapeaux & INITIAL; }
    bool enRetard() const { return drapeaux & EN_RETARD; }
};

struct EchantillonAiguille
{
    std::int64_t instantNs = 0;
    float angle = 0.0f; // bearing, degrees
};

// What a stretch of writes took: enough to paint a busy stretch of the
// diagram (a delay-0 run puts thousands of writes in a pixel column)
// without reading each write again.
struct ResumePoints
{
    std::uint16_t valeurs = 0; // bit v set: a write had D3..D0 = v; 0: no write
    float champMin = 0.0f, champMax = 0.0f;
    float aiguilleMin = 0.0f, aiguilleMax = 0.0f;

    bool vide() const { return valeurs == 0; }
    void ajouter(const PointChronogramme &p);
    void ajouter(const ResumePoints &r);
};

struct CapacitesHistorique
{
    // 2^20 writes (32 bytes each): 17 minutes of 1 ms steps.
    std::size_t points = std::size_t(1) << 20;
    // 2^19 needle samples (16 bytes), one every 2 ms while it moves.
    std::size_t aiguille = std::size_t(1) << 19;
    // 2^16 lost steps (8 bytes).
    std::size_t pertes = std::size_t(1) << 16;

    // The summaries of the writes, one per block (20 bytes).
    std::size_t blocs() const { return points / ECRITURES_PAR_BLOC + 2; }
    static constexpr std::size_t ECRITURES_PAR_BLOC = 64;

    std::size_t octetsMax() const
    {
        return points * sizeof(PointChronogramme) + aiguille * sizeof(EchantillonAiguille)
               + pertes * sizeof(std::int64_t) + blocs() * sizeof(ResumePoints);
    }
};

struct HistoriqueChronogramme
{
    explicit HistoriqueChronogramme(const CapacitesHistorique &c = {})
        : points(c.points), aiguille(c.aiguille), pertes(c.pertes), blocs_(c.blocs())
    {
    }

    AnneauBorne<PointChronogramme> points;
    AnneauBorne<EchantillonAiguille> aiguille;
    AnneauBorne<std::int64_t> pertes; // times at which a step was found lost
    std::int64_t debutNs = 0;         // start of the recording (or of the last "Effacer")
    std::int64_t finNs = 0;           // time up to which it is recorded

    // Adds a write, and to the summary of its block of
    // CapacitesHistorique::ECRITURES_PAR_BLOC (by its number since vider()).
    void ajouterPoint(const PointChronogramme &p);
    // Empties the writes, the needle and the lost steps.
    void vider();
    // What the writes [i, j) took (indices as points[]): read one by one at
    // the ends, by whole blocks in between, so that a busy stretch costs a
    // few hundred reads. Writes added to `points` directly, not through
    // ajouterPoint(), are read one by one.
    ResumePoints resume(std::size_t i, std::size_t j) const;

    // Index of the write in effect at `instantNs` (the last one at or before
    // it), or taille() when none is.
    std::size_t indiceA(std::int64_t instantNs) const;
    // Needle bearing at `instantNs`, from the samples and writes around it.
    float aiguilleA(std::int64_t instantNs) const;

private:
    AnneauBorne<ResumePoints> blocs_;
    std::uint64_t resumees_ = 0; // writes added through ajouterPoint() since vider()
};

} // namespace moteur
