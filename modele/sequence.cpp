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
        const Horloge::time_point limite =
            echeance - maintenant > std::chrono::hours(24) ? maintenant + std::chrono::hours(24) : echeance;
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
    const std::int64_t marge = std::chrono::duration_cast<std::chrono::nanoseconds>(Horloge::time_point::max() - debut).count();
    if (numero > static_cast<std::uint64_t>(marge / pas))
        return Horloge::time_point::max();
    return debut + std::chrono::duration_cast<Horloge::duration>(
                       std::chrono::nanoseconds(static_cast<std::int64_t>(numero) * pas));
}

CadenceReelle::CadenceReelle(std::chrono::microseconds avance) : avance_(std::max(avance, std::chrono::microseconds(0)))
{
}

void CadenceReelle::demarrer()
{
    debut_ = Horloge::now();
}

bool CadenceReelle::attendrePas(std::uint64_t numero, std::chrono::milliseconds delai, ArretSequence &arret)
{
    const Horloge::time_point echeance = echeancePas(debut_, numero, delai);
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

FinSequence jouerSequence(const PlanSequence &plan, Cadence &cadence, ArretSequence &arret, const EcritureOctet &ecrire)
{
    const auto ecrireOctet = [&ecrire](std::uint8_t octet) {
        return ecrire ? ecrire(octet) : DlPortWritePortUchar(ADRESSE_PORT, octet);
    };
    // A stop still leaves the lines clear, as the end of a run does.
    const auto arreter = [&]() { return ecrireOctet(0) ? FinSequence::Arretee : FinSequence::EchecEcriture; };

    if (plan.pas.empty())
        return ecrireOctet(0) ? FinSequence::Terminee : FinSequence::EchecEcriture;

    cadence.demarrer();
    std::uint64_t numero = 0;
    const auto jouerPas = [&](std::uint8_t octet) -> std::optional<FinSequence> {
        if (arret.demande())
            return arreter();
        if (!ecrireOctet(octet))
            return FinSequence::EchecEcriture;
        if (!cadence.attendrePas(++numero, plan.delai, arret))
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
    return ecrireOctet(0) ? FinSequence::Terminee : FinSequence::EchecEcriture;
}

} // namespace moteur
