/*
 * Turns the bytes played in a run into the phase table that students copy into their reports.
 * lignesPhases keeps each distinct byte once, in the order it was first played. For each byte it
 * reads the two coil currents through CircuitBanc and names the field's direction through the
 * bench model. colonnesPhases and cellulesPhase give the header and the cells of a row in the same
 * order, and texteTabule joins them into tab-separated lines.
 */
#include "fenetres/chronogramme/phases.h"

#include "fenetres/banc/modele_banc.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace moteur {

namespace {

// Only the sign is kept, so a current of 2 also gives "+1".
QString texteCourant(int courant)
{
    // ASCII signs, so that a spreadsheet takes them as numbers.
    return courant > 0 ? QStringLiteral("+1") : courant < 0 ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

QString pointCardinal(double degres)
{
    static const char *const POINTS[8] = {"N", "NE", "E", "SE", "S", "SO", "O", "NO"};
    // std::fmod keeps the sign of its argument, so -90 gives -90 and the next step turns it into
    // 270.
    double d = std::fmod(degres, 360.0);
    if (d < 0)
        d += 360.0;
    // Adding 0.5 before flooring rounds to the nearest 45° sector, and % 8 folds 360 back onto N.
    // For example, 350° gives 7.78 + 0.5, which floors to 8 and so to "N"; 100° gives 2.72, which
    // floors to 2 and so to "E". A value exactly between two points goes to the later one: 22.5°
    // gives "NE".
    return QString::fromLatin1(POINTS[int(std::floor(d / 45.0 + 0.5)) % 8]);
}

std::vector<LignePhase> lignesPhases(const std::vector<std::uint8_t> &pas)
{
    std::vector<LignePhase> lignes;
    // Bytes already seen are skipped through a linear search, so n counts only the rows that are
    // kept. An empty input gives an empty table.
    std::vector<std::uint8_t> vus;
    for (std::uint8_t octet : pas) {
        if (std::find(vus.begin(), vus.end(), octet) != vus.end())
            continue;
        vus.push_back(octet);
        const CircuitBanc c = CircuitBanc::depuisOctet(octet);
        LignePhase l;
        l.n = int(lignes.size()) + 1;
        l.octet = octet;
        l.courant1 = c.courant1;
        l.courant2 = c.courant2;
        const ChampBanc champ = ModeleBanc::champBobines(c);
        // A field of zero intensity has no direction, so the cell shows a dash instead of a
        // compass point.
        l.champ = champ.intensite() == 0.0 ? QStringLiteral("—") : pointCardinal(champ.angle());
        lignes.push_back(l);
    }
    return lignes;
}

QStringList colonnesPhases()
{
    return {QStringLiteral("n"),  QStringLiteral("octet"), QStringLiteral("D3"),
            QStringLiteral("D2"), QStringLiteral("D1"),    QStringLiteral("D0"),
            QStringLiteral("bobine 1"), QStringLiteral("bobine 2"), QStringLiteral("champ")};
}

QStringList cellulesPhase(const LignePhase &l)
{
    QStringList c{QString::number(l.n), QString::number(l.octet)};
    // Bits are read from 3 down to 0 to match the header's order D3, D2, D1, D0. For example, byte
    // 9 gives 1, 0, 0, 1.
    for (int ligne = 3; ligne >= 0; --ligne)
        c << QString::number((l.octet >> ligne) & 1);
    c << texteCourant(l.courant1) << texteCourant(l.courant2) << l.champ;
    return c;
}

QString texteTabule(const std::vector<LignePhase> &lignes)
{
    // The header comes first. Every line ends with a newline, the last one included.
    QString t = colonnesPhases().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const LignePhase &l : lignes)
        t += cellulesPhase(l).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return t;
}

} // namespace moteur
