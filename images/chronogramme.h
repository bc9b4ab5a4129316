#pragma once
// The painting of the timing diagram, shared by its window and the PNG and
// SVG exports: the step numbers, the time axis, D0-D3, the coil currents,
// the bearings of the field and of the needle, the lost steps, the late
// steps, the gaps where writes were missed and the cursor, laid out by
// chronogramme_geometrie.

#include "images/chronogramme_geometrie.h"
#include "images/textes_gardes.h"
#include "modele/avancement.h"
#include "modele/axe_temps.h"
#include "modele/historique.h"
#include "modele/mesures.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace moteur {

struct OptionsPeinture
{
    bool aiguilleSimulee = false; // a real port: the needle is the model's, say so
    std::optional<double> curseurMs;
    QString entete;             // a title line (exports)
    std::int64_t origineNs = 0; // the time axis's zero on the steady clock
    // An export's: the traces' loops report to it and stop when it asks
    // (the painting is then left unfinished).
    const Avancement *avancement = nullptr;
};

// What the window's frames lay out and decode once and keep: a frame
// following a run draws dozens of step numbers it never drew.
class TextesChronogramme
{
public:
    // The step numbers, the times and the steps' words.
    TextesGardes textes;
    // The decoded steps' row, decoded on as the run records.
    RangeePasSuivie rangeePas;
};

// The marks of the decoded steps' row as painted: a step's tick or a
// diamond for what is not a step, and the words shown right of it (none
// where the next event leaves no room).
struct MarquePas
{
    double x = 0;
    bool pas = true;
    QRectF boite;
    QString texte;
};
std::vector<MarquePas> marquesPas(const QSizeF &taille, const HistoriqueChronogramme &h, const VueTemps &vue,
                                  const OptionsPeinture &options);

// The labels of the traces, top to bottom (the steps' row, "pas", aside).
QStringList etiquettesTraces(bool aiguilleSimulee);

void peindreChronogramme(QPainter &p, const QSizeF &taille, const HistoriqueChronogramme &h, const VueTemps &vue,
                         const OptionsPeinture &options);

// The same picture in the parts the window keeps between frames (see
// ToileChronogramme): the label column alone (it does not change with the
// writes nor the view); the columns right of it for the span of `vue` over
// `taille`, as a tile, whose texts are drawn whole or not at all and whose
// ticks' times run over its edges (its times and steps laid out and
// decoded by `textes` when given); and what goes over them at each frame
// (the step numbers and the steps' words, from `textes`, the gaps, the
// cursor, the column's edge).
void peindreColonneEtiquettes(QPainter &p, const QSizeF &taille, const OptionsPeinture &options);
void peindreTuile(QPainter &p, const QSizeF &taille, const HistoriqueChronogramme &h, const VueTemps &vue,
                  const OptionsPeinture &options, TextesChronogramme *textes = nullptr);
void peindreSurTuiles(QPainter &p, const QSizeF &taille, const HistoriqueChronogramme &h, const VueTemps &vue,
                      const OptionsPeinture &options, TextesChronogramme &textes);

} // namespace moteur
