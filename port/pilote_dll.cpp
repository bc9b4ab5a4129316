/*
 * Reaches the parallel port's data register through a driver DLL chosen at run time, with loading,
 * entry lookup and unloading left to a ChargeurDll so the choice logic runs without Windows.
 * ouvrir() walks the candidates in order through essayer(), which loads one, binds the read and
 * write entries of its family and keeps the module only if all checks pass. lireDonnees() and
 * ecrireDonnees() then call through those pointers, after pret() refuses any access before a
 * successful ouvrir(). fermer() frees the module and clears every pointer, so the back end can be
 * opened again.
 */
#include "port/pilote_dll.h"

#include <cstdio>

#ifdef _WIN32
// Kernel32, declared here with the few types the back end needs.
extern "C" {
__declspec(dllimport) void *__stdcall LoadLibraryW(const wchar_t *nom);
// Declared as returning EntreeBrute, so the loader's entree lambda passes the result on without a
// cast.
__declspec(dllimport) moteur::EntreeBrute __stdcall GetProcAddress(void *module, const char *nom);
__declspec(dllimport) int __stdcall FreeLibrary(void *module);
__declspec(dllimport) unsigned long __stdcall GetLastError(void);
}
#endif

namespace moteur {

namespace {

// Looked up by exact name in the loaded module; the same strings name the missing entry in the
// failure message.
const char *const LIRE_DLPORTIO = "DlPortReadPortUchar";
const char *const ECRIRE_DLPORTIO = "DlPortWritePortUchar";
const char *const LIRE_INPOUT = "Inp32";
const char *const ECRIRE_INPOUT = "Out32";
const char *const PILOTE_OUVERT_INPOUT = "IsInpOutDriverOpen";

// Inp32 and Out32 take the address as a 16-bit value; 0x378 fits.
const short ADRESSE_COURTE = static_cast<short>(ADRESSE_PORT);

// Hex text of ADRESSE_PORT in capitals, used as the back end's name and in its messages.
std::string adresseTexte()
{
    char tampon[16];
    std::snprintf(tampon, sizeof tampon, "0x%X", static_cast<unsigned>(ADRESSE_PORT));
    return tampon;
}

} // namespace

// Reads wchar_t units one by one, joins a high and low surrogate into one code point, turns any
// unpaired surrogate or value above U+10FFFF into U+FFFD, then writes it as 1 to 4 UTF-8 bytes.
std::string versUtf8(const std::wstring &texte)
{
    std::string sortie;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        char32_t c = static_cast<char32_t>(texte[i]);
        // Surrogate pairs where wchar_t is 16 bits (Windows).
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < texte.size()) {
            const char32_t bas = static_cast<char32_t>(texte[i + 1]);
            if (bas >= 0xDC00 && bas <= 0xDFFF) {
                // For example D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and
                // the low unit is consumed.
                c = 0x10000 + ((c - 0xD800) << 10) + (bas - 0xDC00);
                ++i;
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            sortie += static_cast<char>(c);
        } else if (c < 0x800) {
            // For example U+00E9: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            sortie += static_cast<char>(0xC0 | (c >> 6));
            sortie += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            sortie += static_cast<char>(0xE0 | (c >> 12));
            sortie += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            sortie += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            sortie += static_cast<char>(0xF0 | (c >> 18));
            sortie += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            sortie += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            sortie += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return sortie;
}

std::vector<CandidatDll> candidatsParDefaut()
{
    // A DLL of the other word size does not load: take the one for this build.
    const wchar_t *inpout = sizeof(void *) == 8 ? L"inpoutx64.dll" : L"inpout32.dll";
    return {{L"dlportio.dll", FamilleDll::DlPortIo}, {inpout, FamilleDll::InpOut}};
}

#ifdef _WIN32
// Not-found codes leave `detail` empty, so callers treat the DLL as absent; any other failure
// gives a reason, and bibliothequesPresentes then counts the DLL as present.
ChargeurDll chargeurSysteme()
{
    ChargeurDll c;
    c.charger = [](const std::wstring &nom, std::string &detail) -> void * {
        void *module = LoadLibraryW(nom.c_str());
        if (!module) {
            const unsigned long code = GetLastError();
            // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_MOD_NOT_FOUND
            if (code == 2 || code == 3 || code == 126)
                detail.clear();
            else if (code == 193) // ERROR_BAD_EXE_FORMAT
                detail = sizeof(void *) == 8 ? "ce n'est pas une bibliothèque Windows 64 bits"
                                             : "ce n'est pas une bibliothèque Windows 32 bits";
            else
                detail = "ne se charge pas (erreur Windows " + std::to_string(code) + ")";
        }
        return module;
    };
    c.entree = [](void *module, const char *entree) { return GetProcAddress(module, entree); };
    c.liberer = [](void *module) { FreeLibrary(module); };
    return c;
}

DorsalDll::DorsalDll() : DorsalDll(chargeurSysteme())
{
}

std::vector<std::string> bibliothequesPresentes()
{
    return bibliothequesPresentes(chargeurSysteme(), candidatsParDefaut());
}
#endif

DorsalDll::DorsalDll(ChargeurDll chargeur, std::vector<CandidatDll> candidats)
    : chargeur_(std::move(chargeur)), candidats_(std::move(candidats))
{
}

DorsalDll::~DorsalDll()
{
    fermer();
}

std::string DorsalDll::nom() const
{
    if (const CandidatDll *c = candidatActif())
        return adresseTexte() + " (" + versUtf8(c->nom) + ")";
    return adresseTexte();
}

const CandidatDll *DorsalDll::candidatActif() const
{
    // actif_ means something only while module_ is set; it keeps its old value after fermer().
    return module_ ? &candidats_[actif_] : nullptr;
}

std::string DorsalDll::essayer(std::size_t indice)
{
    const CandidatDll &candidat = candidats_[indice];
    std::string detail;
    // Nothing is changed on this object until every check has passed, so a failed try leaves the
    // back end closed.
    void *module = chargeur_.charger(candidat.nom, detail);
    if (!module)
        return detail.empty() ? "introuvable" : detail;

    // Frees the module before returning the reason, so a candidate rejected for a missing entry or
    // a closed driver is never left loaded.
    const auto abandonner = [&](const std::string &pourquoi) {
        chargeur_.liberer(module);
        return pourquoi;
    };
    const auto manque = [](const char *entree) { return std::string("entrée ") + entree + " absente"; };

    if (candidat.famille == FamilleDll::DlPortIo) {
        const EntreeBrute lire = chargeur_.entree(module, LIRE_DLPORTIO);
        if (!lire)
            return abandonner(manque(LIRE_DLPORTIO));
        const EntreeBrute ecrire = chargeur_.entree(module, ECRIRE_DLPORTIO);
        if (!ecrire)
            return abandonner(manque(ECRIRE_DLPORTIO));
        lireDlPortIo_ = reinterpret_cast<LectureDlPortIo>(lire);
        ecrireDlPortIo_ = reinterpret_cast<EcritureDlPortIo>(ecrire);
    } else {
        const EntreeBrute lire = chargeur_.entree(module, LIRE_INPOUT);
        if (!lire)
            return abandonner(manque(LIRE_INPOUT));
        const EntreeBrute ecrire = chargeur_.entree(module, ECRIRE_INPOUT);
        if (!ecrire)
            return abandonner(manque(ECRIRE_INPOUT));
        // Older DLLs lack the check; their driver is then taken on trust.
        if (const EntreeBrute ouvert = chargeur_.entree(module, PILOTE_OUVERT_INPOUT)) {
            // A zero from IsInpOutDriverOpen rejects the DLL even though its entries exist.
            if (!reinterpret_cast<PiloteOuvertInpOut>(ouvert)())
                return abandonner("pilote non ouvert");
        }
        inp32_ = reinterpret_cast<LectureInpOut>(lire);
        out32_ = reinterpret_cast<EcritureInpOut>(ecrire);
    }
    module_ = module;
    actif_ = indice;
    return {};
}

// Returns at once when a module is already held; otherwise the first candidate that succeeds wins.
bool DorsalDll::ouvrir()
{
    if (module_)
        return true;
    std::string bilan;
    for (std::size_t i = 0; i < candidats_.size(); ++i) {
        const std::string echec = essayer(i);
        if (echec.empty()) {
            effacerErreur();
            return true;
        }
        // Builds, for example, "dlportio.dll : introuvable ; inpoutx64.dll : pilote non ouvert";
        // an empty candidate list is reported as "aucune à essayer".
        bilan += (bilan.empty() ? "" : " ; ") + versUtf8(candidats_[i].nom) + " : " + echec;
    }
    definirErreur(ErreurPort::PeripheriqueIntrouvable,
                  "aucune bibliothèque d'accès au port utilisable (" + (bilan.empty() ? "aucune à essayer" : bilan)
                      + ") ; le pilote livré avec l'une d'elles doit être installé une fois en tant "
                        "qu'administrateur, et la bibliothèque placée à côté du programme");
    return false;
}

bool DorsalDll::pret()
{
    // The error is set here, so each read or write before ouvrir() fails with
    // PeripheriqueNonOuvert and the port's name.
    if (module_)
        return true;
    definirErreur(ErreurPort::PeripheriqueNonOuvert,
                  texteErreur(ErreurPort::PeripheriqueNonOuvert) + " (" + nom() + ")");
    return false;
}

bool DorsalDll::lireDonnees(std::uint8_t &octet)
{
    if (!pret())
        return false;
    // The family of the active candidate says which pair of pointers essayer() bound; Inp32
    // returns a short, of which only the low 8 bits are kept.
    if (candidats_[actif_].famille == FamilleDll::DlPortIo)
        octet = lireDlPortIo_(ADRESSE_PORT);
    else
        octet = static_cast<std::uint8_t>(inp32_(ADRESSE_COURTE) & 0xFF);
    effacerErreur();
    return true;
}

bool DorsalDll::ecrireDonnees(std::uint8_t octet)
{
    if (!pret())
        return false;
    if (candidats_[actif_].famille == FamilleDll::DlPortIo)
        ecrireDlPortIo_(ADRESSE_PORT, octet);
    else
        out32_(ADRESSE_COURTE, static_cast<short>(octet));
    effacerErreur();
    return true;
}

void DorsalDll::fermer()
{
    // Does nothing when not open, so the destructor may call it after an explicit fermer().
    if (!module_)
        return;
    chargeur_.liberer(module_);
    module_ = nullptr;
    lireDlPortIo_ = nullptr;
    ecrireDlPortIo_ = nullptr;
    inp32_ = nullptr;
    out32_ = nullptr;
}

std::vector<std::string> bibliothequesPresentes(const ChargeurDll &chargeur, const std::vector<CandidatDll> &candidats)
{
    std::vector<std::string> presentes;
    for (const CandidatDll &c : candidats) {
        std::string detail;
        void *module = chargeur.charger(c.nom, detail);
        if (module)
            chargeur.liberer(module);
        // A DLL counts when it loaded, or when it failed for a reason other than not being found;
        // one that is simply missing is left out.
        if (module || !detail.empty())
            presentes.push_back(versUtf8(c.nom));
    }
    return presentes;
}

} // namespace moteur
