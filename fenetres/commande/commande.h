#pragma once
// Sequence window "Commande automatique": the user types one cycle of port
// values (four in full step, eight in half step), a delay and a number of
// cycles, and "Exécuter" plays it on the port.
//
// A run is timed on a worker thread so that every window keeps painting;
// meanwhile the program takes no input but Escape, which stops the run.

#include "fenetres/commande/sequence.h"
#include "port/minuterie.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <thread>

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
    explicit Commande(QWidget *parent = nullptr);
    ~Commande() override;

    // Shows the window without blocking; loads it first when it is not
    // loaded (never opened, or closed), else only brings it to the front.
    void afficherFenetre();

    bool executionEnCours() const { return enCours_; }
    // Stops a run in progress as Escape does (0 written); executionTerminee() follows.
    void arreterExecution()
    {
        if (enCours_ && arret_)
            arret_->demander();
    }

signals:
    // A run has ended ("Exécuter" is enabled again).
    void executionTerminee();

protected:
    // Shows a bad-input warning and returns once the user has closed it.
    virtual void avertir(const QString &message);

    // The clock of the runs (the system's by default).
    void definirCadence(std::shared_ptr<Cadence> cadence);
    // True: a run plays inside the click, on the calling thread.
    void definirExecutionSynchrone(bool synchrone) { synchrone_ = synchrone; }
    FinSequence derniereFin() const { return derniereFin_; }

    void closeEvent(QCloseEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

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
    void terminerExecution(FinSequence fin);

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

    bool charge_ = false;

    // The run in progress.
    std::shared_ptr<Cadence> cadence_;
    bool synchrone_ = false;
    bool enCours_ = false;
    bool focusSurExecuter_ = false;
    std::shared_ptr<ArretSequence> arret_;
    std::thread fil_;
    std::optional<ResolutionMinuterieFine> minuterie_;
    FinSequence derniereFin_ = FinSequence::Terminee;
};

} // namespace moteur
