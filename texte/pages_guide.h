#pragma once
// The guide's pages: French HTML shipped as resources (texte/guide/), in
// which the figures of the lesson are filled in from its model, so that a
// page never says other than the program does.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace moteur {

// Where the pages are; a page's address is this folder and its file name.
extern const QString DOSSIER_GUIDE; // "qrc:/guide/"

struct PageGuide
{
    QString fichier; // "une-phase.html"
    QString titre;   // "Pas entier, une phase"
};

// The pages in reading order, the contents first.
const QList<PageGuide> &pagesGuide();
QUrl adressePage(const QString &fichier);

// The page at `adresse` with its figures filled in ({{valeurs:une-phase}},
// {{phases:demi-pas}}, {{limites}}, {{version}}…); empty for no page.
QString texteGuide(const QUrl &adresse);

// What a link of a page asks the program to do: "action:remplir/une-phase",
// "action:fiche-pdf/corrigee", "action:fiche-imprimer/eleve".
struct ActionGuide
{
    enum Genre { Aucune, Remplir, FichePdf, FicheImprimer };
    Genre genre = Aucune;
    QString argument; // the mode's key; "eleve" or "corrigee"
};
ActionGuide actionGuide(const QUrl &lien);

} // namespace moteur
