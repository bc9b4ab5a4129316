#pragma once
// The workbook as a module of its own (moteur-classeur): the program loads
// it, and libxlsxwriter with it, on the first export of a workbook only.

#include "classeur/classeur.h"

namespace moteur {

struct ModuleClasseur
{
    ResultatClasseur (*ecrire)(const std::string &chemin, const HistoriqueChronogramme &historique,
                               const DonneesClasseur &donnees, const Avancement &avancement);
};

} // namespace moteur
