/*
 * Holds the timing diagram's keys as one static table. Each entry pairs an action with the key
 * sequences that trigger it, the name shown for it and its effect. The entries with the action
 * Aucune and no sequences are not shortcuts: they only describe the pointer and Escape in the
 * list. DialogueTouches receives such a table and shows its names and effects in two columns, in
 * the table's order, with a Fermer button that closes the dialog.
 */
#include "fenetres/chronogramme/touches_chronogramme.h"

#include "fenetres/commun.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace moteur {

// The table is built once, on the first call, and the returned reference stays valid for the rest
// of the program. The order of its entries is the order of the lines in the dialog.
const std::vector<ToucheChronogramme> &touchesChronogramme()
{
    // The keypad's keys as well; "+" and "?" also with the Shift that types
    // them; on a French keyboard 1 and 2 also without it, where the key gives
    // "&" and "é". Never two forms of one key that the same press could
    // give: the shortcut would be ambiguous and act for neither.
    static const std::vector<ToucheChronogramme> touches = {
        {ActionTouche::ZoomAvant,
         {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::ShiftModifier | Qt::Key_Plus),
          QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
         QStringLiteral("+"),
         QStringLiteral("rapproche (moins de temps à l'écran)")},
        {ActionTouche::ZoomArriere,
         {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
         QStringLiteral("−"),
         QStringLiteral("éloigne (plus de temps à l'écran)")},
        {ActionTouche::Gauche,
         {QKeySequence(Qt::Key_Left)},
         QStringLiteral("←"),
         QStringLiteral("recule d'un dixième de la vue")},
        {ActionTouche::Droite,
         {QKeySequence(Qt::Key_Right)},
         QStringLiteral("→"),
         QStringLiteral("avance d'un dixième de la vue")},
        {ActionTouche::Debut,
         {QKeySequence(Qt::Key_Home)},
         QStringLiteral("Début"),
         QStringLiteral("va au début de l'historique")},
        {ActionTouche::Fin,
         {QKeySequence(Qt::Key_End)},
         QStringLiteral("Fin"),
         QStringLiteral("va à la dernière écriture et la suit")},
        {ActionTouche::Cadrer,
         {QKeySequence(Qt::Key_F)},
         QStringLiteral("F"),
         QStringLiteral("cadre la dernière exécution")},
        {ActionTouche::Curseur1,
         {QKeySequence(Qt::Key_1), QKeySequence(Qt::KeypadModifier | Qt::Key_1), QKeySequence(Qt::Key_Ampersand)},
         QStringLiteral("1"),
         QStringLiteral("place le curseur 1 sous le pointeur (au milieu de la vue s'il est ailleurs)")},
        {ActionTouche::Curseur2,
         {QKeySequence(Qt::Key_2), QKeySequence(Qt::KeypadModifier | Qt::Key_2), QKeySequence(Qt::Key_Eacute)},
         QStringLiteral("2"),
         QStringLiteral("place le curseur 2 de même")},
        {ActionTouche::Retirer,
         {QKeySequence(Qt::Key_Delete)},
         QStringLiteral("Suppr"),
         QStringLiteral("retire les deux curseurs")},
        {ActionTouche::Aide,
         {QKeySequence(Qt::Key_Question), QKeySequence(Qt::ShiftModifier | Qt::Key_Question)},
         QStringLiteral("?"),
         QStringLiteral("affiche cette liste")},
        {ActionTouche::Aucune,
         {},
         QStringLiteral("clic sur l'axe du temps"),
         QStringLiteral("place le curseur 1, puis le 2, puis déplace le plus proche")},
        {ActionTouche::Aucune, {}, QStringLiteral("glisser un curseur"), QStringLiteral("le déplace")},
        {ActionTouche::Aucune,
         {},
         QStringLiteral("Échap"),
         QStringLiteral("arrête une séquence en cours (les touches ci-dessus attendent sa fin)")},
    };
    return touches;
}

// The fixed-size hint, together with the layout constraint below, keeps the dialog at exactly the
// size its lines need.
DialogueTouches::DialogueTouches(const std::vector<ToucheChronogramme> &touches, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("dialogueTouches"));
    setWindowTitle(QStringLiteral("Touches du chronogramme"));
    // A dialog is a window of its own: it does not take its parent's.
    appliquerApparenceFenetre(this);
    auto *colonne = new QVBoxLayout(this);
    // SetFixedSize makes the window take its layout's size hint and refuse any resizing, however
    // many lines the table has.
    colonne->setSizeConstraint(QLayout::SetFixedSize);
    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(12);
    // A bold copy of the dialog's own font is used for the key names, so that they stand out from
    // the effects.
    QFont gras = font();
    gras.setBold(true);
    // The grid row of each line is its position in the table, name in column 0 and effect in
    // column 1.
    int ligne = 0;
    for (const ToucheChronogramme &t : touches) {
        auto *nom = new QLabel(t.nom);
        // Plain text shows the names and effects exactly as written, with nothing in them taken
        // for markup.
        nom->setTextFormat(Qt::PlainText);
        nom->setFont(gras);
        auto *effet = new QLabel(t.effet);
        effet->setTextFormat(Qt::PlainText);
        grille->addWidget(nom, ligne, 0);
        grille->addWidget(effet, ligne, 1);
        ++ligne;
    }
    colonne->addLayout(grille);
    auto *fermer = new QPushButton(QStringLiteral("Fermer"));
    fermer->setObjectName(QStringLiteral("fermer"));
    // As the default button, Fermer is also pressed by Enter. accept then closes the dialog with
    // the Accepted result.
    fermer->setDefault(true);
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    auto *bas = new QHBoxLayout;
    // The stretch pushes the button against the right edge.
    bas->addStretch(1);
    bas->addWidget(fermer);
    colonne->addLayout(bas);
    fixerApparenceControles(this);
}

} // namespace moteur
