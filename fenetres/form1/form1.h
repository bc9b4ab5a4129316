#pragma once
// Main window "Moteur pas à pas": the four line toggles, the binary word and
// the bench schematic. Its state lives in its controls: the caption "0" or
// "1" of each toggle is the state of its line.

#include <QPointer>
#include "modele/modele_banc.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace moteur {

class BoutonGraphique;
class Commande;
class Dispositif;
class FenetreChronogramme;
class Guide;
class FenetreVitesse;
class ReveilJournal;

class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Where the layout puts the client area on the screen.
    static QRect zoneClient();

    // What the start does once the port is chosen: 0 written, every caption
    // and box "0", the schematic at rest; again when another port is taken.
    void recommencer() { Form_Load(); }

    // The secondary windows, once asked for (nullptr before).
    Commande *commande() const { return commande_.get(); }
    Dispositif *dispositif() const { return dispositif_.get(); }
    FenetreChronogramme *chronogramme() const { return chronogramme_.get(); }
    Guide *guide() const { return guide_.get(); }

    // What the timing diagram needs before it opens: the journal's waker,
    // whether the port is the simulated register and the time axis's zero.
    void preparerChronogramme(ReveilJournal *reveil, bool portSimule, std::int64_t origineNs);
    // "Chronogramme": opens the timing diagram or brings it to the front.
    void ouvrirChronogramme();
    // F1 in any window, "?": opens the guide or brings it to the front, at
    // `page` or where it was; beside the main window and clear of the bench
    // view `banc` when the screen has room.
    void ouvrirGuide(const QString &page = QString());
    void associerBanc(QWidget *banc) { banc_ = banc; }
    // "Remplir la séquence" in the guide: the sequence window opened with
    // the mode `cle` (see modePas()); nothing written, nothing during a run.
    void remplirSequence(const QString &cle);
    // "Essai de vitesse" (from the bench view or the diagram): opens the
    // speed experiment or brings it to the front.
    void ouvrirEssaiVitesse();
    FenetreVitesse *essaiVitesse() const { return vitesse_.get(); }
    // The bench's constants for the timing diagram's model, open now or
    // later ("Réglages du banc").
    void reglerBanc(const ParametresBanc &parametres);

private:
    void construireControles();
    void Form_Load();
    void Command2_Click(); // Remise à zéro
    void Command1_Click(); // Enregistrer une séquence
    void Command4_Click(); // Dispositif
    void Command3_Click(); // Quitter
    void basculer(int ligne);
    void affichage();
    void montrerSchemaAuRepos();
    void decrireEtat();
    Commande &creerCommande();

    std::array<BoutonGraphique *, 4> D{};
    std::array<QLineEdit *, 4> Text1{};
    std::array<QLabel *, 4> Label1{};
    std::array<QLabel *, 4> Image{}; // Image1 to Image4
    QLabel *Label3 = nullptr;        // "mot binaire"
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr; // Chronogramme

    std::unique_ptr<Commande> commande_;
    std::unique_ptr<Dispositif> dispositif_;
    std::unique_ptr<FenetreChronogramme> chronogramme_;
    std::unique_ptr<Guide> guide_;
    QPointer<QWidget> banc_;
    std::unique_ptr<FenetreVitesse> vitesse_;
    ReveilJournal *reveil_ = nullptr;
    bool portSimule_ = true;
    std::int64_t origineNs_ = 0;
    ParametresBanc parametresBanc_;
};

} // namespace moteur
