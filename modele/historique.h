#pragma once
// What the timing diagram shows, kept apart from the painting: the writes
// with what the bench model made of them, the needle between writes, the
// lost steps, the gaps where writes went by unread and how late the late
// steps were, each in a ring of fixed capacity, so that memory stays bounded
// whatever the length of the session (the oldest go first).

#include <cstddef>
#include <cstdint>
#include <string>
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
    static constexpr std::uint8_t INITIAL = 1;   // the byte already on the lines when recording began
    static constexpr std::uint8_t LACUNE = 2;    // writes were missed just before this one
    static constexpr std::uint8_t EN_RETARD = 4; // a step of a run written late, then held a whole delay

    std::int64_t instantNs = 0;  // steady clock, as in the journal
    std::uint32_t pas = 0;       // step number in its run (1 for its first write), 0 outside a run
    std::uint32_t envoyes = 0;   // steps sent so far, this write included
    std::uint32_t effectues = 0; // steps made so far
    float champ = 0.0f;          // bearing of the field the lines ask for, degrees
    float aiguille = 0.0f;       // bearing of the needle at the write, degrees
    std::uint8_t octet = 0;
    std::uint8_t drapeaux = 0;
    // The coils' currents in the model by the end of this write's hold (up
    // to now for the last one), in hundredths of the full current: in what
    // the write's other fields leave free, so a write still takes 32 bytes.
    std::int8_t centiemes1 = 0;
    std::int8_t centiemes2 = 0;

    double courant1() const { return centiemes1 / 100.0; }
    double courant2() const { return centiemes2 / 100.0; }
    void fixerCourants(double courant1, double courant2);

    bool initial() const { return drapeaux & INITIAL; }
    bool apresLacune() const { return drapeaux & LACUNE; }
    bool enRetard() const { return drapeaux & EN_RETARD; }
};

// The needle and the coils' currents as the model has them, every 2 ms
// while anything moves.
struct EchantillonAiguille
{
    // Units of the currents, in what the time and angle leave free.
    static constexpr double ECHELLE_COURANT = 10000.0;

    std::int64_t instantNs = 0;
    float angle = 0.0f; // bearing, degrees
    std::int16_t courant1Brut = 0;
    std::int16_t courant2Brut = 0;

    double courant1() const { return courant1Brut / ECHELLE_COURANT; }
    double courant2() const { return courant2Brut / ECHELLE_COURANT; }
    void fixerCourants(double courant1, double courant2);
};

// Writes that went by unread: nothing is known of the lines between the
// last write read before them and the first one read after.
struct LacuneChronogramme
{
    std::int64_t debutNs = 0;   // the last write read before (as recorded)
    std::int64_t finNs = 0;     // the first write read after
    std::uint64_t manquees = 0; // writes missed in between
};

// "N écritures manquées" (UTF-8), the words of the diagram and its cursor.
std::string texteLacune(std::uint64_t manquees);

// How late a step of a run was written (its write is marked EN_RETARD).
struct RetardChronogramme
{
    std::int64_t instantNs = 0; // its write, as recorded
    std::int64_t retardNs = 0;  // after its deadline
    std::uint64_t pas = 0;      // its number in the run, 1 for the first write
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
    // 2^12 gaps (24 bytes): each needs a reader a whole journal behind.
    std::size_t lacunes = std::size_t(1) << 12;
    // 2^11 late steps (24 bytes): a loaded machine makes few.
    std::size_t retards = std::size_t(1) << 11;

    // The summaries of the writes, one per block (20 bytes).
    std::size_t blocs() const { return points / ECRITURES_PAR_BLOC + 2; }
    static constexpr std::size_t ECRITURES_PAR_BLOC = 64;

    std::size_t octetsMax() const
    {
        return points * sizeof(PointChronogramme) + aiguille * sizeof(EchantillonAiguille)
               + pertes * sizeof(std::int64_t) + lacunes * sizeof(LacuneChronogramme)
               + retards * sizeof(RetardChronogramme) + blocs() * sizeof(ResumePoints);
    }
};

struct HistoriqueChronogramme
{
    explicit HistoriqueChronogramme(const CapacitesHistorique &c = {})
        : points(c.points),
          aiguille(c.aiguille),
          pertes(c.pertes),
          lacunes(c.lacunes),
          retards(c.retards),
          blocs_(c.blocs())
    {
    }

    AnneauBorne<PointChronogramme> points;
    AnneauBorne<EchantillonAiguille> aiguille;
    AnneauBorne<std::int64_t> pertes; // times at which a step was found lost
    AnneauBorne<LacuneChronogramme> lacunes;
    AnneauBorne<RetardChronogramme> retards;
    std::int64_t debutNs = 0; // start of the recording (or of the last "Effacer")
    std::int64_t finNs = 0;   // time up to which it is recorded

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
    // The gap `instantNs` falls in (strictly between its two writes), or
    // lacunes.taille() when none.
    std::size_t lacuneA(std::int64_t instantNs) const;
    // How late the write at index `i` of `points` was, when it is a late
    // step whose lateness is still kept.
    const RetardChronogramme *retardDe(std::size_t i) const;

private:
    AnneauBorne<ResumePoints> blocs_;
    std::uint64_t resumees_ = 0; // writes added through ajouterPoint() since vider()
};

// What a reader of [debutNs, finNs] finds in `h`, in a history of its own
// sized to it: the write in effect at debutNs, the writes, needle samples and
// lost steps of the span with one on each side, the same start and end. An
// export takes it on the interface thread and works on it elsewhere while the
// recording goes on.
HistoriqueChronogramme extraitHistorique(const HistoriqueChronogramme &h, std::int64_t debutNs, std::int64_t finNs);

} // namespace moteur
