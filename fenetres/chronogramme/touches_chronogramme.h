#pragma once
// The timing diagram's keys, as a table: what each one does, for the
// shortcuts and for the list "?" shows; and that list, a small dialog in the
// program's colours and fonts.

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <vector>

namespace moteur {

enum class ActionTouche {
    ZoomAvant,
    ZoomArriere,
    Gauche,
    Droite,
    Debut,
    Fin,
    Cadrer, // frames the last run
    Curseur1,
    Curseur2,
    Retirer,
    Aide,
    Aucune, // a line of the list that is no key (the pointer, Escape)
};

struct ToucheChronogramme
{
    ActionTouche action;
    QList<QKeySequence> touches; // empty: not a shortcut of the window
    QString nom;                 // as the list shows it
    QString effet;
};

const std::vector<ToucheChronogramme> &touchesChronogramme();

// "Touches du chronogramme": the lines of `touches`, a "Fermer" button.
class DialogueTouches : public QDialog
{
    Q_OBJECT
public:
    DialogueTouches(const std::vector<ToucheChronogramme> &touches, QWidget *parent = nullptr);
};

} // namespace moteur
