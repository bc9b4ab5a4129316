// The driver DLL back end on Windows (or Wine), with the real loader and
// stand-in DLLs. Each case puts one folder of stand-ins on the DLL search
// path:
//   cas\dlportio_et_inpout  dlportio.dll and inpoutx64.dll
//   cas\inpout              inpoutx64.dll, driver open
//   cas\inpout_ancienne     inpoutx64.dll without IsInpOutDriverOpen
//   cas\inpout_ferme        inpoutx64.dll, driver not open
//   cas\vide                nothing
//   cas\illisible_et_inpout a dlportio.dll that is no DLL, and inpoutx64.dll
//   cas\illisible           that dlportio.dll alone
// Prints one line per check and "N passed, M failed"; exits 1 on failure.

#include "port/choix.h"
#include "port/pilote_dll.h"
#include "port/port.h"
#include "windows/verifications.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
// SetDllDirectoryA puts one case folder on the DLL search path; passing nullptr puts the default
// search order back, which each Cas does when it is destroyed.
__declspec(dllimport) int __stdcall SetDllDirectoryA(const char *dossier);
__declspec(dllimport) void *__stdcall GetModuleHandleA(const char *nom);
__declspec(dllimport) unsigned long __stdcall GetModuleFileNameA(void *module, char *nom, unsigned long taille);
__declspec(dllimport) int __stdcall SetEnvironmentVariableA(const char *nom, const char *valeur);
}

using namespace moteur;

namespace {

// GetModuleFileNameA with a null module gives the path of the running executable, and cutting at
// the last slash or backslash leaves its folder; if there is no separator, npos keeps the whole
// string.
std::string dossierProgramme()
{
    char chemin[1024] = {};
    GetModuleFileNameA(nullptr, chemin, sizeof chemin);
    std::string s = chemin;
    return s.substr(0, s.find_last_of("\\/"));
}

// One folder of stand-ins on the search path, with an empty journal.
class Cas
{
public:
    explicit Cas(const std::string &nom) : dossier_(dossierProgramme() + "\\cas\\" + nom)
    {
        journal_ = dossier_ + "\\journal.txt";
        std::remove(journal_.c_str());
        SetDllDirectoryA(dossier_.c_str());
        SetEnvironmentVariableA("MOTEUR_JOURNAL_DLL", journal_.c_str());
        std::printf("-- %s\n", nom.c_str());
    }
    // Locals declared after the Cas are destroyed first, so a back end unloads its DLL before the
    // default search path comes back.
    ~Cas() { SetDllDirectoryA(nullptr); }

    // Empty lines are skipped; a journal that was never created fails to open and gives an empty
    // list, which is what "nothing was called" compares against.
    std::vector<std::string> journal() const
    {
        std::vector<std::string> lignes;
        std::ifstream f(journal_);
        for (std::string ligne; std::getline(f, ligne);)
            if (!ligne.empty())
                lignes.push_back(ligne);
        return lignes;
    }

    void effacerJournal() const { std::remove(journal_.c_str()); }

private:
    std::string dossier_;
    std::string journal_;
};

// GetModuleHandleA finds only modules already loaded in this process, so a null result shows the
// back end unloaded or never loaded that DLL.
bool charge(const char *dll)
{
    return GetModuleHandleA(dll) != nullptr;
}

void dlportioAvantInpout()
{
    Cas cas("dlportio_et_inpout");
    comparer(bibliothequesPresentes(), {"dlportio.dll", "inpoutx64.dll"}, "les deux DLL sont vues, dans l'ordre");
    DorsalDll dorsal;
    verifier(dorsal.ouvrir(), "ouverture");
    comparer(dorsal.nom(), std::string("0x378 (dlportio.dll)"), "dlportio.dll est prise d'abord");
    // Opening the dlportio family calls nothing in the DLL, so the journal is still empty.
    comparer(cas.journal(), {}, "l'ouverture n'écrit rien");
    verifier(!charge("inpoutx64.dll"), "inpoutx64.dll n'est pas chargée");

    verifier(dorsal.ecrireDonnees(0x05) && dorsal.ecrireDonnees(0xFA), "écritures");
    std::uint8_t lu = 0;
    verifier(dorsal.lireDonnees(lu) && lu == 0xFA, "relecture du dernier octet", std::to_string(lu));
    comparer(cas.journal(),
             {"dlportio.dll DlPortWritePortUchar 888 5", "dlportio.dll DlPortWritePortUchar 888 250",
              "dlportio.dll DlPortReadPortUchar 888"},
             "entrées DlPort appelées à l'adresse 0x378");

    dorsal.fermer();
    verifier(!charge("dlportio.dll"), "la fermeture décharge la DLL");
    // Still three lines, so closing added no call.
    comparer(cas.journal().size(), std::size_t(3), "la fermeture n'écrit rien");
}

void inpoutQuandDlportioManque()
{
    Cas cas("inpout");
    comparer(bibliothequesPresentes(), {"inpoutx64.dll"}, "seule inpoutx64.dll est vue");
    DorsalDll dorsal;
    verifier(dorsal.ouvrir(), "ouverture");
    comparer(dorsal.nom(), std::string("0x378 (inpoutx64.dll)"), "repli sur inpoutx64.dll");
    comparer(cas.journal(), {"inpoutx64.dll IsInpOutDriverOpen"}, "le pilote est vérifié, rien n'est écrit");

    // The IsInpOutDriverOpen line from opening is erased so that only the write and the read are
    // compared.
    cas.effacerJournal();
    verifier(dorsal.ecrireDonnees(0x0C), "écriture");
    std::uint8_t lu = 0;
    verifier(dorsal.lireDonnees(lu) && lu == 0x0C, "relecture sans l'octet haut d'Inp32", std::to_string(lu));
    comparer(cas.journal(), {"inpoutx64.dll Out32 888 12", "inpoutx64.dll Inp32 888"},
             "Out32 puis Inp32 à l'adresse 0x378");
}

void inpoutSansControle()
{
    Cas cas("inpout_ancienne");
    DorsalDll dorsal;
    verifier(dorsal.ouvrir(), "une DLL sans IsInpOutDriverOpen est acceptée");
    comparer(cas.journal(), {}, "rien n'est appelé à l'ouverture");
    verifier(dorsal.ecrireDonnees(0x03), "écriture");
    comparer(cas.journal(), {"inpoutx64.dll Out32 888 3"}, "Out32 à l'adresse 0x378");
}

void piloteFerme()
{
    Cas cas("inpout_ferme");
    DorsalDll dorsal;
    // Here IsInpOutDriverOpen returns 0, so opening is refused even though the DLL loads.
    verifier(!dorsal.ouvrir(), "refus quand le pilote n'est pas ouvert");
    verifier(dorsal.erreur() == ErreurPort::PeripheriqueIntrouvable, "erreur : périphérique introuvable");
    const std::string raison = dorsal.errorString();
    verifier(contient(raison, "dlportio.dll : introuvable ; inpoutx64.dll : pilote non ouvert"),
             "la raison dit ce qui manque à chaque DLL", raison);
    verifier(!charge("inpoutx64.dll"), "la DLL refusée est déchargée");
    comparer(cas.journal(), {"inpoutx64.dll IsInpOutDriverOpen"}, "rien n'est écrit");
    // After the failed open the error turns into PeripheriqueNonOuvert, and the journal keeps its
    // single line, so no Out32 was called.
    verifier(!dorsal.ecrireDonnees(1) && dorsal.erreur() == ErreurPort::PeripheriqueNonOuvert,
             "écrire ensuite échoue sans appel");
    comparer(cas.journal().size(), std::size_t(1), "toujours rien d'écrit");
}

void aucuneDll()
{
    Cas cas("vide");
    verifier(bibliothequesPresentes().empty(), "aucune DLL vue");
    DorsalDll dorsal;
    verifier(!dorsal.ouvrir(), "l'ouverture échoue");
    verifier(dorsal.erreur() == ErreurPort::PeripheriqueIntrouvable, "erreur : périphérique introuvable");
    const std::string raison = dorsal.errorString();
    std::printf("        raison : %s\n", raison.c_str());
    verifier(contient(raison, "(dlportio.dll : introuvable ; inpoutx64.dll : introuvable)"),
             "la raison nomme les DLL cherchées", raison);
    verifier(contient(raison, "installé une fois en tant qu'administrateur"), "la raison dit d'installer le pilote",
             raison);
}

void dllIllisible()
{
    {
        Cas cas("illisible_et_inpout");
        comparer(bibliothequesPresentes(), {"dlportio.dll", "inpoutx64.dll"},
                 "une DLL qui ne se charge pas compte comme présente");
        DorsalDll dorsal;
        verifier(dorsal.ouvrir(), "repli sur inpoutx64.dll");
        comparer(dorsal.nom(), std::string("0x378 (inpoutx64.dll)"), "inpoutx64.dll est prise");
    }
    {
        Cas cas("illisible");
        DorsalDll dorsal;
        verifier(!dorsal.ouvrir(), "l'ouverture échoue");
        const std::string raison = dorsal.errorString();
        verifier(contient(raison, "(dlportio.dll : ce n'est pas une bibliothèque Windows 64 bits ; "
                                  "inpoutx64.dll : introuvable)"),
                 "la raison dit que dlportio.dll est inutilisable", raison);
    }
}

void choixAuto()
{
    {
        Cas cas("vide");
        // With no DLL in the folder, Auto gives the simulated register.
        auto dorsal = creerDorsal({ModePort::Auto, {}});
        verifier(dorsal->estSimule(), "auto sans DLL : registre simulé");
    }
    {
        Cas cas("inpout_ferme");
        // When a DLL is present, Auto still returns the DLL back end even if opening it will fail.
        auto dorsal = creerDorsal({ModePort::Auto, {}});
        verifier(!dorsal->estSimule(), "auto avec une DLL : le pilote est essayé");
        verifier(!dorsal->ouvrir(), "son échec reste visible, pour proposer la simulation");
    }
    {
        Cas cas("inpout");
        verifier(creerDorsal({ModePort::Simulation, {}})->estSimule(), "simulation demandée : registre simulé");
        auto dorsal = creerDorsal({ModePort::Auto, {}});
        verifier(!dorsal->estSimule() && dorsal->ouvrir(), "auto avec inpoutx64.dll : ouvert");
        // After installerDorsal takes the opened back end, the DlPort functions go through it; a
        // write to 0x379 is refused and leaves no line in the journal.
        installerDorsal(std::move(dorsal));
        cas.effacerJournal();
        verifier(DlPortWritePortUchar(ADRESSE_PORT, 0x09), "écriture par la façade");
        verifier(DlPortReadPortUchar(ADRESSE_PORT) == 0x09, "relecture par la façade");
        verifier(!DlPortWritePortUchar(0x379, 0x01), "autre adresse refusée");
        // The back end is removed before the journal and the loaded modules are checked, since
        // removing it is what unloads inpoutx64.dll.
        installerDorsal(nullptr);
        comparer(cas.journal(), {"inpoutx64.dll Out32 888 9", "inpoutx64.dll Inp32 888"},
                 "la façade passe par la DLL, à l'adresse 0x378 seulement");
        verifier(!charge("inpoutx64.dll"), "retirer le dorsal décharge la DLL");
    }
}

} // namespace

// The cases run one after another, each setting its own folder and journal, and bilan gives the
// exit code from all the checks.
int main()
{
    dlportioAvantInpout();
    inpoutQuandDlportioManque();
    inpoutSansControle();
    piloteFerme();
    aucuneDll();
    dllIllisible();
    choixAuto();
    return bilan();
}
