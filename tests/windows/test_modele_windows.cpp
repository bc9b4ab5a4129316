// The lesson's model on Windows (or Wine), without Qt: the bench, the steps
// sent and made through the one follower of the journal, a run played by
// the sequence engine on the real clock, and the files it exports, under a
// C library set to French as the toolkit would leave it.
// Prints one line per check and "N passed, M failed"; exits 1 on failure.

#include "modele/axe_temps.h"
#include "modele/enregistreur.h"
#include "modele/exports.h"
#include "modele/phases.h"
#include "modele/sequence.h"
#include "modele/suivi_banc.h"
#include "commun/temps_journal.h"
#include "windows/verifications.h"

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

using namespace moteur;

namespace {

void champDesPas()
{
    const double attendus[4] = {0, 90, 180, 270};
    const std::uint8_t octets[4] = {2, 4, 3, 12};
    for (int i = 0; i < 4; ++i) {
        const double angle = ModeleBanc::champBobines(CircuitBanc::depuisOctet(octets[i])).angle();
        verifier(std::abs(std::remainder(angle - attendus[i], 360.0)) < 1e-9,
                 "champ de l'octet " + std::to_string(octets[i]), std::to_string(angle));
    }
}

void pasPerdusSelonLaVitesse()
{
    for (int delai : {70, 30}) {
        JournalEcritures journal(256);
        const std::int64_t depart = JournalEcritures::maintenantNs();
        SuiviBanc suivi(journal, depart), parImages(journal, depart);
        const std::int64_t fin = ecrireOndulation(journal, depart + 1000 * MS, delai, 5) + 2000 * MS;
        suivi.avancerJusqua(fin);
        for (std::int64_t t = depart; t < fin; t += 16 * MS)
            parImages.avancerJusqua(t);
        parImages.avancerJusqua(fin);
        const std::string quoi = "ondulation à " + std::to_string(delai) + " ms";
        // From rest at north the first write turns nothing: 19 steps.
        comparer(std::size_t(suivi.compteur().envoyes()), 19, quoi + " : pas envoyés");
        verifier(delai == 70 ? suivi.compteur().perdus() == 0 : suivi.compteur().perdus() > 0, quoi + " : pas perdus",
                 std::to_string(suivi.compteur().perdus()));
        verifier(parImages.compteur().effectues() == suivi.compteur().effectues()
                     && parImages.compteur().perdus() == suivi.compteur().perdus()
                     && parImages.modele().angleCumule() == suivi.modele().angleCumule(),
                 quoi + " : mêmes comptes image par image");
    }
}

void sequenceSurLHorlogeReelle()
{
    PlanSequence plan;
    plan.pas = {6, 7, 15, 14};
    plan.cycles = 2;
    plan.delai = std::chrono::milliseconds(2);
    std::vector<std::string> ecrits;
    CadenceReelle cadence;
    ArretSequence arret;
    const auto debut = std::chrono::steady_clock::now();
    const FinSequence fin = jouerSequence(plan, cadence, arret, [&](std::uint8_t octet, const RetardPas &) {
        ecrits.push_back(std::to_string(octet));
        return true;
    });
    const auto duree = std::chrono::steady_clock::now() - debut;
    verifier(fin == FinSequence::Terminee, "séquence jouée jusqu'au bout");
    comparer(ecrits, {"6", "7", "15", "14", "6", "7", "15", "14", "6", "0"}, "octets de la séquence");
    // Nine waits of 2 ms: never shorter, whatever the system's timer.
    verifier(duree >= std::chrono::milliseconds(18), "les pas durent leur délai");

    ArretSequence arretDemande;
    arretDemande.demander();
    ecrits.clear();
    const FinSequence arretee = jouerSequence(plan, cadence, arretDemande, [&](std::uint8_t octet, const RetardPas &) {
        ecrits.push_back(std::to_string(octet));
        return true;
    });
    verifier(arretee == FinSequence::Arretee, "arrêt demandé");
    verifier(!ecrits.empty() && ecrits.back() == "0", "0 écrit à l'arrêt");
}

void exportsEnFrancais()
{
    // The toolkit leaves the C library in the user's language.
    for (const char *nom : {"French_France.1252", "fr-FR", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, nom))
            break;
    }
    JournalEcritures journal(64);
    const std::int64_t origine = JournalEcritures::maintenantNs();
    EnregistreurChronogramme enregistreur(journal, nullptr, {}, origine);
    journal.consigner(2, origine + 1'000'250'000);
    journal.consigner(4, origine + 1'250'500'000);
    enregistreur.avancerJusqua(origine + 2000 * MS);
    const HistoriqueChronogramme &h = enregistreur.historique();
    const std::string csv = texteCsv(h, {h.debutNs, h.finNs}, origine, {';', ','}, true);
    // The model's currents, settled by the end of each hold.
    verifier(contient(csv, "\r\n1000,250;2;0;0;1;0;1,00;0,00;0,0;"), "CSV à la virgule décimale", csv);
    const std::string csvPoint = texteCsv(h, {h.debutNs, h.finNs}, origine, {',', '.'}, false);
    // East, and the earth's field 1.7° north of it; on a real port the
    // currents say they are simulated.
    verifier(contient(csvPoint, "\r\n1250.500,4,0,1,0,0,0.00,1.00,88.3,,")
                 && contient(csvPoint, "courant bobine 1 (simulé),courant bobine 2 (simulé),"),
             "CSV au point décimal", csvPoint);
    const std::string vcd = texteVcd(h, {h.debutNs, h.finNs}, origine);
    verifier(contient(vcd, "#1000250\n1b\n") && contient(vcd, "#1250500\n0b\n1c\n"), "VCD", vcd);
    comparer(texteTemps(-2.5, 0.5), "\u22122,5", "graduation négative");
    std::setlocale(LC_ALL, "C");
}

void phasesDesTroisModes()
{
    std::vector<std::string> champs;
    for (const LignePhase &l : lignesPhases({2, 6, 4, 7, 3, 15, 12, 14}))
        champs.push_back(l.champ);
    comparer(champs, {"N", "NE", "E", "SE", "S", "SO", "O", "NO"}, "demi-pas : directions du champ");
    comparer(lignesPhases({0, 1, 8, 9}).front().champ, "\u2014", "sans courant");
}

} // namespace

int main()
{
    champDesPas();
    pasPerdusSelonLaVitesse();
    sequenceSurLHorlogeReelle();
    exportsEnFrancais();
    phasesDesTroisModes();
    return bilan();
}
