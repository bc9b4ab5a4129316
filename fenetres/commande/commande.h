#pragma once
// Sequence window "Commande automatique": the user types one cycle of port
// values (four in full step, eight in half step), a delay and a number of
// cycles, and "Exécuter" plays it on the port.
//
// A run is played by a PiloteExecution: on a worker thread, so that every
// window keeps painting, while the program takes no input but Escape, which
// stops the run, as does the button "Arrêter" shown under "Exécuter" for the
// length of a run.

#include "fenetres/commande/pilote_execution.h"
#include "modele/sequence.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace moteur {

class Commande : public QWidget
{
    Q_OBJECT
public:
    // `execution`: the clock of the runs and where they play (tests).
    explicit Commande(QWidget *parent = nullptr, OptionsExecution execution = {});

    // Shows the window without blocking; loads it first when it is not
    // loaded (never opened, or closed), else only brings it to the front.
    void afficherFenetre();
    // Where the layout puts the client area on the screen.
    static QRect zoneClient();

    bool executionEnCours() const { return pilote_.enCours(); }
    // Stops a run in progress as Escape does: the closing 0 is written and
    // executionTerminee() follows. Nothing without a run.
    void arreterExecution() { pilote_.arreter(); }
    // How the last run ended.
    FinSequence derniereFin() const { return pilote_.derniereFin(); }
    // The cycle the boxes hold now (four or eight values), read as
    // "Exécuter" reads them but without a message; none when a box is not a
    // value of 0 to 15.
    std::optional<std::vector<std::uint8_t>> sequenceSaisie() const;

    // Types a cycle into the window as the user would: the mode ("demi pas"
    // for eight values), the values, the delay and the number of cycles.
    // Nothing is written before "Exécuter". False, and nothing changed,
    // during a run or for other than four or eight values.
    bool remplir(const std::vector<std::uint8_t> &valeurs, int delaiMs, int cycles);

signals:
    // A run has ended ("Exécuter" is enabled again).
    void executionTerminee();
    // "?": the guide's page on sequences.
    void guideDemande();

protected:
    // Shows a bad-input warning and returns once the user has closed it.
    virtual void avertir(const QString &message);

    void closeEvent(QCloseEvent *evenement) override;

private:
    void charger();
    void construireControles();
    void Form_Load();
    void Option1_Click(int Index);
    void affiche4_7();
    void efface4_7();
    void Command1_Click(); // Exécuter
    void Command2_Click(); // Fin
    void Command3_Click(); // Remise à zéro
    void remplir_tableau();
    void test_des_donnees();
    void avertirEtInvalider(const QString &message);
    std::optional<PlanSequence> preparerPlan() const;
    void demarrerExecution(PlanSequence plan);
    void finExecution();

    // Window variables.
    bool pas_entier = true;
    bool donnees_valides = false;
    QString message_non_numerique;
    QString message_hors_limites;
    std::array<QString, 8> tableau;

    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    std::array<QLineEdit *, 8> Text1{};
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 2> Option1{};
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Arreter = nullptr; // shown during a run only
    QPushButton *aide_ = nullptr;   // "?"

    bool charge_ = false;

    bool focusSurExecuter_ = false;
    // Stops and joins a run in progress when the window goes.
    PiloteExecution pilote_;
};

} // namespace moteur
