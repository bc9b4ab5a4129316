// A module as another version of the program would have built it: its entry
// point gives no table to this one.
#include <cstring>

namespace {
const int TABLE = 0;
}

extern "C" __attribute__((visibility("default"))) const void *moteur_module(const char *version)
{
    return version && std::strcmp(version, "0.0.0-autre") == 0 ? &TABLE : nullptr;
}
