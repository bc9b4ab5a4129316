// Fuzz target for the number reader of the sequence window: whatever the
// bytes typed, reading never crashes, an accepted text is a finite number
// whose conversions are defined, and a step value accepted by the range check
// always becomes a byte of 0 to 15.
#include "texte/lecture_nombre.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void verifier(bool condition)
{
    if (!condition)
        std::abort();
}

void essayer(const QString &texte, const QLocale &locale)
{
    const std::optional<double> valeur = moteur::lireNombre(texte, locale);
    // Same text, same answer: the check and the run read it twice.
    verifier(valeur == moteur::lireNombre(texte, locale));
    if (!valeur)
        return;
    verifier(std::isfinite(*valeur));
    // Blanks around never change the reading.
    verifier(moteur::lireNombre(QStringLiteral("  ") + texte + QStringLiteral(" "), locale) == valeur);

    const double arrondi = moteur::arrondiPair(*valeur);
    verifier(std::isfinite(arrondi) && std::fabs(arrondi - *valeur) <= 0.5);
    const auto entier = moteur::versEntier32(*valeur);
    if (entier)
        verifier(double(*entier) == arrondi);
    else
        verifier(arrondi < -2147483648.0 || arrondi > 2147483647.0);
    if (*valeur >= 0 && *valeur <= 15) {
        const auto octet = moteur::versOctet(*valeur);
        verifier(octet.has_value() && *octet <= 15);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    if (taille > 256)
        return 0; // a box holds a short text; longer inputs only slow the search
    static const QLocale francais(QLocale::French, QLocale::France);
    static const QLocale anglais(QLocale::English, QLocale::UnitedStates);
    static const QLocale allemand(QLocale::German, QLocale::Germany);
    static const QLocale arabe(QLocale::Arabic, QLocale::Egypt);
    const auto *octets = reinterpret_cast<const char *>(donnees);
    const QString utf8 = QString::fromUtf8(octets, qsizetype(taille));
    const QString latin1 = QString::fromLatin1(octets, qsizetype(taille));
    for (const QLocale *locale : {&francais, &anglais, &allemand, &arabe}) {
        essayer(utf8, *locale);
        essayer(latin1, *locale);
    }
    return 0;
}
