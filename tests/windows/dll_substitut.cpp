// Stand-in for a port-I/O driver DLL: keeps the data register in memory and
// appends every call to the file named by MOTEUR_JOURNAL_DLL, one line each,
// e.g. "inpoutx64.dll Out32 888 5".
// Built with -DNOM_DLL="..." and either -DFAMILLE_DLPORTIO or the InpOut
// family, with -DPILOTE_OUVERT=0 or 1 to export IsInpOutDriverOpen.

#include <cstdarg>
#include <cstdio>

extern "C" __declspec(dllimport) unsigned long __stdcall GetEnvironmentVariableA(const char *nom, char *valeur,
                                                                                 unsigned long taille);

namespace {

unsigned char registre = 0;

void noter(const char *format, ...)
{
    char chemin[1024];
    const unsigned long longueur = GetEnvironmentVariableA("MOTEUR_JOURNAL_DLL", chemin, sizeof chemin);
    if (longueur == 0 || longueur >= sizeof chemin)
        return;
    std::FILE *f = std::fopen(chemin, "a");
    if (!f)
        return;
    std::fprintf(f, "%s ", NOM_DLL);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(f, format, arguments);
    va_end(arguments);
    std::fprintf(f, "\n");
    std::fclose(f);
}

} // namespace

extern "C" {

#ifdef FAMILLE_DLPORTIO

__declspec(dllexport) unsigned char __stdcall DlPortReadPortUchar(unsigned long port)
{
    noter("DlPortReadPortUchar %lu", port);
    return registre;
}

__declspec(dllexport) void __stdcall DlPortWritePortUchar(unsigned long port, unsigned char valeur)
{
    noter("DlPortWritePortUchar %lu %u", port, unsigned(valeur));
    registre = valeur;
}

#else

__declspec(dllexport) short __stdcall Inp32(short port)
{
    noter("Inp32 %d", int(port));
    // Only the low byte is the register; the rest must be ignored.
    return short(0x5A00 | registre);
}

__declspec(dllexport) void __stdcall Out32(short port, short valeur)
{
    noter("Out32 %d %d", int(port), int(valeur));
    registre = static_cast<unsigned char>(valeur);
}

#ifdef PILOTE_OUVERT
__declspec(dllexport) int __stdcall IsInpOutDriverOpen(void)
{
    noter("IsInpOutDriverOpen");
    return PILOTE_OUVERT;
}
#endif

#endif

} // extern "C"
