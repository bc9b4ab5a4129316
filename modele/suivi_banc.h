#pragma once
// The one follower of the journal of writes for the lesson: it gives each
// byte to the bench model at the time it was written, lets the model run
// between writes, counts the steps sent, made and lost, and tells its
// observers of each write, needle sample, lost step and gap. The bench view
// and the timing diagram both follow the journal through it, so that for the
// same writes seen from the same start they show the same counts.

#include "modele/compteur_pas.h"
#include "modele/modele_banc.h"
#include "port/journal.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace moteur {

class ObservateurSuivi
{
public:
    virtual ~ObservateurSuivi();
    // `manquees` writes went by unread just before write `e` (skipped past
    // a call's budget, or the reader fell a whole journal behind); called
    // once before that write.
    virtual void lacune(std::uint64_t manquees, const Ecriture &e);
    // The model has run up to `e`'s time and not taken its byte yet.
    virtual void avantEcriture(const Ecriture &e);
    // The model has taken `e`'s byte and the counter has seen it.
    virtual void ecriture(const Ecriture &e);
    // The needle at `instantNs`, every PERIODE_ECHANTILLON_NS while it moves.
    virtual void echantillon(std::int64_t instantNs);
    // A step was found lost at `instantNs`.
    virtual void pasPerdu(std::int64_t instantNs);
};

// What one call of the follower may read, so that a view following a run
// faster than itself (delay 0) never holds the interface thread.
struct BudgetLecture
{
    static constexpr std::uint64_t SANS_LIMITE = ~std::uint64_t(0);

    BudgetLecture(std::uint64_t ecrituresMax = SANS_LIMITE, std::function<bool()> assezDeja = {})
        : ecritures(ecrituresMax), assez(std::move(assezDeja))
    {
    }

    // The newest this many at most: the older ones are skipped, counted
    // among the writes missed and told as one gap before the next write
    // read, as when the follower falls a whole journal behind.
    std::uint64_t ecritures = SANS_LIMITE;
    // Asked between lots of writes: true, and the call reads no more; the
    // rest waits for the next call, and the model stays at the last write
    // read, so that each keeps its own time.
    std::function<bool()> assez;
};

class SuiviBanc
{
public:
    // A needle sample every 2 ms while it moves.
    static constexpr std::int64_t PERIODE_ECHANTILLON_NS = 2'000'000;

    // Follows the writes made from now on, starting from the byte on the
    // lines now, at `departNs` on the steady clock.
    explicit SuiviBanc(const JournalEcritures &journal, std::int64_t departNs = JournalEcritures::maintenantNs());

    // Observers are told in the order they were added; they must outlive
    // the follower or be removed.
    void ajouterObservateur(ObservateurSuivi *observateur);
    void retirerObservateur(ObservateurSuivi *observateur);

    // Takes the writes recorded before the call, each at its own time, and
    // brings the model to `instantNs`, within `budget`; writes made during
    // the call wait for the next. True when a write or a needle sample came.
    bool avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget = {});

    // Nothing will change until the next write.
    bool auRepos() const;
    // The next write number to read (for JournalEcritures::demanderReveil),
    // which is also the number of writes seen so far.
    std::uint64_t prochaine() const { return lecteur_.prochain(); }
    bool enAttente() const { return lecteur_.enAttente(); }

    const ModeleBanc &modele() const { return modele_; }
    // The bench's constants from now on; refused (false) as ModeleBanc::regler.
    bool reglerBanc(const ParametresBanc &parametres) { return modele_.regler(parametres); }
    const CompteurPas &compteur() const { return compteur_; }
    // The model's time on the steady clock.
    std::int64_t instantNs() const { return instantModeleNs_; }
    // Writes that went by unread: skipped past the budget, or overwritten
    // before they could be read (the follower fell a whole journal behind).
    std::uint64_t ecrituresPerdues() const { return perdues_; }
    // Writes read and given to the model since the start.
    std::uint64_t ecrituresLues() const { return lues_; }
    // Steps of a run written late (the run then held them a whole delay),
    // since the start or the last reset.
    std::uint64_t pasEnRetard() const { return enRetard_; }

    // Counts to 0 (steps and late steps); the needle's direction becomes the
    // starting point again.
    void remettreAZero();

private:
    void avancerModele(std::int64_t jusquaNs);
    void noterPertes();

    LecteurJournal lecteur_;
    ModeleBanc modele_;
    CompteurPas compteur_;
    std::int64_t instantModeleNs_;
    std::int64_t prochainEchantillonNs_;
    std::uint64_t perdusNotes_ = 0;
    std::uint64_t perdues_ = 0;
    std::uint64_t lues_ = 0;
    std::uint64_t lacune_ = 0; // missed since the last write read, not told yet
    std::uint64_t enRetard_ = 0;
    bool echantillonne_ = false;
    std::vector<ObservateurSuivi *> observateurs_;
};

} // namespace moteur
