#pragma once
// The speed experiment's plot: the share of steps made (or lost) against
// the step rate, in steps per second below and turns per minute above, the
// curve from rest and the curve after a ramp, their limits and the
// resonance bands; and its exports (PNG, SVG, CSV).

#include "images/formats_export.h"
#include "modele/balayage_vitesse.h"

#include <QByteArray>
#include <QPainter>
#include <QSize>
#include <QString>

namespace moteur {

struct OptionsCourbeVitesse
{
    bool pertes = false; // the share of steps lost rather than made
    QString entete;      // a title line (exports)
};

// Paints the whole canvas of `taille` logical pixels; with no point, the
// axes and a line that says how to start.
void peindreCourbeVitesse(QPainter &p, const QSizeF &taille, const ResultatBalayage &resultat,
                          const OptionsCourbeVitesse &options);

// "12,5" or "120": the figures a reader needs, a decimal comma.
QString texteNombre(double valeur);

// The file's bytes in `format` (PNG at `echellePng` image pixels a logical
// pixel, SVG, CSV with `csv`'s separators); empty and `raison` in French
// when it could not be made. VCD is not a format of this plot.
QByteArray exportCourbeVitesse(FormatExport format, const ResultatBalayage &resultat, const QSize &taille,
                               double echellePng, const OptionsCourbeVitesse &options, const FormatCsv &csv,
                               QString *raison);

} // namespace moteur
