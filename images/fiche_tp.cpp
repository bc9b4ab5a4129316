/*
 * Paints the stepper motor worksheet for students, or its corrected version, and writes it as a
 * two-page A4 PDF in memory. peindreFicheTP() scales the painter to twips, then draws page one
 * (title, identity line, circuit schematic, one phase table per lesson mode) and page two (a
 * timing diagram to complete and the questions). Every zone's geometry comes from
 * fiche_tp_geometrie.h. With `corrigee`, the answers appear in the CORRECTION colour in the places
 * the student version leaves blank. pdfFicheTP() sets a QPdfWriter at 1440 dpi over a buffer, so
 * one device unit is one twip.
 */
#include "images/fiche_tp.h"

#include "images/chronogramme.h"
#include "images/fiche_tp_geometrie.h"
#include "images/images.h"
#include "modele/modele_banc.h"
#include "modele/modes_pas.h"
#include "modele/phases.h"

#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace moteur {

using namespace fiche_tp;

namespace {

const QColor ENCRE(Qt::black);
const QColor GRILLE(160, 160, 160);
// The teacher's answers stand apart from what the students get.
const QColor CORRECTION(176, 0, 32);

// Trailing zeros are trimmed only when there is a decimal comma: 16.666 gives "16,7", 2.0 goes
// "2,0" to "2," to "2", and 75 with no decimals stays "75".
QString nombre(double valeur, int decimales = 1)
{
    // "16,7", "75": French decimals, no trailing zero.
    QString t = QLocale(QLocale::French, QLocale::France).toString(valeur, 'f', decimales);
    if (t.contains(QLatin1Char(','))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char(',')))
            t.chop(1);
    }
    return t;
}

QString nom(const ModeLecon &mode)
{
    return QString::fromStdString(mode.nom);
}

QString valeurs(const ModeLecon &mode)
{
    QStringList v;
    for (std::uint8_t octet : mode.pas)
        v << QString::number(octet);
    return v.join(QStringLiteral(", "));
}

// Because the painter is scaled to twips, a pixel size of 240 prints as 240 twips, that is 12 pt.
QFont policeFiche(int twips, bool gras = false)
{
    QFont f = policeDessin({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(twips);
    f.setWeight(gras ? QFont::Bold : QFont::Normal);
    return f;
}

QRect rect(const Zone &z)
{
    return QRect(z.gauche, z.haut, z.largeur, z.hauteur);
}

// By default the text sits at the zone's top left and wraps at word breaks inside it.
void texte(QPainter &p, const Zone &z, const QString &t, int taille, bool gras = false,
           int alignement = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap)
{
    p.setPen(ENCRE);
    p.setFont(policeFiche(taille, gras));
    p.drawText(rect(z), alignement, t);
}

// Draws a caption, a header row, then one row per step, pasParTour() + 1 rows in all. Students get
// only the step number in the first column; the corrected sheet fills every cell from
// lignesPhases(), with answer cells in the correction colour.
void tableauPhases(QPainter &p, const ModeLecon &mode, int haut, bool corrigee)
{
    p.setPen(ENCRE);
    texte(p, {marge, haut, largeurUtile, hauteurLegendeTableau},
          QStringLiteral("%1 (%2 pas par cycle)").arg(nom(mode)).arg(mode.pasParTour()), texteCourant, true);
    const std::vector<std::string> entetes = colonnesPhases();
    const std::vector<LignePhase> lignes = lignesPhases(mode.pas);
    const int y0 = haut + hauteurLegendeTableau;
    for (int r = 0; r <= mode.pasParTour(); ++r) {
        const int y = y0 + r * hauteurLigneTableau;
        std::vector<std::string> cellules;
        if (r == 0)
            cellules = entetes;
        else if (corrigee)
            cellules = cellulesPhase(lignes[std::size_t(r - 1)]);
        else
            cellules = {std::to_string(r)};
        int x = marge;
        for (int c = 0; c < nombreColonnes; ++c) {
            const QRect cellule(x, y, largeursColonnes[std::size_t(c)], hauteurLigneTableau);
            p.setPen(QPen(ENCRE, 12));
            p.drawRect(cellule);
            // A row with fewer cells than columns leaves the remaining boxes empty, which is how
            // student rows stay blank after their number.
            if (std::size_t(c) < cellules.size()) {
                p.setPen(r == 0 || c == 0 ? ENCRE : CORRECTION);
                p.setFont(policeFiche(texteTableau, r == 0));
                p.drawText(cellule, Qt::AlignCenter, QString::fromStdString(cellules[std::size_t(c)]));
            }
            x += largeursColonnes[std::size_t(c)];
        }
    }
}

// The run the diagram asks for: two cycles of one phase, the first step again, 0.
std::vector<std::uint8_t> octetsChronogramme(const ModeLecon &mode)
{
    std::vector<std::uint8_t> octets;
    for (int c = 0; c < 2; ++c)
        octets.insert(octets.end(), mode.pas.begin(), mode.pas.end());
    octets.push_back(mode.pas.front());
    octets.push_back(0);
    return octets;
}

void chronogrammeACompleter(QPainter &p, bool corrigee)
{
    const ModeLecon &mode = modesLecon().front();
    texte(p, consigneChronogramme,
          QStringLiteral("%1 : %2, temporisation %3 ms, 2 cycles. Tracez le niveau de D0 à D3 (0 ou 1) et le "
                         "courant dans chaque bobine (+1, 0 ou −1) pendant chaque pas.")
              .arg(nom(mode), valeurs(mode))
              .arg(mode.delaiMs),
          texteCourant);
    // One byte per slot is read for k below nombreCreneaux, so nombreCreneaux must not exceed the
    // bytes built here.
    const std::vector<std::uint8_t> octets = octetsChronogramme(mode);
    const QStringList etiquettes = etiquettesTraces(false).mid(0, nombreTraces);
    const int x0 = grille.gauche + largeurEtiquettes;
    // Integer division, so the slots may end up to nombreCreneaux − 1 twips short of the grid's
    // right edge.
    const int largeurCreneau = (grille.largeur - largeurEtiquettes) / nombreCreneaux;
    const int yAxe = grille.haut + hauteurAxe;

    // Above the grid, the byte written during each slot; under the axis, the times.
    p.setFont(policeFiche(texteTableau));
    // k reaches nombreCreneaux inclusive: one more line and time label than slots, closing the
    // last slot. With a 20 ms delay the labels read 0, 20, 40 and so on.
    for (int k = 0; k <= nombreCreneaux; ++k) {
        const int x = x0 + k * largeurCreneau;
        p.setPen(QPen(GRILLE, 10, Qt::DashLine));
        p.drawLine(x, yAxe, x, grille.bas());
        p.setPen(ENCRE);
        p.drawText(QRect(x - 400, grille.bas() + 20, 800, 260), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(k * mode.delaiMs));
        if (k < nombreCreneaux)
            p.drawText(QRect(x, grille.haut, largeurCreneau, hauteurAxe), Qt::AlignCenter,
                       QString::number(octets[std::size_t(k)]));
    }
    p.drawText(QRect(grille.gauche, grille.bas() + 20, largeurEtiquettes, 260), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("t (ms)"));
    p.drawText(QRect(grille.gauche, grille.haut, largeurEtiquettes, hauteurAxe), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("octet"));

    for (int t = 0; t < nombreTraces; ++t) {
        const int haut = yAxe + t * hauteurTrace;
        p.setPen(QPen(ENCRE, 12));
        p.drawRect(grille.gauche, haut, grille.largeur, hauteurTrace);
        p.setFont(policeFiche(texteTableau));
        p.drawText(QRect(grille.gauche + 60, haut, largeurEtiquettes - 520, hauteurTrace),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, etiquettes.value(t));
        // Faint guides for the levels: 1 and 0, or +1, 0 and −1.
        const bool courant = t >= 4;
        const QList<int> niveaux = courant ? QList<int>{1, 0, -1} : QList<int>{1, 0};
        for (int n : niveaux) {
            // Logic traces put 0 at four fifths of the height and 1 at one fifth; currents put 0
            // in the middle and ±1 three tenths away. With hauteurTrace 1000, logic 1 is at haut +
            // 200 and 0 at haut + 800; current +1 at haut + 200, −1 at haut + 800.
            const int y = courant ? haut + hauteurTrace / 2 - n * hauteurTrace * 3 / 10
                                  : haut + hauteurTrace * 4 / 5 - n * hauteurTrace * 3 / 5;
            p.setPen(QPen(GRILLE, 6, Qt::DotLine));
            p.drawLine(x0, y, grille.droite(), y);
            p.setPen(GRILLE);
            p.drawText(QRect(x0 - 420, y - 130, 380, 260), Qt::AlignRight | Qt::AlignVCenter,
                       courant && n > 0 ? QStringLiteral("+1") : QString::number(n).replace('-', QChar(0x2212)));
        }
        if (!corrigee)
            continue;
        // The answer: the level during each slot, joined at the slots' edges.
        QPolygon trace;
        for (int k = 0; k < nombreCreneaux; ++k) {
            const CircuitBanc c = CircuitBanc::depuisOctet(octets[std::size_t(k)]);
            // Data lines come from bit t of the slot's byte; currents come from the circuit the
            // byte makes, coil 1 for trace 4 and coil 2 for trace 5.
            const int niveau = t < 4 ? (octets[std::size_t(k)] >> t) & 1 : t == 4 ? c.courant1 : c.courant2;
            const int y = courant ? haut + hauteurTrace / 2 - niveau * hauteurTrace * 3 / 10
                                  : haut + hauteurTrace * 4 / 5 - niveau * hauteurTrace * 3 / 5;
            // Two points per slot, so a change of level between slots draws a vertical edge at
            // their boundary.
            trace << QPoint(x0 + k * largeurCreneau, y) << QPoint(x0 + (k + 1) * largeurCreneau, y);
        }
        p.setPen(QPen(CORRECTION, 30));
        p.drawPolyline(trace);
    }
}

// Stacks each question, measured by boundingRect() within a 4000-twip height so its wrapped height
// sets where the answer space starts. Students get dotted lines to write on; the corrected sheet
// prints the answer in that space.
void questions(QPainter &p, bool corrigee)
{
    const QList<QuestionFiche> liste = questionsFiche();
    int y = hautQuestions;
    for (int i = 0; i < liste.size(); ++i) {
        p.setPen(ENCRE);
        p.setFont(policeFiche(texteCourant));
        const QString q = QStringLiteral("%1. %2").arg(i + 1).arg(liste[i].question);
        const QRect place = p.boundingRect(QRect(marge, y, largeurUtile, 4000), Qt::AlignLeft | Qt::TextWordWrap, q);
        p.drawText(place, Qt::AlignLeft | Qt::TextWordWrap, q);
        y = place.bottom() + 40;
        // Beyond the table's length the last entry is reused: with three entries, the fifth
        // question (i = 4) takes entry 2.
        const int lignes = lignesReponse[std::size_t(std::min<int>(i, int(lignesReponse.size()) - 1))];
        const QRect reponse(marge + 300, y, largeurUtile - 300, lignes * hauteurLigneReponse);
        if (corrigee) {
            p.setPen(CORRECTION);
            p.drawText(reponse, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, liste[i].reponse);
        } else {
            p.setPen(QPen(GRILLE, 8, Qt::DotLine));
            for (int l = 1; l <= lignes; ++l)
                p.drawLine(reponse.left(), y + l * hauteurLigneReponse - 40, reponse.right(),
                           y + l * hauteurLigneReponse - 40);
        }
        y = reponse.bottom() + ecartQuestions;
    }
}

} // namespace

// Builds four question and answer pairs whose numbers are computed from modesLecon(), so the
// answers follow the model's values. Modes 0 and 2 are used as full step and half step, as the
// answer text names them; at least three modes are needed.
QList<QuestionFiche> questionsFiche()
{
    const std::vector<ModeLecon> &modes = modesLecon();
    const ModeLecon &une = modes[0];
    const ModeLecon &demi = modes[2];

    QStringList limites;
    // One limit per mode, joined with " ; " into the third answer.
    for (const ModeLecon &m : modes)
        limites << QStringLiteral("%1 : suit à %2 ms (perd des pas à %3 ms), f = %4 Hz, n = %5 tr/min")
                       .arg(nom(m).toLower())
                       .arg(m.suitMs)
                       .arg(m.perdMs)
                       .arg(nombre(ModeLecon::frequence(m.suitMs)))
                       .arg(nombre(m.toursParMinute(m.suitMs)));

    return {
        {QStringLiteral("Résolution. Combien de pas N l'aiguille fait-elle pour un tour en pas entier ? en "
                        "demi-pas ? De quel angle tourne-t-elle à chaque pas (360/N) ?"),
         QStringLiteral("Pas entier : N = %1, soit 360/%1 = %2° par pas. Demi-pas : N = %3, soit 360/%3 = %4° "
                        "par pas.")
             .arg(une.pasParTour())
             .arg(nombre(une.angleParPas()))
             .arg(demi.pasParTour())
             .arg(nombre(demi.angleParPas()))},
        {QStringLiteral("Vitesse. La séquence « %1 » (%2) est jouée avec une temporisation de %3 ms. Quelle est "
                        "la fréquence f des pas ? Quelle est la vitesse de rotation n = 60·f/N en tr/min ? Même "
                        "question en demi-pas avec %4 ms.")
             .arg(nom(une).toLower(), valeurs(une))
             .arg(une.delaiMs)
             .arg(demi.delaiMs),
         QStringLiteral("f = 1/%1 s = %2 Hz ; n = 60 × %2 / %3 = %4 tr/min. Demi-pas : f = %5 Hz ; n = 60 × %5 / "
                        "%6 = %7 tr/min (la même vitesse, en pas deux fois plus petits).")
             .arg(nombre(une.delaiMs / 1000.0, 3))
             .arg(nombre(ModeLecon::frequence(une.delaiMs)))
             .arg(une.pasParTour())
             .arg(nombre(une.toursParMinute(une.delaiMs)))
             .arg(nombre(ModeLecon::frequence(demi.delaiMs)))
             .arg(demi.pasParTour())
             .arg(nombre(demi.toursParMinute(demi.delaiMs)))},
        {QStringLiteral("Décrochage. Avec 5 cycles, diminuez la temporisation jusqu'à ce que le banc simulé "
                        "compte des « pas perdus ». Pour chaque mode, notez la plus petite temporisation sans pas "
                        "perdu, la fréquence de décrochage et la vitesse maximale en tr/min."),
         limites.join(QStringLiteral(" ; ")) + QLatin1Char('.')},
        {QStringLiteral("Quel mode de pas entier suit les pas les plus rapides ? Pourquoi ?"),
         QStringLiteral("Deux phases : les deux bobines sont alimentées, le champ est √2 ≈ 1,4 fois plus fort et "
                        "ramène l'aiguille plus vite (couple plus grand).")},
    };
}

// Draws both pages on a painter already active on `page`, with a page break between them; save()
// and restore() leave the painter's state as it was found.
void peindreFicheTP(QPainter &p, QPagedPaintDevice &page, bool corrigee)
{
    p.save();
    // Drawn in twips whatever the device's resolution.
    p.scale(page.logicalDpiX() / 1440.0, page.logicalDpiY() / 1440.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ENCRE);

    texte(p, titre,
          corrigee ? QStringLiteral("Fiche de TP — Moteur pas à pas (corrigé)")
                   : QStringLiteral("Fiche de TP — Moteur pas à pas"),
          texteTitre, true, Qt::AlignHCenter | Qt::AlignTop);
    texte(p, identite, QStringLiteral("Nom : ______________________   Classe : __________   Date : __________"),
          texteCourant);
    texte(p, sectionCircuit, QStringLiteral("1. Le circuit"), texteSection, true);
    p.drawImage(rect(schema), imageSchema(false, false, 4.0));
    texte(p, legendeSchema,
          QStringLiteral("Le port écrit un octet ; seules ses lignes D0 à D3 servent.\n\n"
                         "D1 alimente BOBINE 1 et D2 alimente BOBINE 2.\n\n"
                         "D0 excite RELAIS 1, qui inverse le courant dans BOBINE 1 ; D3 excite RELAIS 2, qui "
                         "inverse le courant dans BOBINE 2.\n\n"
                         "La boussole placée entre les bobines joue le rôle du rotor."),
          texteCourant);
    texte(p, sectionPhases,
          corrigee ? QStringLiteral("2. Tables des phases")
                   : QStringLiteral("2. Tables des phases : complétez chaque ligne (octet, lignes, courants, champ)"),
          texteSection, true);
    // hautTableaux needs one top for each mode, as it is indexed by the mode.
    for (std::size_t m = 0; m < modesLecon().size(); ++m)
        tableauPhases(p, modesLecon()[m], hautTableaux[m], corrigee);

    page.newPage();
    texte(p, sectionChronogramme, QStringLiteral("3. Chronogramme à compléter"), texteSection, true);
    chronogrammeACompleter(p, corrigee);
    texte(p, sectionQuestions, QStringLiteral("4. Questions"), texteSection, true);
    questions(p, corrigee);
    p.restore();
}

// Returns an empty array when painting cannot begin or end. The inner scope ends the writer and
// buffer before the bytes are returned.
QByteArray pdfFicheTP(bool corrigee)
{
    QByteArray octets;
    {
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&tampon);
        // Zero margins, so the zones' coordinates count from the paper's corner.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setResolution(1440);
        pdf.setTitle(corrigee ? QStringLiteral("Fiche de TP — Moteur pas à pas (corrigé)")
                              : QStringLiteral("Fiche de TP — Moteur pas à pas"));
        pdf.setCreator(QStringLiteral("moteur-pas-a-pas"));
        QPainter p;
        if (!p.begin(&pdf))
            return QByteArray();
        peindreFicheTP(p, pdf, corrigee);
        if (!p.end())
            return QByteArray();
    }
    return octets;
}

} // namespace moteur
