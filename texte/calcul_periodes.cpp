/*
 * Runs the period search on a worker thread for each request and hands the result back on this
 * object's thread. Each request carries the value of demande_ at its start. abandonner() raises
 * that value, and demander() calls abandonner() first, so a result from an older request is
 * dropped when it arrives. Before a new thread starts, the previous one is stopped and joined.
 */
#include "texte/calcul_periodes.h"

#include "modele/essai_vitesse.h"
#include "port_serie/passage.h"

namespace moteur {

namespace {

constexpr std::array<ModePas, 3> modesPas = {ModePas::UnePhase, ModePas::DeuxPhases, ModePas::DemiPas};

} // namespace

CalculPeriodes::CalculPeriodes(QObject *parent) : QObject(parent)
{
}

CalculPeriodes::~CalculPeriodes()
{
    abandonner();
}

void CalculPeriodes::abandonner()
{
    if (fil_.joinable()) {
        // The flag only asks the search to stop. join() then waits for the thread to return.
        annule_->store(true, std::memory_order_relaxed);
        fil_.join();
    }
    // A result already handed over is dropped by its number.
    ++demande_;
    enCours_ = false;
}

void CalculPeriodes::demander(const ParametresBanc &parametres)
{
    abandonner();
    // Each thread keeps its own flag through the shared pointer captured by value.
    annule_ = std::make_shared<std::atomic<bool>>(false);
    enCours_ = true;
    const std::uint64_t numero = demande_;
    fil_ = std::thread([this, parametres, numero, annule = annule_] {
        const Avancement avancement(annule.get(), {});
        Periodes periodes{};
        for (std::size_t m = 0; m < modesPas.size(); ++m) {
            periodes[m] = periodeMinimaleDepuisRepos(modesPas[m], parametres, avancement);
            if (avancement.annule())
                return;
        }
        // Queued to this object, which joins the thread before it goes away.
        confierAuFil(this, [this, parametres, periodes, numero] {
            // A newer request or abandonner() has raised demande_ since this one began, so this
            // result is stale.
            if (numero != demande_)
                return;
            // The thread only returns after posting this, so the join is brief, and it leaves fil_
            // free for the next request.
            fil_.join();
            enCours_ = false;
            emit calculees(parametres, periodes);
        });
    });
}

} // namespace moteur
