#pragma once
// The bench model's constants as the user keeps them (QSettings) and as the
// "Réglages du banc" dialog reads them from its boxes, with what the model
// predicts from them, in words. QtCore only.

#include "modele/modele_banc.h"

#include <QLocale>
#include <QSettings>
#include <QString>

#include <memory>

namespace moteur {

// The user's settings of the program: an INI file in the user's
// configuration folder (~/.config/moteur-pas-a-pas/reglages.ini).
std::unique_ptr<QSettings> reglagesUtilisateur();

// The constants kept in `reglages`; a value missing, unreadable or out of
// its range (a file edited by hand) is the default's.
ParametresBanc lireReglagesBanc(QSettings &reglages);

// Keeps `parametres` in `reglages`: a value equal to its default is not
// kept, and the file is not touched while what it would hold does not
// change, so a user who never changes anything has no file at all. False,
// with the reason in French, when the file could not be written; refused
// values (ParametresBanc::erreur()) are never kept.
bool enregistrerReglagesBanc(QSettings &reglages, const ParametresBanc &parametres, QString *erreur = nullptr);

// The same values to a millionth of a millionth: a value shown in
// milliseconds and read back may differ from the one kept in its last bit.
bool memesParametres(const ParametresBanc &a, const ParametresBanc &b);

// What the dialog's boxes hold, as typed.
struct SaisieReglages
{
    // The needle's constants from what was measured on the bench (the
    // period and the ratio), else typed directly (K and c).
    bool depuisMesures = false;
    QString raideur;        // K, s⁻²
    QString amortissement;  // c, s⁻¹
    QString periode;        // small oscillations in one coil's field, ms
    QString rapport;        // first swing over the next, one each side
    QString champTerre;     // in coils' fields
    QString constanteTemps; // ms
    QString collageRelais;  // ms
    QString retombeeRelais; // ms
};

// The boxes for `p`, in `locale` without digit grouping (which the number
// reader refuses), each value read back as it is: K, c, the earth field,
// the times in milliseconds; the measures left empty.
SaisieReglages saisieDepuis(const ParametresBanc &p, const QLocale &locale = QLocale());

// The names of the dialog's boxes, which the messages below point to.
namespace champs {
inline const char *const raideur = "raideur";
inline const char *const amortissement = "amortissement";
inline const char *const periode = "periodeMesuree";
inline const char *const rapport = "rapportMesure";
inline const char *const champTerre = "champTerre";
inline const char *const constanteTemps = "constanteTemps";
inline const char *const collageRelais = "collageRelais";
inline const char *const retombeeRelais = "retombeeRelais";
} // namespace champs

struct LectureReglages
{
    ParametresBanc parametres;   // the defaults when the reading failed
    QString erreur;              // French; empty when read
    const char *champ = nullptr; // the box at fault (a name of `champs`)

    bool valide() const { return erreur.isEmpty(); }
};

// Reads the boxes with the program's number reader: the first box that is
// not a number, or whose value lies outside the model's range, gives the
// message. From the measures, K and c are the model's conversion of them.
LectureReglages lireSaisie(const SaisieReglages &saisie, const QLocale &locale = QLocale());

// What the model predicts from `p` that costs nothing to compute, in words:
// the natural frequencies in one and two coils' fields, the damping ratio,
// the first swing past a small step.
struct Predictions
{
    QString frequenceUneBobine;
    QString frequenceDeuxBobines;
    QString tauxAmortissement;
    QString depassement;
};
Predictions predictions(const ParametresBanc &p, const QLocale &locale = QLocale());

// `valeur` to `chiffres` significant digits, without digit grouping: K
// and c as the measures give them, shown, not typed.
QString texteArrondi(double valeur, int chiffres, const QLocale &locale = QLocale());

// A shortest step period from rest (periodeMinimaleDepuisRepos): "61,5 ms",
// or that no period up to a second will do.
QString textePeriodeMinimale(double secondes, const QLocale &locale = QLocale());

} // namespace moteur
