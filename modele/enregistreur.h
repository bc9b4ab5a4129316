#pragma once
// Fills the timing diagram's history from the follower of the journal: each
// write with the field, the needle and the step counts the bench model made
// of it, the needle between writes and the lost steps.

#include "modele/historique.h"
#include "modele/suivi_banc.h"

#include <cstdint>

namespace moteur {

class RegistreExecutions;

class EnregistreurChronogramme : private ObservateurSuivi
{
public:
    // A needle sample every 2 ms while it moves.
    static constexpr std::int64_t PERIODE_AIGUILLE_NS = SuiviBanc::PERIODE_ECHANTILLON_NS;

    // Starts at `departNs`, with the byte on the lines then. Runs are
    // numbered from `executions` (none: no step numbers).
    explicit EnregistreurChronogramme(const JournalEcritures &journal, const RegistreExecutions *executions = nullptr,
                                      const CapacitesHistorique &capacites = {},
                                      std::int64_t departNs = JournalEcritures::maintenantNs());
    ~EnregistreurChronogramme() override;

    // Records the writes since the last call, each at its own time, and
    // the needle up to `instantNs`, within `budget` (the writes skipped
    // marked as a gap, see SuiviBanc::avancerJusqua). True when anything was
    // recorded.
    bool avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget = {});

    // Nothing will change until the next write.
    bool auRepos() const { return suivi_.auRepos(); }
    // The next write number to read (for JournalEcritures::demanderReveil).
    std::uint64_t prochaine() const { return suivi_.prochaine(); }
    bool enAttente() const { return suivi_.enAttente(); }

    const HistoriqueChronogramme &historique() const { return historique_; }
    const SuiviBanc &suivi() const { return suivi_; }
    const ModeleBanc &modele() const { return suivi_.modele(); }
    bool reglerBanc(const ParametresBanc &parametres) { return suivi_.reglerBanc(parametres); }
    const CompteurPas &compteur() const { return suivi_.compteur(); }
    // Writes that went by unread (the reader fell a whole journal behind).
    std::uint64_t ecrituresPerdues() const { return suivi_.ecrituresPerdues(); }

    // Empties the history and the counts; the present byte and needle stay.
    void effacer();

private:
    void lacune(std::uint64_t manquees, const Ecriture &e) override;
    void avantEcriture(const Ecriture &e) override;
    void ecriture(const Ecriture &e) override;
    // The last write's hold goes on up to the model's time.
    void finDeTenue();
    void echantillon(std::int64_t instantNs) override;
    void pasPerdu(std::int64_t instantNs) override;

    SuiviBanc suivi_;
    const RegistreExecutions *executions_;
    HistoriqueChronogramme historique_;
    bool apresLacune_ = false;
};

} // namespace moteur
