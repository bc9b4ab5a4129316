#pragma once
// "Réglages du banc": the bench model's constants (the needle's, typed or
// from what a teacher measures on the real bench, the earth's field, the
// coils' time constant, the relays' times) and what the model predicts from
// the values typed, as they are typed. Its state is in its boxes; the
// values are kept in the user's settings once changed and given to the
// running models when accepted ("OK", "Appliquer").

#include "modele/modele_banc.h"
#include "texte/calcul_periodes.h"
#include "texte/reglages_banc.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace moteur {

class BancSimule;
class Form1;
class MesureSurBanc;

class FenetreReglages : public QDialog
{
    Q_OBJECT
public:
    // Opens the settings where the values are kept, at each reading and
    // writing (a file that could not be written once may be later).
    using OuvrirReglages = std::function<std::unique_ptr<QSettings>()>;

    // `executionEnCours`: a sequence run holds the lines (no measurement then).
    explicit FenetreReglages(OuvrirReglages ouvrir = reglagesUtilisateur, std::function<bool()> executionEnCours = {},
                             QWidget *parent = nullptr);
    ~FenetreReglages() override;

    // What the boxes hold, read (or why they cannot be).
    LectureReglages lecture() const;
    // OK and "Appliquer": the values typed kept and told by
    // `reglagesAcceptes`; bad input is said and changes nothing (false).
    bool appliquer();
    // "Valeurs d'origine": the defaults in the boxes, to be accepted.
    void valeursOrigine();
    // "Mesurer sur le banc": refused during a run; else the guided
    // measurement, whose figures fill the measures' boxes.
    void mesurer();
    // The measurement under way, if any.
    MesureSurBanc *mesure() const;
    // Computes the shortest periods of the values typed.
    const CalculPeriodes &calcul() const { return calcul_; }

    void accept() override;

signals:
    void reglagesAcceptes(const moteur::ParametresBanc &parametres);

protected:
    // A modal "Avertissement" box, as for the sequence window's bad input.
    virtual void avertir(const QString &message);

private:
    QLineEdit *ajouterBoite(const char *nom, const QString &accessible);
    SaisieReglages saisie() const;
    void remplir(const SaisieReglages &saisie);
    void actualiser();
    void periodesCalculees(const ParametresBanc &parametres, const CalculPeriodes::Periodes &periodes);

    OuvrirReglages ouvrir_;
    std::function<bool()> executionEnCours_;
    QRadioButton *directes_ = nullptr;
    QRadioButton *mesurees_ = nullptr;
    QLineEdit *raideur_ = nullptr;
    QLineEdit *amortissement_ = nullptr;
    QLineEdit *periode_ = nullptr;
    QLineEdit *rapport_ = nullptr;
    QLineEdit *champTerre_ = nullptr;
    QLineEdit *constanteTemps_ = nullptr;
    QLineEdit *collageRelais_ = nullptr;
    QLineEdit *retombeeRelais_ = nullptr;
    QLabel *frequenceUne_ = nullptr;
    QLabel *frequenceDeux_ = nullptr;
    QLabel *taux_ = nullptr;
    QLabel *depassement_ = nullptr;
    std::array<QLabel *, 3> periodes_{};
    QLabel *message_ = nullptr;
    CalculPeriodes calcul_;
    // The values whose periods are shown or on their way.
    std::optional<ParametresBanc> periodesPour_;
    QPointer<MesureSurBanc> mesure_;
    bool actualisation_ = false;
};

// The bench view's "Réglages du banc": gives both running models (the
// view's and the timing diagram's, open now or later) the values kept in
// the settings, and opens the dialog (or brings it to the front), whose
// accepted values they take.
void relierReglages(Form1 &form1, BancSimule &banc, FenetreReglages::OuvrirReglages ouvrir = reglagesUtilisateur);

} // namespace moteur
