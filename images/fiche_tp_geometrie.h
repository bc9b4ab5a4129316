#pragma once
// The worksheet's layout on an A4 page, in twips (1440 an inch, 20 a
// point): each block's place, apart from its painting (fiche_tp).

#include <array>

namespace moteur::fiche_tp {

struct Zone
{
    int gauche, haut, largeur, hauteur;
    int droite() const { return gauche + largeur; }
    int bas() const { return haut + hauteur; }
};

// A4, 210 x 297 mm, and margins of 2 cm.
constexpr int largeurPage = 11906;
constexpr int hauteurPage = 16838;
constexpr int marge = 1134;
constexpr int largeurUtile = largeurPage - 2 * marge;

// Text sizes, in twips.
constexpr int texteTitre = 360;   // 18 pt
constexpr int texteSection = 260; // 13 pt
constexpr int texteCourant = 210; // 10.5 pt
constexpr int texteTableau = 190; // 9.5 pt

// Page 1: title, the student's name, the circuit, the three tables.
constexpr Zone titre{marge, marge, largeurUtile, 500};
constexpr Zone identite{marge, 1750, largeurUtile, 300};
constexpr Zone sectionCircuit{marge, 2250, largeurUtile, 320};
// The schematic at its proportions (706 x 448), and what it shows beside it.
constexpr Zone schema{marge, 2650, 5600, 5600 * 448 / 706};
constexpr Zone legendeSchema{marge + 5800, 2650, largeurUtile - 5800, 3554};
constexpr Zone sectionPhases{marge, 6400, largeurUtile, 320};

// The tables of phases: a caption line, a header, one row a step.
constexpr int hauteurLegendeTableau = 300;
constexpr int hauteurLigneTableau = 290;
constexpr int nombreColonnes = 9; // n, octet, D3, D2, D1, D0, bobine 1, bobine 2, champ
constexpr std::array<int, nombreColonnes> largeursColonnes{600, 1000, 700, 700, 700, 700, 1300, 1300, 1200};
// The top of each mode's table (caption included), in the lesson's order.
constexpr std::array<int, 3> hautTableaux{6800, 8750, 10700};

// Page 2: the timing diagram to complete, then the questions.
constexpr Zone sectionChronogramme{marge, marge, largeurUtile, 320};
constexpr Zone consigneChronogramme{marge, 1500, largeurUtile, 560};
constexpr int largeurEtiquettes = 2000; // the trace's name, then its levels
constexpr int nombreCreneaux = 10;      // two cycles, the first step again, 0
constexpr int nombreTraces = 6;         // D0-D3, the current in each coil
constexpr int hauteurTrace = 560;
constexpr int hauteurAxe = 300;
constexpr Zone grille{marge, 2150, largeurUtile, nombreTraces *hauteurTrace + hauteurAxe};
constexpr Zone sectionQuestions{marge, 6150, largeurUtile, 320};
// The questions one below the other; each has its room to answer in.
constexpr int hautQuestions = 6550;
constexpr int ecartQuestions = 120;
constexpr int hauteurLigneReponse = 340;
constexpr std::array<int, 4> lignesReponse{2, 3, 4, 2};

} // namespace moteur::fiche_tp
