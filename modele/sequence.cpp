#include "modele/sequence.h"

#include "port/port.h"

#include <algorithm>
#include <optional>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace moteur {

using Horloge = std::chrono::steady_clock;

void ArretSequence::demander()
{
    {
        std::lock_guard<std::mutex> garde(verrou_);
        demande_.store(true, std::memory_order_release);
    }
    condition_.notify_all();
}

bool ArretSequence::attendreJusqua(Horloge::time_point echeance)
{
    std::unique_lock<std::mutex> garde(verrou_);
    // In slices of a day at most, so that no deadline, however far, reaches
    // the system call as a time it cannot hold.
    while (!demande()) {
        const Horloge::time_point maintenant = Horloge::now();
        if (maintenant >= echeance)
            return false;
        const Horloge::time_point limite = echeance - maintenant > std::chrono::hours(24)
                                               ? maintenant + std::chrono::hours(24)
                                               : echeance;
        condition_.wait_until(garde, limite, [this] { return demande(); });
    }
    return true;
}

Cadence::~Cadence() = default;

Horloge::time_point echeancePas(Horloge::time_point debut, std::uint64_t numero, std::chrono::milliseconds delai)
{
    const std::int64_t pas = std::chrono::duration_cast<std::chrono::nanoseconds>(delai).count();
    if (pas <= 0)
        return debut;
    const std::int64_t marge
        = std::chrono::duration_cast<std::chrono::nanoseconds>(Horloge::time_point::max() - debut).count();
    if (numero > static_cast<std::uint64_t>(marge / pas))
        return Horloge::time_point::max();
    return debut
           + std::chrono::duration_cast<Horloge::duration>(
               std::chrono::nanoseconds(static_cast<std::int64_t>(numero) * pas));
}

CadenceReelle::CadenceReelle(std::chrono::microseconds avance) : avance_(std::max(avance, std::chrono::microseconds(0)))
{
}

Horloge::time_point CadenceReelle::maintenant()
{
    return Horloge::now();
}

bool CadenceReelle::attendreJusqua(Horloge::time_point echeance, ArretSequence &arret)
{
    if (arret.attendreJusqua(echeance - avance_))
        return false;
    while (Horloge::now() < echeance) {
        if (arret.demande())
            return false;
    }
    return !arret.demande();
}

void reveilsPrecis()
{
#ifdef __linux__
    // In nanoseconds. A failure only leaves the default slack.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
#endif
}

namespace {

// The deadlines of a run, moved on by the lateness of a late step.
class Horaire
{
public:
    Horaire(Horloge::time_point debut, std::chrono::milliseconds delai) : debut_(debut), delai_(delai) {}

    // When write `numero` (1 for the first) is due.
    Horloge::time_point echeance(std::uint64_t numero) const { return echeancePas(debut_, numero - 1, delai_); }

    // What write `numero`, made at `instant`, carries into the journal.
    RetardPas retard(std::uint64_t numero, Horloge::time_point instant) const
    {
        const std::chrono::nanoseconds r = instant - echeance(numero);
        return enRetard(r) ? RetardPas{numero, r.count()} : RetardPas{};
    }

    // Write `numero` ended at `instant`. Late, it is held a whole delay from
    // there: the schedule moves by its lateness instead of catching up.
    void ecrite(std::uint64_t numero, Horloge::time_point instant)
    {
        const std::chrono::nanoseconds r = instant - echeance(numero);
        if (enRetard(r))
            debut_ += std::chrono::duration_cast<Horloge::duration>(r);
    }

private:
    bool enRetard(std::chrono::nanoseconds retard) const
    {
        return delai_.count() > 0 && retard > std::chrono::nanoseconds(delai_) / 2;
    }

    Horloge::time_point debut_;
    std::chrono::milliseconds delai_;
};

} // namespace

FinSequence jouerSequence(const PlanSequence &plan, Cadence &cadence, ArretSequence &arret, const EcritureOctet &ecrire)
{
    const auto ecrireOctet = [&ecrire](std::uint8_t octet, const RetardPas &retard) {
        if (ecrire)
            return ecrire(octet, retard);
        return retard.enRetard() ? ecrirePasEnRetard(ADRESSE_PORT, octet, retard)
                                 : DlPortWritePortUchar(ADRESSE_PORT, octet);
    };
    // A stop still leaves the lines clear, as the end of a run does.
    const auto arreter = [&]() { return ecrireOctet(0, {}) ? FinSequence::Arretee : FinSequence::EchecEcriture; };

    if (plan.pas.empty())
        return ecrireOctet(0, {}) ? FinSequence::Terminee : FinSequence::EchecEcriture;

    Horaire horaire(cadence.maintenant(), plan.delai);
    // A delay-0 run is never late: it does not even read the clock.
    const bool cadencee = plan.delai.count() > 0;
    std::uint64_t numero = 0;
    // The next write, its wait done: its lateness is taken just before it,
    // and the schedule moved after it, so that a stall inside the write
    // (a slow board) does not bring on a burst either.
    const auto ecrireALHeure = [&](std::uint8_t octet) {
        ++numero;
        if (!ecrireOctet(octet, cadencee ? horaire.retard(numero, cadence.maintenant()) : RetardPas{}))
            return false;
        if (cadencee)
            horaire.ecrite(numero, cadence.maintenant());
        return true;
    };
    const auto jouerPas = [&](std::uint8_t octet) -> std::optional<FinSequence> {
        if (arret.demande())
            return arreter();
        if (!ecrireALHeure(octet))
            return FinSequence::EchecEcriture;
        if (!cadence.attendreJusqua(horaire.echeance(numero + 1), arret))
            return arreter();
        return std::nullopt;
    };

    // The counter is compared unrounded: a count of 2,5 plays cycles 1 and 2.
    for (std::uint64_t c = 1; static_cast<double>(c) <= plan.cycles; ++c) {
        for (std::uint8_t octet : plan.pas) {
            if (const auto fin = jouerPas(octet))
                return *fin;
        }
    }
    if (const auto fin = jouerPas(plan.pas.front()))
        return *fin;
    return ecrireALHeure(0) ? FinSequence::Terminee : FinSequence::EchecEcriture;
}

} // namespace moteur
