/*
 * Builds the cursor line's text from the recorded history. The time is turned into an instant,
 * then the first case that holds decides the text: outside the recording, inside a gap, or the
 * byte read there. A byte reading gives the coils' currents, the field and needle bearings, any
 * lateness and the step under the pointer. Times go through texteMs() and bearings through
 * capArrondi(), matching the diagram's own numbers.
 */
#include "texte/lecture_curseur.h"

#include "modele/axe_temps.h"
#include "modele/modele_banc.h"
#include "texte/format_francais.h"
#include "texte/lecture_mesures.h"

namespace moteur {

namespace {

QString texteCap(double degres)
{
    return QStringLiteral("%1°").arg(QString::number(capArrondi(degres, 0), 'f', 0));
}

QString texteCourant(int v)
{
    // The minus is the typographic minus sign, not a hyphen.
    return v > 0 ? QStringLiteral("+1") : v < 0 ? QStringLiteral("−1") : QStringLiteral("0");
}

// A late step in effect: its number and how late it was, when still kept.
QString texteRetard(const HistoriqueChronogramme &h, std::size_t i)
{
    // The delay in ms is shown only while retardDe() still has the record. Otherwise the step
    // number alone is shown, or no number when it is 0.
    if (const RetardChronogramme *r = h.retardDe(i))
        return QStringLiteral("pas %1 en retard de %2 ms").arg(r->pas).arg(texteMs(double(r->retardNs) / 1e6));
    return h.points[i].pas ? QStringLiteral("pas %1 en retard").arg(h.points[i].pas) : QStringLiteral("pas en retard");
}

} // namespace

QString texteCurseur(const HistoriqueChronogramme &h, double tempsMs, bool aiguilleSimulee, std::int64_t origineNs,
                     const EvenementPas *pas)
{
    const std::int64_t ns = instantDe(tempsMs, origineNs);
    const QString temps = QStringLiteral("t = %1 ms").arg(texteMs(tempsMs));
    const std::size_t i = h.indiceA(ns);
    // Either an index past the last point or an instant after finNs means there is nothing to
    // read.
    if (i >= h.points.taille() || ns > h.finNs)
        return temps + QStringLiteral(" · hors de l'enregistrement");
    // Nothing is known of the lines there, as the band over the traces says.
    const std::size_t g = h.lacuneA(ns);
    if (g < h.lacunes.taille()) {
        const LacuneChronogramme &l = h.lacunes[g];
        return QStringLiteral("%1 · %2, de %3 à %4 ms")
            .arg(temps, QString::fromStdString(texteLacune(l.manquees)),
                 texteMs(millisecondesDepuis(l.debutNs, origineNs)), texteMs(millisecondesDepuis(l.finNs, origineNs)));
    }
    const PointChronogramme &p = h.points[i];
    const CircuitBanc c = CircuitBanc::depuisOctet(p.octet);
    const QString hex = QStringLiteral("%1").arg(p.octet, 2, 16, QLatin1Char('0')).toUpper();
    // D3..D0 are the byte's low four bits, written as four binary digits with leading zeros: byte
    // 0x35 reads "0x35" and "0101".
    const QString lecture = QStringLiteral(
                                "%1 · octet 0x%2 (D3..D0 = %3) · bobine 1 : %4 · bobine 2 : %5 · champ : %6 · %7 : %8")
                                .arg(temps, hex)
                                .arg(p.octet & 0x0F, 4, 2, QLatin1Char('0'))
                                .arg(texteCourant(c.courant1), texteCourant(c.courant2), texteCap(p.champ),
                                     aiguilleSimulee ? QStringLiteral("aiguille simulée") : QStringLiteral("aiguille"),
                                     texteCap(h.aiguilleA(ns)));
    // The lateness part is added only when the point is marked late.
    QString texte = p.enRetard() ? lecture + QStringLiteral(" · ") + texteRetard(h, i) : lecture;
    if (pas)
        texte += QStringLiteral(" · ") + textePas(*pas);
    return texte;
}

} // namespace moteur
