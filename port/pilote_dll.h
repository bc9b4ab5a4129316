#pragma once
// Windows back end: the data register at ADRESSE_PORT through a port-I/O
// driver DLL loaded at run time. The choice of the DLL and its calls build
// on every system, behind a loader that tests replace; only the real loader
// needs Windows.

#include "port/port.h"

#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#define MOTEUR_STDCALL __stdcall
#else
#define MOTEUR_STDCALL
#endif

namespace moteur {

// The entries of the two families of driver DLLs.
using LectureDlPortIo = unsigned char(MOTEUR_STDCALL *)(unsigned long port);
using EcritureDlPortIo = void(MOTEUR_STDCALL *)(unsigned long port, unsigned char valeur);
using LectureInpOut = short(MOTEUR_STDCALL *)(short port);
using EcritureInpOut = void(MOTEUR_STDCALL *)(short port, short valeur);
using PiloteOuvertInpOut = int(MOTEUR_STDCALL *)();

enum class FamilleDll {
    DlPortIo, // DlPortReadPortUchar, DlPortWritePortUchar
    InpOut    // Inp32, Out32, and IsInpOutDriverOpen where the DLL has it
};

struct CandidatDll
{
    std::wstring nom; // as given to the loader: a file name or a path
    FamilleDll famille;
};

// dlportio.dll, then inpoutx64.dll in a 64-bit build or inpout32.dll.
std::vector<CandidatDll> candidatsParDefaut();

// An entry as the loader returns it, before its cast to the real type.
using EntreeBrute = void (*)();

// How DLLs are found and loaded. `charger` returns nullptr when it fails and
// then says why in `detail`, left "" when the DLL was simply not found.
struct ChargeurDll
{
    std::function<void *(const std::wstring &nom, std::string &detail)> charger;
    std::function<EntreeBrute(void *module, const char *entree)> entree;
    std::function<void(void *module)> liberer;
};

#ifdef _WIN32
// LoadLibraryW, GetProcAddress, FreeLibrary.
ChargeurDll chargeurSysteme();
#endif

class DorsalDll : public DorsalPort
{
public:
#ifdef _WIN32
    DorsalDll();
#endif
    explicit DorsalDll(ChargeurDll chargeur, std::vector<CandidatDll> candidats = candidatsParDefaut());
    ~DorsalDll() override;

    DorsalDll(const DorsalDll &) = delete;
    DorsalDll &operator=(const DorsalDll &) = delete;

    // "0x378", then "0x378 (dlportio.dll)" once a DLL is in use.
    std::string nom() const override;
    // Takes the first candidate that loads, has its entries and, where it can
    // tell, has its driver running. Writes nothing.
    bool ouvrir() override;
    bool lireDonnees(std::uint8_t &octet) override;
    bool ecrireDonnees(std::uint8_t octet) override;
    // Unloads the DLL without writing; the lines keep their last byte.
    void fermer() override;

    // The candidate in use; nullptr when not open.
    const CandidatDll *candidatActif() const;

private:
    // Loads candidate `indice` and takes its entries; "" on success, else why not.
    std::string essayer(std::size_t indice);
    bool pret();

    ChargeurDll chargeur_;
    std::vector<CandidatDll> candidats_;
    void *module_ = nullptr;
    std::size_t actif_ = 0;
    LectureDlPortIo lireDlPortIo_ = nullptr;
    EcritureDlPortIo ecrireDlPortIo_ = nullptr;
    LectureInpOut inp32_ = nullptr;
    EcritureInpOut out32_ = nullptr;
};

// The names of `candidats` that are on this PC, in order, found by loading
// each one and freeing it at once, so along the very search path that
// opening uses. A DLL that is there but does not load counts: opening it
// will then tell the user why. "auto" uses the DLL back end only when this
// is not empty.
std::vector<std::string> bibliothequesPresentes(const ChargeurDll &chargeur, const std::vector<CandidatDll> &candidats);
#ifdef _WIN32
std::vector<std::string> bibliothequesPresentes();
#endif

// UTF-8 of a file name, for messages.
std::string versUtf8(const std::wstring &texte);

} // namespace moteur
