#pragma once
// Fills the timing diagram's history from the journal of writes: each byte
// is given to a bench model at the time it was written, as the bench view
// does, and the model's needle, field and step counts are recorded with it.

#include "fenetres/banc/compteur_pas.h"
#include "fenetres/banc/modele_banc.h"
#include "fenetres/chronogramme/historique.h"
#include "port/journal.h"

#include <cstdint>

namespace moteur {

class RegistreExecutions;

class EnregistreurChronogramme
{
public:
    // A needle sample every 2 ms while it moves.
    static constexpr std::int64_t PERIODE_AIGUILLE_NS = 2'000'000;

    // Starts now, with the byte on the lines now. Runs are numbered from
    // `executions` (none: no step numbers).
    explicit EnregistreurChronogramme(const JournalEcritures &journal,
                                      const RegistreExecutions *executions = nullptr,
                                      const CapacitesHistorique &capacites = {});

    // Records the writes since the last call, each at its own time, and
    // the needle up to `instantNs`. True when anything was recorded.
    bool avancerJusqua(std::int64_t instantNs);

    // Nothing will change until the next write.
    bool auRepos() const;
    // The next write number to read (for JournalEcritures::demanderReveil).
    std::uint64_t prochaine() const { return lecteur_.prochain(); }
    bool enAttente() const { return lecteur_.enAttente(); }

    const HistoriqueChronogramme &historique() const { return historique_; }
    const ModeleBanc &modele() const { return modele_; }
    const CompteurPas &compteur() const { return compteur_; }
    // Writes that went by unread (the reader fell a whole journal behind).
    std::uint64_t ecrituresPerdues() const { return perdues_; }

    // Empties the history and the counts; the present byte and needle stay.
    void effacer();

private:
    void avancerModele(std::int64_t jusquaNs);
    void noterPertes();

    const JournalEcritures &journal_;
    LecteurJournal lecteur_;
    const RegistreExecutions *executions_;
    HistoriqueChronogramme historique_;
    ModeleBanc modele_;
    CompteurPas compteur_;
    std::int64_t instantModeleNs_;
    std::int64_t prochainEchantillonNs_;
    std::uint64_t perdusNotes_ = 0;
    std::uint64_t perdues_ = 0;
};

} // namespace moteur
