#pragma once
// "Essai de vitesse": the bench model run over a range of step periods,
// faster than real time and never on the port, from rest and after a
// linear ramp, on threads of its own with a progress bar that can cancel;
// the plot of the steps made against the rate, its exports, and "Jouer sur
// le banc", which plays a chosen point on the port as "Exécuter" does.

#include "fenetres/commande/pilote_execution.h"
#include "images/formats_export.h"
#include "modele/balayage_vitesse.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace moteur {

class VueVitesse;

class FenetreVitesse : public QWidget
{
    Q_OBJECT
public:
    // The sequence window's current values, none when they are not valid.
    using SequenceFenetre = std::function<std::optional<std::vector<std::uint8_t>>()>;

    explicit FenetreVitesse(SequenceFenetre sequenceFenetre, OptionsExecution execution = {},
                            QWidget *parent = nullptr);
    // Cancels a sweep and waits for its threads; stops a run on the port.
    ~FenetreVitesse() override;

    // Shows the window, or brings it to the front.
    void afficherFenetre();

    // The bench's constants the sweeps use from now on.
    void definirParametres(const ParametresBanc &parametres) { parametres_ = parametres; }
    const ParametresBanc &parametres() const { return parametres_; }

    // "Lancer l'essai": reads the controls and starts the sweep off the
    // interface thread; false, with a French message and nothing changed,
    // when a value is not valid (or a sweep is under way).
    bool lancerEssai();
    bool essaiEnCours() const { return fil_.joinable(); }
    // "Annuler": the threads stop at their next run; essaiTermine(false) follows.
    void annulerEssai();
    const ResultatBalayage &resultat() const { return resultat_; }

    // "Jouer sur le banc": the chosen point's period, rounded to the
    // millisecond, from rest, on the port; false with a message when it
    // cannot be played.
    bool jouerPoint();
    bool jeuEnCours() const { return pilote_.enCours(); }
    PiloteExecution &pilote() { return pilote_; }

    // Writes the plot as PNG, SVG or CSV to `chemin`, whole or not at all,
    // after asking before replacing a file; false with a message otherwise.
    bool exporterVers(const QString &chemin, FormatExport format);

signals:
    // A sweep has ended; true when its curves are shown.
    void essaiTermine(bool fait);

protected:
    virtual void signalerErreur(const QString &message);
    virtual bool confirmerRemplacement(const QString &chemin);
    void closeEvent(QCloseEvent *evenement) override;

private:
    void construire();
    std::optional<BalayageVitesse> lireControles(QString *erreur) const;
    void montrerAvancement(std::uint64_t generation, int pourcent);
    void finirEssai(std::uint64_t generation, const BalayageVitesse &balayage, const ResultatBalayage &resultat);
    void arreterFil();
    void actualiserEtat();
    void remplirPoints();
    void exporter();
    QString entete() const;

    SequenceFenetre sequenceFenetre_;
    ParametresBanc parametres_;
    PiloteExecution pilote_;
    BalayageVitesse balayage_; // of the curves shown
    ResultatBalayage resultat_;

    std::thread fil_;
    std::atomic<bool> annule_{false};
    std::atomic<int> pourcent_{-1};
    std::uint64_t generation_ = 0;

    QComboBox *mode_ = nullptr;
    QLineEdit *periodeLongue_ = nullptr;
    QLineEdit *periodeCourte_ = nullptr;
    QLineEdit *points_ = nullptr;
    QLineEdit *cycles_ = nullptr;
    QLineEdit *rampeDepart_ = nullptr;
    QLineEdit *rampePas_ = nullptr;
    QComboBox *affichage_ = nullptr;
    QPushButton *lancer_ = nullptr;
    QPushButton *annuler_ = nullptr;
    QProgressBar *progression_ = nullptr;
    VueVitesse *vue_ = nullptr;
    QLabel *resume_ = nullptr;
    QComboBox *point_ = nullptr;
    QPushButton *jouer_ = nullptr;
    QPushButton *arreter_ = nullptr;
    QPushButton *exporter_ = nullptr;
};

} // namespace moteur
