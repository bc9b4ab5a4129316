/*
 * Test helpers that need no Qt: each check prints one line, "ok" with its name or "ECHEC" with its
 * name and, when given, the obtained and expected values. Each check adds to one of two counters
 * shared by the whole program. bilan() prints the totals and returns the exit status, so it is
 * called once all checks have run.
 */
#pragma once
// The checks of the programs run under Wine, which have no Qt: one line per
// check, a count at the end.

#include <cstdio>
#include <string>
#include <vector>

namespace moteur {

inline int reussis = 0;
// Inline variables, so every file that includes this header shares one pair of counters rather
// than having its own.
inline int echoues = 0;

inline void verifier(bool condition, const std::string &quoi, const std::string &detail = {})
{
    if (condition) {
        ++reussis;
        std::printf("ok      %s\n", quoi.c_str());
    } else {
        ++echoues;
        // The detail goes after " : " only when there is one, so a bare failed check reads "ECHEC
        // name".
        std::printf("ECHEC   %s%s%s\n", quoi.c_str(), detail.empty() ? "" : " : ", detail.c_str());
    }
}

inline std::string joindre(const std::vector<std::string> &lignes)
{
    // Example: {"a", "b"} gives "[a | b]", and an empty list gives "[]".
    std::string texte = "[";
    for (std::size_t i = 0; i < lignes.size(); ++i)
        texte += (i ? " | " : "") + lignes[i];
    return texte + "]";
}

inline void comparer(const std::vector<std::string> &obtenu, const std::vector<std::string> &attendu,
                     const std::string &quoi)
{
    verifier(obtenu == attendu, quoi, "obtenu " + joindre(obtenu) + ", attendu " + joindre(attendu));
}

inline void comparer(const std::string &obtenu, const std::string &attendu, const std::string &quoi)
{
    verifier(obtenu == attendu, quoi, "obtenu \"" + obtenu + "\", attendu \"" + attendu + "\"");
}

inline void comparer(std::size_t obtenu, std::size_t attendu, const std::string &quoi)
{
    verifier(obtenu == attendu, quoi, "obtenu " + std::to_string(obtenu) + ", attendu " + std::to_string(attendu));
}

inline bool contient(const std::string &texte, const std::string &morceau)
{
    return texte.find(morceau) != std::string::npos;
}

// "N passed, M failed"; the program's exit status.
inline int bilan()
{
    std::printf("%d passed, %d failed\n", reussis, echoues);
    return echoues == 0 ? 0 : 1;
}

} // namespace moteur
