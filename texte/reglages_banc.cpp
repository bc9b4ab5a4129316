/*
 * Converts the bench model's constants between ParametresBanc, the user's INI settings under
 * "banc/" keys and the text of the dialog's boxes. The table cles pairs each kept key with a
 * ParametresBanc member through a pointer to member. Boite does the same for each box, adding its
 * label, its field name and a unit factor. Reading, saving and comparing loop over cles.
 * lireSaisie reads boxes through lireBoite and lireDansPlage and stops at the first fault. Each
 * value is checked alone, by setting it on default parameters and asking ParametresBanc::erreur().
 * Text is written in the given locale without digit grouping, so that the number reader accepts it
 * back.
 */
#include "texte/reglages_banc.h"

#include "modele/essai_vitesse.h"
#include "texte/lecture_nombre.h"

#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace moteur {

namespace {

// Each value the user may keep: its key, its place in ParametresBanc.
struct Cle
{
    const char *nom;
    double ParametresBanc::*membre;
};
// The six kept constants; memesParametres compares exactly these members and no others.
constexpr std::array<Cle, 6> cles = {{{"banc/raideur", &ParametresBanc::raideur},
                                      {"banc/amortissement", &ParametresBanc::amortissement},
                                      {"banc/champTerre", &ParametresBanc::champTerre},
                                      {"banc/constanteTemps", &ParametresBanc::constanteTemps},
                                      {"banc/collageRelais", &ParametresBanc::collageRelais},
                                      {"banc/retombeeRelais", &ParametresBanc::retombeeRelais}}};

// Relative tolerance of 1e-12 of the larger magnitude: 0.005 and 0.005000000000000001 count as
// equal, and 0 equals only 0.
bool memeValeur(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

// Why `valeur` cannot stand for `membre`, the other values being the
// defaults: the model's own message, so that it says the range.
QString erreurSeule(double ParametresBanc::*membre, double valeur)
{
    // Every other member keeps its default, so an empty string means this value alone is accepted
    // beside the defaults.
    ParametresBanc p;
    p.*membre = valeur;
    return QString::fromStdString(p.erreur());
}

// Written in the boxes' locale without digit grouping, which the number
// reader refuses, and with the fewest digits that read back the same.
QLocale sansGroupes(const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    return l;
}

QString nombre(double valeur, const QLocale &locale)
{
    // Shortest digits that read back to the same double: 0.1 in French gives "0,1", not seventeen
    // digits.
    return sansGroupes(locale).toString(valeur, 'g', QLocale::FloatingPointShortest);
}

// A box of the dialog: its name, what it is called in a message, how its
// value goes into ParametresBanc.
struct Boite
{
    const char *champ;
    const char *libelle;
    const QString SaisieReglages::*texte;
    double ParametresBanc::*membre; // null for the measures
    // The typed value is multiplied by this: in a 1e-3 box, "12,5" ms becomes 0.0125 s.
    double unite;                   // the box's unit, in the model's
};

const Boite raideur{champs::raideur, "Raideur K", &SaisieReglages::raideur, &ParametresBanc::raideur, 1.0};
const Boite amortissement{champs::amortissement, "Amortissement c", &SaisieReglages::amortissement,
                          &ParametresBanc::amortissement, 1.0};
// The two measure boxes have a null membre; they go only through lireBoite, never through
// lireDansPlage, which writes to the member.
const Boite periode{champs::periode, "Période des petites oscillations", &SaisieReglages::periode, nullptr, 1e-3};
const Boite rapport{champs::rapport, "Rapport de deux élongations successives", &SaisieReglages::rapport, nullptr, 1.0};
// Read in this order after the needle's constants, so the first faulty box in this order is the
// one reported.
const std::array<Boite, 4> circuit = {{
    {champs::champTerre, "Champ terrestre", &SaisieReglages::champTerre, &ParametresBanc::champTerre, 1.0},
    {champs::constanteTemps, "Constante de temps des bobines", &SaisieReglages::constanteTemps,
     &ParametresBanc::constanteTemps, 1e-3},
    {champs::collageRelais, "Temps de collage des relais", &SaisieReglages::collageRelais,
     &ParametresBanc::collageRelais, 1e-3},
    {champs::retombeeRelais, "Temps de retombée des relais", &SaisieReglages::retombeeRelais,
     &ParametresBanc::retombeeRelais, 1e-3},
}};

// Only erreur and champ are set, so parametres stays at its defaults in a failed reading.
LectureReglages echec(const Boite &b, const QString &message)
{
    LectureReglages l;
    l.erreur = message;
    l.champ = b.champ;
    return l;
}

// The box's number in the model's unit, or the message.
std::optional<double> lireBoite(const Boite &b, const SaisieReglages &s, const QLocale &locale, LectureReglages &faute)
{
    const QString &texte = s.*(b.texte);
    const QString libelle = QString::fromUtf8(b.libelle);
    // Blank or whitespace-only text gets its own message, so "no value" is not reported as "not a
    // number".
    if (texte.trimmed().isEmpty()) {
        faute = echec(b, QStringLiteral("%1 : aucune valeur n'est entrée.").arg(libelle));
        return std::nullopt;
    }
    const std::optional<double> valeur = lireNombre(texte, locale);
    if (!valeur) {
        faute = echec(b, QStringLiteral("%1 : « %2 » n'est pas un nombre.").arg(libelle, texte.trimmed()));
        return std::nullopt;
    }
    return *valeur * b.unite;
}

// The same, checked against the model's range for its value.
bool lireDansPlage(const Boite &b, const SaisieReglages &s, const QLocale &locale, ParametresBanc &p,
                   LectureReglages &faute)
{
    const std::optional<double> valeur = lireBoite(b, s, locale, faute);
    if (!valeur)
        return false;
    // A value that parses but that the model refuses fails with the model's message, which states
    // the range.
    const QString erreur = erreurSeule(b.membre, *valeur);
    if (!erreur.isEmpty()) {
        faute = echec(b, erreur);
        return false;
    }
    // p is changed only after both checks pass, and it keeps the values of earlier boxes.
    p.*(b.membre) = *valeur;
    return true;
}

} // namespace

std::unique_ptr<QSettings> reglagesUtilisateur()
{
    // INI format in the user scope; the organisation and application names give the folder and
    // file name.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("moteur-pas-a-pas"),
                                       QStringLiteral("reglages"));
}

ParametresBanc lireReglagesBanc(QSettings &reglages)
{
    ParametresBanc p;
    // A missing key is skipped; a value that is not a number or that the model refuses is ignored
    // and the default kept.
    for (const Cle &c : cles) {
        const QVariant v = reglages.value(QLatin1String(c.nom));
        if (!v.isValid())
            continue;
        bool ok = false;
        const double valeur = v.toDouble(&ok);
        if (ok && erreurSeule(c.membre, valeur).isEmpty())
            p.*(c.membre) = valeur;
    }
    return p;
}

bool enregistrerReglagesBanc(QSettings &reglages, const ParametresBanc &parametres, QString *erreur)
{
    // The whole set is checked first, so nothing is written when the model refuses any value.
    const std::string refus = parametres.erreur();
    if (!refus.empty()) {
        if (erreur)
            *erreur = QString::fromStdString(refus);
        return false;
    }
    const ParametresBanc defauts;
    bool change = false;
    for (const Cle &c : cles) {
        const QString cle = QLatin1String(c.nom);
        const double valeur = parametres.*(c.membre);
        // A value equal to its default has its key removed, so the file holds only the
        // differences.
        if (memeValeur(valeur, defauts.*(c.membre))) {
            if (reglages.contains(cle)) {
                reglages.remove(cle);
                change = true;
            }
            continue;
        }
        bool ok = false;
        // A stored value already equal within tolerance is not rewritten, so saving the same set
        // twice changes nothing.
        const double garde = reglages.value(cle).toDouble(&ok);
        if (ok && memeValeur(garde, valeur))
            continue;
        reglages.setValue(cle, valeur);
        change = true;
    }
    // With nothing changed there is no sync, and no file is created.
    if (!change)
        return true;
    // sync writes the file, and status() then reports a failure such as a folder that cannot be
    // written.
    reglages.sync();
    if (reglages.status() == QSettings::NoError)
        return true;
    if (erreur)
        *erreur = QStringLiteral("Les réglages n'ont pas pu être enregistrés dans « %1 » : le fichier ou son dossier "
                                 "ne peut pas être écrit. Les valeurs servent jusqu'à la fin du programme.")
                      .arg(reglages.fileName());
    return false;
}

bool memesParametres(const ParametresBanc &a, const ParametresBanc &b)
{
    return std::all_of(cles.begin(), cles.end(),
                       [&](const Cle &c) { return memeValeur(a.*(c.membre), b.*(c.membre)); });
}

SaisieReglages saisieDepuis(const ParametresBanc &p, const QLocale &locale)
{
    SaisieReglages s;
    s.raideur = nombre(p.raideur, locale);
    s.amortissement = nombre(p.amortissement, locale);
    s.champTerre = nombre(p.champTerre, locale);
    // The times are held in seconds and shown in milliseconds: 0.0125 s shows as "12,5".
    s.constanteTemps = nombre(p.constanteTemps * 1000.0, locale);
    s.collageRelais = nombre(p.collageRelais * 1000.0, locale);
    s.retombeeRelais = nombre(p.retombeeRelais * 1000.0, locale);
    return s;
}

LectureReglages lireSaisie(const SaisieReglages &saisie, const QLocale &locale)
{
    LectureReglages faute;
    ParametresBanc p;
    // From the measures, the period (ms, scaled to seconds) is read and checked before the ratio,
    // then constantesDepuisMesure turns both into K and c starting from the defaults in p.
    if (saisie.depuisMesures) {
        const std::optional<double> t = lireBoite(periode, saisie, locale, faute);
        if (!t)
            return faute;
        // The negated test also rejects NaN, which fails every comparison.
        if (!(*t > 0.0))
            return echec(periode, QStringLiteral("La période des petites oscillations doit être un nombre positif de "
                                                 "millisecondes."));
        const std::optional<double> r = lireBoite(rapport, saisie, locale, faute);
        if (!r)
            return faute;
        const MesureBanc m = constantesDepuisMesure(*t, *r, p);
        // A ratio of 1 or less is the ratio's fault; constants out of range
        // come mostly from the period.
        if (!m.erreur.empty())
            return echec(*r > 1.0 ? periode : rapport, QString::fromStdString(m.erreur));
        // The needle's constants come from the conversion; the circuit boxes below then set their
        // own members over it.
        p = m.parametres;
    } else {
        // The || stops at the first failing box, and faute already holds its message.
        if (!lireDansPlage(raideur, saisie, locale, p, faute)
            || !lireDansPlage(amortissement, saisie, locale, p, faute))
            return faute;
    }
    // Read in both branches, so every path checks the four circuit boxes.
    for (const Boite &b : circuit) {
        if (!lireDansPlage(b, saisie, locale, p, faute))
            return faute;
    }
    LectureReglages l;
    l.parametres = p;
    return l;
}

Predictions predictions(const ParametresBanc &p, const QLocale &locale)
{
    const QLocale l = sansGroupes(locale);
    Predictions r;
    r.frequenceUneBobine = l.toString(frequenceNaturelle(p, 1.0), 'f', 2) + QStringLiteral(" Hz");
    // The second argument is 1.0 for one coil's field and √2 for two coils' fields.
    r.frequenceDeuxBobines = l.toString(frequenceNaturelle(p, std::sqrt(2.0)), 'f', 2) + QStringLiteral(" Hz");
    r.tauxAmortissement = l.toString(tauxAmortissement(p), 'f', 2);
    const double d = depassement(p);
    // The overshoot fraction becomes a whole percent: 0.234 gives "23 % d'un pas"; zero or less
    // gives the critical-damping text.
    r.depassement = d > 0.0 ? l.toString(d * 100.0, 'f', 0) + QStringLiteral(" % d'un pas")
                            : QStringLiteral("aucun : amortissement critique ou plus");
    return r;
}

QString texteArrondi(double valeur, int chiffres, const QLocale &locale)
{
    // 'g' with `chiffres` significant digits: 0.012345 with 3 gives "0,0123".
    return sansGroupes(locale).toString(valeur, 'g', chiffres);
}

QString textePeriodeMinimale(double secondes, const QLocale &locale)
{
    // Zero, a negative value or NaN means no period up to a second will do.
    if (!(secondes > 0.0))
        return QStringLiteral("au-delà de 1 s");
    // Seconds to milliseconds rounded to a tenth: 0.06149 s gives 614.9, rounded to 615, divided
    // by 10 to give "61,5 ms".
    return nombre(std::round(secondes * 10000.0) / 10.0, locale) + QStringLiteral(" ms");
}

} // namespace moteur
