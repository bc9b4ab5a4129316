#pragma once
// "Guide — Moteur pas à pas": the French pages shipped with the program
// (texte/guide/), with pictures the program paints, read in a text browser.
// A page's links ask for actions: fill the sequence window with a mode, save
// or print the worksheet. One window, without owner, sizable.
//
// During a sequence run the pages may be scrolled and read (the browser
// takes the pointer); the buttons and keys follow the run's rule, and the
// links' actions are refused.

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <array>

class QPushButton;

namespace moteur {

// Loads the guide's pages and the pictures they name ("image:schema").
class NavigateurGuide : public QTextBrowser
{
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl &nom) override;
};

class Guide : public QWidget
{
    Q_OBJECT
public:
    explicit Guide(QWidget *parent = nullptr);

    static constexpr auto TITRE = "Guide — Moteur pas à pas";
    // The client area's size the layout gives, in pixels.
    static QSize tailleClient();
    // Shrunk no further than this where it opens, so that its buttons fit.
    static constexpr double ECHELLE_MIN = 0.8;

    // Shows the window, or brings it to the front, at `fichier` (a page of
    // pagesGuide()), or where it was.
    void afficherPage(const QString &fichier = QString());
    QUrl pageCourante() const { return navigateur_->source(); }
    NavigateurGuide *navigateur() const { return navigateur_; }

    // Writes the worksheet as PDF to `chemin`, whole or not at all; says why
    // when it cannot (signalerErreur) and returns false.
    bool enregistrerFiche(bool corrigee, const QString &chemin);

    // Follows a link of a page as a click does.
    void suivreLien(const QUrl &lien);

signals:
    // "Remplir la séquence" on a mode's page (the key of modeLecon()).
    void remplirDemande(const QString &mode);

protected:
    // The file to save the worksheet in; empty when the user cancels.
    virtual QString demanderFichierFiche(bool corrigee);
    virtual bool confirmerRemplacement(const QString &chemin);
    virtual void signalerErreur(const QString &message);
    virtual void imprimerFiche(bool corrigee);

    void resizeEvent(QResizeEvent *evenement) override;

private:
    void sauverFiche(bool corrigee);
    void pageSuivante();

    NavigateurGuide *navigateur_ = nullptr;
    QPushButton *sommaire_ = nullptr;
    QPushButton *retour_ = nullptr;
    QPushButton *suivante_ = nullptr;
    QPushButton *fiche_ = nullptr;
    QPushButton *aPropos_ = nullptr;
};

} // namespace moteur
