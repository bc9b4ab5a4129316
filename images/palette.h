#pragma once
// The colours the program paints with, each named once: the schematic's
// three, the bench view's and the timing diagram's. A colour two pictures
// share (the ground, the current, the field, the needle) is the same name
// in both, so that a student reads them as the same thing.
//
// The shading of the pictures drawn as illustrations (the photograph of the
// bench, the icon, the logo, the face of D3) stays in their own files: each
// shade there is used once and means nothing on its own.

#include <QColor>
#include <QRgb>

namespace moteur::palette {

// The schematic: three colours only, as pixel values (its tests count them).
constexpr QRgb schemaBlanc = 0xFFFFFFFF;
constexpr QRgb schemaNoir = 0xFF000000;
constexpr QRgb schemaOrange = 0xFFFF8040; // the coil of an energised relay

constexpr QColor depuisRgb(QRgb c)
{
    return QColor(qRed(c), qGreen(c), qBlue(c), qAlpha(c));
}

// Shared by the bench view and the timing diagram.
constexpr QColor fond(246, 243, 234);                    // the bench view and the diagram's window
constexpr QColor trait(60, 60, 60);                      // lines and texts
constexpr QColor courant(200, 0, 0);                     // current in a coil, lost steps counted
constexpr QColor champ(40, 90, 200);                     // the field at the compass
constexpr QColor aiguilleNord(215, 30, 30);              // the needle's north half, and its trace
constexpr QColor relaisExcite = depuisRgb(schemaOrange); // an energised relay's coil, as on the schematic
constexpr QColor retard(130, 50, 170);                   // a step of a run written late, late steps counted

// The bench view.
constexpr QColor cuivre(184, 115, 51);       // a coil carrying current
constexpr QColor cuivreTerne(214, 190, 160); // a coil without current
constexpr QColor fil(30, 130, 60);           // wires from the relays to the coils
constexpr QColor haloLampe(255, 60, 40, 150);
constexpr QColor haloLampeBord(255, 60, 40, 0);
constexpr QColor lampeAllumeeReflet(255, 230, 200);
constexpr QColor lampeAllumee(235, 30, 20);
constexpr QColor lampeEteinteReflet(150, 150, 150);
constexpr QColor lampeEteinte(70, 70, 70);
constexpr QColor boitierBoussole(120, 120, 120);
constexpr QColor boitierBoussoleBord(70, 70, 70);
constexpr QColor aiguilleSud(235, 235, 235);
constexpr QColor blanc(255, 255, 255); // relay boxes, the compass dial
constexpr QColor noir(0, 0, 0);        // relay coils' outline, the diagram's cursor

// The timing diagram.
constexpr QColor fondTraces = blanc;
constexpr QColor bande(244, 244, 240); // every other row
constexpr QColor grille(225, 225, 225);
constexpr QColor logique(0, 120, 60);         // D0-D3
constexpr QColor perte(230, 110, 0);          // a lost step's mark
constexpr QColor pertePale(245, 190, 140);    // its band across the traces
constexpr QColor horsPas(205, 30, 80);        // a write the decoder names no step (skipped phase, ...)
constexpr QColor lacune(150, 150, 150);       // writes missed: the hatching of their band
constexpr QColor lacuneFond(232, 232, 232);   // the band's ground, hiding the traces
constexpr QColor phaseAllumee(255, 200, 120); // the phase being played, in the table
constexpr QColor curseur1(190, 0, 140);       // the measuring cursors, unlike any trace
constexpr QColor curseur2(0, 130, 170);
constexpr QColor entreCurseurs(120, 120, 200, 30); // the span between them, the traces seen through

// The speed experiment's plot: from rest as the field, after a ramp as the
// lines (each limit in its curve's colour), a resonance band as lost steps.
constexpr QColor courbeRepos = champ;
constexpr QColor courbeRampe = logique;
constexpr QColor resonance = pertePale;

} // namespace moteur::palette
