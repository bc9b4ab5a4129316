/*
 * Hands the workbook writer's function table only to a caller passing the same MOTEUR_VERSION
 * string, otherwise null.
 */
#include "classeur/module_classeur.h"

#include <cstring>

namespace {

const moteur::ModuleClasseur TABLE = {&moteur::ecrireClasseur};

} // namespace

extern "C" __attribute__((visibility("default"))) const void *moteur_module(const char *version)
{
    return version && std::strcmp(version, MOTEUR_VERSION) == 0 ? &TABLE : nullptr;
}
