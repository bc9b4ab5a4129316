/*
 * Turns cursor positions and the model's measures into the status text, with parts joined by " ·
 * ". The text depends on how many cursors are placed. With both, rates appear only when the
 * measure holds them. The wording also says when part of the interval was not recorded or when
 * writes were missed.
 */
#include "texte/lecture_mesures.h"

#include "texte/format_francais.h"

#include <QStringList>

namespace moteur {

namespace {

const QString SEPARATEUR = QStringLiteral(" · ");

QString texteTemps(int curseur, double ms)
{
    return QStringLiteral("t%1 = %2 ms").arg(curseur).arg(texteMs(ms));
}

// The steps between the cursors and their rates, over the part recorded.
QString textePasEntre(const MesureCurseurs &m)
{
    // Without both rates, the text says nothing was recorded when the interval lies outside the
    // recording, and otherwise gives just the step count.
    if (!m.pasParSeconde || !m.toursParMinute) {
        return m.horsEnregistrement ? QStringLiteral("rien d'enregistré entre les curseurs")
                                    : QStringLiteral("%1 pas").arg(m.pas);
    }
    // Missed writes make the count a lower bound, hence "au moins" before it.
    QString texte = QStringLiteral("%1%2 pas · %3 pas/s · %4 tr/min")
                        .arg(m.ecrituresManquees ? QStringLiteral("au moins ") : QString())
                        .arg(m.pas)
                        .arg(texteChiffres(*m.pasParSeconde), texteChiffres(*m.toursParMinute));
    if (m.horsEnregistrement)
        texte += QStringLiteral(" sur %1 ms enregistrées").arg(texteMs(double(m.dureeEnregistreeNs) / 1e6));
    if (m.ecrituresManquees)
        texte += QStringLiteral(" (écritures manquées entre les curseurs)");
    return texte;
}

} // namespace

QString texteCurseurs(std::optional<double> t1Ms, std::optional<double> t2Ms, const MesureCurseurs &mesure)
{
    if (!t1Ms && !t2Ms)
        return QStringLiteral("Curseurs : touches 1 et 2 sous le pointeur, ou clic sur l'axe du temps · "
                              "? : liste des touches");
    if (!t1Ms || !t2Ms) {
        // With one cursor placed, the missing one is 3 − place: if only t2 is placed, the text
        // asks for cursor 1.
        const int place = t1Ms ? 1 : 2;
        return texteTemps(place, t1Ms ? *t1Ms : *t2Ms) + SEPARATEUR
               + QStringLiteral("curseur %1 : touche %1 ou clic sur l'axe du temps").arg(3 - place);
    }
    QStringList parties{texteTemps(1, *t1Ms), texteTemps(2, *t2Ms),
                        QStringLiteral("Δt = %1 ms").arg(texteMs(double(mesure.ecartNs) / 1e6))};
    // The measure having no frequency is shown as the two cursors on the same time.
    parties << (mesure.frequenceHz ? QStringLiteral("1/Δt = %1 Hz").arg(texteChiffres(*mesure.frequenceHz))
                                   : QStringLiteral("1/Δt indéfini (curseurs confondus)"));
    parties << textePasEntre(mesure);
    return parties.join(SEPARATEUR);
}

QString textePas(const EvenementPas &pas)
{
    QString texte = pas.numero ? QStringLiteral("pas %1").arg(pas.numero) : QStringLiteral("pas");
    texte
        += QStringLiteral(" (%1, %2)").arg(QString::fromUtf8(libelle(pas.sens)), QString::fromUtf8(libelle(pas.mode)));
    // A negative duration means unknown. A zero duration shows "0 ms" without a rate.
    if (pas.dureeNs < 0)
        return texte + QStringLiteral(", durée inconnue");
    texte += QStringLiteral(" : %1 ms").arg(texteMs(double(pas.dureeNs) / 1e6));
    if (pas.dureeNs > 0)
        texte += QStringLiteral(", %1 pas/s").arg(texteChiffres(pas.cadence()));
    return texte;
}

} // namespace moteur
