/*
 * Measures what lies between two cursors (span, frequency, steps, step rate, revolutions per
 * minute) and finds the steps of a stretch of writes or the step at a given time. Each path finds,
 * with depart(), the nearest write at most RECUL_MAX back from which the decoder reads as from the
 * recording's start. It seeds a DecodeurPas with the byte before that write and feeds it the
 * writes through decoderEnFlux(). RangeePasSuivie and SurvolPas keep that decoder and where it
 * stopped, so a later call on the same history goes on from there instead of decoding again. Step
 * numbers are set to 0 while the count's start is not known.
 */
#include "modele/mesures.h"

#include <algorithm>

namespace moteur {

namespace {

constexpr double NS_PAR_SECONDE = 1e9;

// The measures of a span, the steps added one at a time.
class Comptage
{
public:
    // Cursors may come in either order. The span and the frequency use the whole span; the counts
    // use only its recorded part [a_, b_]. Example: cursors at 3 ms and 1 ms, recording 2–10 ms:
    // span 2 ms, 500 Hz, outside the recording, 1 ms recorded.
    Comptage(std::int64_t t1Ns, std::int64_t t2Ns, const Intervalle &enregistrement)
    {
        const std::int64_t debut = std::min(t1Ns, t2Ns);
        const std::int64_t fin = std::max(t1Ns, t2Ns);
        m_.ecartNs = fin - debut;
        if (m_.ecartNs > 0)
            m_.frequenceHz = NS_PAR_SECONDE / double(m_.ecartNs);
        m_.horsEnregistrement = debut < enregistrement.debutNs || fin > enregistrement.finNs;
        a_ = std::max(debut, enregistrement.debutNs);
        b_ = std::min(fin, enregistrement.finNs);
        if (b_ > a_)
            m_.dureeEnregistreeNs = b_ - a_;
    }

    // Nothing of the span was recorded: no step to count.
    bool vide() const { return m_.dureeEnregistreeNs == 0; }
    std::int64_t debut() const { return a_; }
    std::int64_t fin() const { return b_; }

    void lacune(std::int64_t debutNs, std::int64_t finNs)
    {
        // Sticky once set. Only a gap overlapping the recorded part strictly counts; one that
        // merely touches an end of it does not.
        m_.ecrituresManquees = m_.ecrituresManquees || (!vide() && debutNs < b_ && finNs > a_);
    }

    // (a, b]: a step on the earlier cursor started before the span.
    void evenement(const EvenementPas &e)
    {
        // Events that are not steps, and steps outside the recorded part, add nothing.
        if (!e.estPas() || e.instantNs <= a_ || e.instantNs > b_)
            return;
        ++(e.mode == ModePas::DemiPas ? m_.demiPas : m_.pasEntiers);
        // Four full steps make a turn, eight half steps, as toursParPas() gives.
        tours_ += toursParPas(e.mode);
    }

    MesureCurseurs resultat() const
    {
        MesureCurseurs m = m_;
        m.pas = m.pasEntiers + m.demiPas;
        // With nothing recorded the rates keep their defaults rather than dividing by a zero
        // duration.
        if (vide())
            return m;
        const double secondes = double(m.dureeEnregistreeNs) / NS_PAR_SECONDE;
        m.pasParSeconde = double(m.pas) / secondes;
        // Example: 100 full steps in 0.5 s give 200 steps/s, 25 turns and 25 / (0.5 / 60) = 3000
        // turns per minute.
        m.toursParMinute = tours_ / (secondes / 60.0);
        return m;
    }

private:
    MesureCurseurs m_;
    std::int64_t a_ = 0, b_ = 0;
    double tours_ = 0.0;
};

// A write from which the decoder reads the same as from the recording's
// start: the recording's first byte, a write read after a gap, a write that
// cuts the current (its count starts again at each).
bool relance(const PointChronogramme &p)
{
    return p.initial() || p.apresLacune() || directionChamp(p.octet) < 0;
}

// Where the decoder's count last started again at or before the write `i`,
// at most RECUL_MAX writes back; `numerosConnus` says whether it was found
// (or the history still starts at its first write).
std::size_t depart(const HistoriqueChronogramme &h, std::size_t i, bool &numerosConnus)
{
    // Bounds the backward search so one lookup never reads more than RECUL_MAX + 1 writes.
    const std::size_t limite = i > RECUL_MAX ? i - RECUL_MAX : 0;
    // Counts j down from i to limite inclusive without letting the unsigned index go below zero.
    for (std::size_t j = i + 1; j-- > limite;) {
        if (relance(h.points[j])) {
            numerosConnus = true;
            return j;
        }
    }
    // Without a restart, the numbers are still right only when the search reached index 0 and the
    // ring has never dropped a write.
    numerosConnus = limite == 0 && h.points.oublies() == 0;
    return limite;
}

DecodeurPas decodeurAvant(const HistoriqueChronogramme &h, std::size_t debut)
{
    // The decoder starts from the byte on the lines just before `debut`, or 0 when `debut` is the
    // ring's first write.
    return DecodeurPas(debut > 0 ? h.points[debut - 1].octet : 0);
}

// The decoder's events of the writes [debut, fin), one at a time, as
// decoderPas() reads the history; true when one of them started the count
// again.
template <typename Fonction>
bool decoderEnFlux(const HistoriqueChronogramme &h, std::size_t debut, std::size_t fin, DecodeurPas &decodeur,
                   Fonction f)
{
    bool relancee = false;
    for (std::size_t i = debut; i < fin; ++i) {
        const PointChronogramme &p = h.points[i];
        relancee = relancee || relance(p);
        // The first recorded byte reseeds the decoder and is not a step itself.
        if (p.initial()) {
            decodeur.reprendre(p.octet);
            continue;
        }
        // The decoder is told of the gap before it reads the first write after it.
        if (p.apresLacune())
            decodeur.lacune();
        if (const std::optional<EvenementPas> e = decodeur.ecriture(p.instantNs, p.octet))
            f(*e);
    }
    return relancee;
}

} // namespace

double toursParPas(ModePas mode)
{
    switch (mode) {
    case ModePas::UnePhase:
    case ModePas::DeuxPhases:
        return 0.25;
    case ModePas::DemiPas:
        return 0.125;
    case ModePas::Aucun:
        break;
    }
    return 0.0;
}

MesureCurseurs mesurerEntreCurseurs(std::int64_t t1Ns, std::int64_t t2Ns, const std::vector<EvenementPas> &evenements,
                                    const Intervalle &enregistrement, const std::vector<Intervalle> &lacunes)
{
    Comptage c(t1Ns, t2Ns, enregistrement);
    for (const Intervalle &l : lacunes)
        c.lacune(l.debutNs, l.finNs);
    for (const EvenementPas &e : evenements)
        c.evenement(e);
    return c.resultat();
}

const EvenementPas *pasA(const std::vector<EvenementPas> &evenements, std::int64_t instantNs)
{
    const auto apres = std::upper_bound(evenements.begin(), evenements.end(), instantNs,
                                        [](std::int64_t t, const EvenementPas &e) { return t < e.instantNs; });
    if (apres == evenements.begin() || !(apres - 1)->estPas())
        return nullptr;
    return &*(apres - 1);
}

MesureCurseurs mesurerEntreCurseurs(std::int64_t t1Ns, std::int64_t t2Ns, const HistoriqueChronogramme &h)
{
    // The recorded part is the history's own start and end.
    Comptage c(t1Ns, t2Ns, {h.debutNs, h.finNs});
    if (c.vide() || h.points.vide())
        return c.resultat();
    const auto fin = [](const LacuneChronogramme &l) { return l.finNs; };
    // Gaps are ordered by time: the first ending after the span's start, then on while they start
    // before its end.
    for (std::size_t g = h.lacunes.premierNonAvant(c.debut() + 1, fin);
         g < h.lacunes.taille() && h.lacunes[g].debutNs < c.fin(); ++g)
        c.lacune(h.lacunes[g].debutNs, h.lacunes[g].finNs);
    // A step's kind depends on the step before it (a reversal is none).
    std::size_t i0 = h.indiceA(c.debut());
    // A span that starts before the first write decodes from write 0.
    if (i0 >= h.points.taille())
        i0 = 0; // before the first write
    // One past the last write at or before the span's end.
    const std::size_t i1 = h.points.premierNonAvant(c.fin() + 1,
                                                    [](const PointChronogramme &p) { return p.instantNs; });
    bool numerosConnus = false;
    // Decoding starts at the restart, so the first step in the span gets its kind from the step
    // before it. Comptage drops the events before a_.
    const std::size_t debut = depart(h, i0, numerosConnus);
    DecodeurPas decodeur = decodeurAvant(h, debut);
    decoderEnFlux(h, debut, i1, decodeur, [&](const EvenementPas &e) { c.evenement(e); });
    return c.resultat();
}

std::vector<EvenementPas> pasEntre(const HistoriqueChronogramme &h, std::size_t debut, std::size_t fin)
{
    return RangeePasSuivie().pasEntre(h, debut, fin);
}

std::vector<EvenementPas> RangeePasSuivie::pasEntre(const HistoriqueChronogramme &h, std::size_t debut, std::size_t fin)
{
    // The cache holds write numbers since vider(); subtracting the dropped count turns them back
    // into indices of points[].
    const auto [de, a] = tranche(h, debut, fin);
    std::vector<EvenementPas> dans(de, a);
    const std::uint64_t oublies = h.points.oublies();
    for (EvenementPas &e : dans)
        e.indice -= std::size_t(oublies);
    return dans;
}

std::pair<RangeePasSuivie::Iterateur, RangeePasSuivie::Iterateur> RangeePasSuivie::tranche(
    const HistoriqueChronogramme &h, std::size_t debut, std::size_t fin)
{
    // An empty or inverted range gives an empty slice.
    fin = std::min(fin, h.points.taille());
    if (debut >= fin)
        return {evenements_.cend(), evenements_.cend()};
    const std::uint64_t oublies = h.points.oublies();
    const std::uint64_t de = oublies + debut, a = oublies + fin;
    // The cache goes on only for the same history, a start not before what it still holds, and a
    // last decoded write still in the ring with the instant it had. A history emptied and refilled
    // fails that last check.
    const bool enSuite = historique_ == &h && depuis_ <= de && fin_ > oublies && fin_ <= oublies + h.points.taille()
                         && h.points[std::size_t(fin_ - 1 - oublies)].instantNs == instantFinNs_;
    if (!enSuite) {
        const std::size_t depuis = depart(h, debut, numerosConnus_);
        decodeur_ = decodeurAvant(h, depuis);
        evenements_.clear();
        historique_ = &h;
        depuis_ = fin_ = oublies + depuis;
    }
    // A count started again within the writes is known from there.
    for (std::size_t i = std::size_t(fin_ - oublies); i < fin; ++i) {
        bool ici = false;
        if (decoderEnFlux(h, i, i + 1, decodeur_, [&](const EvenementPas &e) {
                evenements_.push_back(e);
                evenements_.back().indice = std::size_t(oublies + i);
                ici = true;
            }))
            numerosConnus_ = true;
        // Until a restart is met, an event's number means nothing and is set to 0.
        if (ici && !numerosConnus_)
            evenements_.back().numero = 0;
    }
    if (fin_ < a) {
        fin_ = a;
        instantFinNs_ = h.points[fin - 1].instantNs;
    }
    // Drops events whose writes left the ring, and, past GARDES_MAX, those before the asked range.
    // depuis_ rises with them, so a later call starting earlier decodes again.
    while (!evenements_.empty()
           && (evenements_.front().indice < oublies
               || (evenements_.size() > GARDES_MAX && evenements_.front().indice < de))) {
        depuis_ = std::max<std::uint64_t>(depuis_, evenements_.front().indice + 1);
        evenements_.pop_front();
    }
    const auto numero = [](const EvenementPas &e, std::uint64_t n) { return e.indice < n; };
    // Events are in write order, so two binary searches give the events of writes [de, a).
    return {std::lower_bound(evenements_.cbegin(), evenements_.cend(), de, numero),
            std::lower_bound(evenements_.cbegin(), evenements_.cend(), a, numero)};
}

std::optional<EvenementPas> pasA(const HistoriqueChronogramme &h, std::int64_t instantNs)
{
    return SurvolPas().pasA(h, instantNs);
}

std::optional<EvenementPas> SurvolPas::pasA(const HistoriqueChronogramme &h, std::int64_t instantNs)
{
    const std::size_t i = h.indiceA(instantNs);
    if (i >= h.points.taille() || instantNs > h.finNs)
        return std::nullopt;
    // Write numbers since the history was emptied, which the ring's
    // dropping of its oldest writes does not shift.
    const std::uint64_t oublies = h.points.oublies();
    const std::uint64_t cible = oublies + i + 1;
    // Beyond RECUL_MAX writes ahead, starting again from depart() costs no more than going on.
    const bool enSuite = etat_ && etat_->historique == &h && etat_->fin <= cible && etat_->fin > oublies
                         && cible - etat_->fin <= RECUL_MAX
                         && h.points[std::size_t(etat_->fin - 1 - oublies)].instantNs == etat_->instantFinNs;
    if (!enSuite) {
        Etat e{&h, 0, 0, DecodeurPas(), std::nullopt, false};
        const std::size_t debut = depart(h, i, e.numerosConnus);
        e.decodeur = decodeurAvant(h, debut);
        e.fin = oublies + debut;
        etat_ = e;
    }
    Etat &e = *etat_;
    const std::size_t debut = std::size_t(e.fin - oublies);
    if (decoderEnFlux(h, debut, i + 1, e.decodeur, [&](const EvenementPas &ev) { e.dernier = ev; }))
        e.numerosConnus = true;
    e.fin = cible;
    e.instantFinNs = h.points[i].instantNs;
    // The answer is the last event decoded up to write i, and nothing when it is not a step or
    // comes after the asked time.
    if (!e.dernier || !e.dernier->estPas() || e.dernier->instantNs > instantNs)
        return std::nullopt;
    EvenementPas pas = *e.dernier;
    if (!e.numerosConnus)
        pas.numero = 0;
    return pas;
}

} // namespace moteur
