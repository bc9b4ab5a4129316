#pragma once
// Helpers shared by the windows: layout units, fonts, colours.

#include "images/polices.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <functional>
#include <thread>

class QWidget;

namespace moteur {

// Layouts are stored in twips; 15 twips make one pixel at 96 dpi.
constexpr int pixels(int twips)
{
    return (twips * 2 + 15) / 30; // nearest pixel
}

inline QRect rectTwips(int gauche, int haut, int largeur, int hauteur)
{
    return QRect(pixels(gauche), pixels(haut), pixels(largeur), pixels(hauteur));
}

// The font configuration (every installed font's description, read from its
// caches on disk) loaded on a thread of its own from construction. The
// first font the windows ask for needs it, and loading it takes about as
// long as the toolkit's connection to the display, which mostly waits for
// the display server: done side by side, start-up no longer waits for both.
// attendre(), or the destructor, waits for it; no font may be asked for
// before, or both threads would load the whole configuration.
class ChargementPolices
{
public:
    ChargementPolices();
    ~ChargementPolices();
    ChargementPolices(const ChargementPolices &) = delete;
    ChargementPolices &operator=(const ChargementPolices &) = delete;
    void attendre();

private:
    std::thread fil_;
};

// Colours the layouts give as red, green, blue.
inline QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// Sets a widget's background (and optionally text) colour through its palette.
void colorerFond(QWidget *widget, const QColor &fond, bool opaque = true);
void colorerTexte(QWidget *widget, const QColor &texte);

// Places a top-level window by its client area, at the position the layout
// gives, whatever the frame the window manager adds.
void placerZoneClient(QWidget *fenetre, const QRect &zone);


// A push button that Enter clicks as well as Space, as on the desktop the
// program was drawn for, when it has the focus.
class BoutonPoussoir : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *evenement) override;
};

// A label of a layout. One whose text never changes may have its pixels
// kept as data (see images/donnees_images.h): painted from them, it needs no
// font loaded, which at start-up costs more than the label's painting. They
// are used only while the label is in the very state they were taken in,
// which signature() describes; in any other, it paints as any label.
class EtiquetteGardee : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // All that the label's pixels depend on, the ground under it included.
    QString signature() const;
    // Its text is painted from kept pixels.
    bool pixelsGardes() const;

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

// Shows a top-level window in front and active, restoring it first if it was
// minimised (a window without taskbar entry could not be found again).
void ramenerAuPremierPlan(QWidget *fenetre);

// Calls `suite` once `fenetre` has painted for the first time and that frame
// has gone to the screen (or, if it never paints, a second after this call),
// unless `contexte` is gone by then. What the user does not wait for first
// waits for it.
void apresPremiereImage(QWidget *fenetre, QObject *contexte, std::function<void()> suite);

// "Text1_0" for the member 0 of the control array Text1.
QString nomIndice(const char *nom, int indice);

// A label of a layout (an EtiquetteGardee): named, placed, in its font,
// top-aligned with the given horizontal alignment, plain text, never taking
// the focus.
QLabel *creerEtiquette(QWidget *parent, const QString &nom, const QString &texte, const QRect &zone, const QFont &f,
                       Qt::Alignment alignement);

// A standard push button of a layout, which Enter clicks when focused.
QPushButton *creerBouton(QWidget *parent, const QString &nom, const QString &texte, const QRect &zone);

// Style, palette and fonts of the whole program; called once by main() and
// by the tests, so both see the same widgets.
void appliquerApparence();

// The colours of the style the windows were laid out with, every role of
// every group set: nothing left for a desktop theme to fill in.
QPalette paletteProgramme();

// Gives a window, before its own colours, the program's palette and font:
// set explicitly, they pass to every control inside and win over the
// desktop's palette and fonts, even those a theme gives per kind of control.
void appliquerApparenceFenetre(QWidget *fenetre);

// Gives each control inside `fenetre` that has no font or palette of its
// own its parent's, set explicitly: a desktop theme's fonts and colours per
// kind of control (a table's header, a message box's text) then show nowhere.
// Called once the window's controls are made.
void fixerApparenceControles(QWidget *fenetre);

// A message box in the program's palette and fonts (a dialog is a window of
// its own: it does not take its parent's), whose size no desktop theme's
// title font changes.
class BoiteMessage : public QMessageBox
{
    Q_OBJECT
public:
    BoiteMessage(Icon icone, const QString &titre, const QString &texte, StandardButtons boutons = NoButton,
                 QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evenement) override;
};

// A BoiteMessage over `parent`, shown modally; returns the button clicked.
QMessageBox::StandardButton boiteMessage(QWidget *parent, QMessageBox::Icon icone, const QString &titre,
                                         const QString &texte, QMessageBox::StandardButtons boutons = QMessageBox::Ok,
                                         QMessageBox::StandardButton parDefaut = QMessageBox::NoButton);

// Asks whether to replace the file `chemin`, "Non" by default.
bool confirmerRemplacementFichier(QWidget *parent, const QString &titre, const QString &chemin);

} // namespace moteur
