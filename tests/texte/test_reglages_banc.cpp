// The bench's settings: kept only once changed, read back whole, a file
// edited by hand never giving the model a value out of its range; the
// dialog's boxes read with the number reader and the model's ranges, each
// fault named; the predictions against closed forms.
#include "texte/reglages_banc.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace moteur;

namespace {

// π to double precision, for the closed forms below.
const double PI = 3.14159265358979323846;

QLocale francais()
{
    // France as the country, so values are shown and read with the decimal comma.
    return QLocale(QLocale::French, QLocale::France);
}

} // namespace

class TestReglagesBanc : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rienNEstEcritSansChangement();
    void seulesLesValeursChangeesSontGardees();
    void relecture_data();
    void relecture();
    void valeursRefuseesJamaisGardees();
    void fichierImpossibleAEcrire();
    void allerRetourDesBoites_data();
    void allerRetourDesBoites();
    void saisieRefusee_data();
    void saisieRefusee();
    void depuisLesMesures();
    void predictionsFormesClos_data();
    void predictionsFormesClos();
    void periodesMinimales_data();
    void periodesMinimales();

private:
    // A new temporary directory for each test function, made in init. Reassigning the pointer
    // destroys the previous one, which QTemporaryDir removes from disk by default.
    std::unique_ptr<QTemporaryDir> dossier_;
    // The settings file inside that directory, which exists only once something is written.
    QString chemin_;
};

void TestReglagesBanc::init()
{
    // init runs before each test function, so each test starts with no settings file.
    dossier_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dossier_->isValid());
    chemin_ = dossier_->filePath(QStringLiteral("reglages.ini"));
}

// A user who never changes anything has no file: neither the defaults nor
// the same values again write one.
void TestReglagesBanc::rienNEstEcritSansChangement()
{
    {
        QSettings s(chemin_, QSettings::IniFormat);
        // An absent file reads as the defaults, and saving the defaults succeeds without writing
        // anything.
        QCOMPARE(lireReglagesBanc(s), ParametresBanc{});
        QVERIFY(enregistrerReglagesBanc(s, ParametresBanc{}));
        // The defaults as the dialog reads them back from milliseconds.
        ParametresBanc relu;
        relu.constanteTemps = 2.0 / 1000.0;
        relu.collageRelais = 4.0 / 1000.0;
        // Values equal to the defaults, reached by the division the dialog does, must still write
        // nothing.
        QVERIFY(enregistrerReglagesBanc(s, relu));
    }
    // The inner scope destroys the QSettings first, which flushes anything it would write; only
    // after that is the file's absence meaningful.
    QVERIFY(!QFile::exists(chemin_));
}

void TestReglagesBanc::seulesLesValeursChangeesSontGardees()
{
    ParametresBanc p;
    p.amortissement = 4.0;
    p.constanteTemps = 0.0105;
    {
        QSettings s(chemin_, QSettings::IniFormat);
        // Only the two changed fields are saved.
        QVERIFY(enregistrerReglagesBanc(s, p));
    }
    {
        QSettings s(chemin_, QSettings::IniFormat);
        // Keys are the field names under the banc group.
        QCOMPARE(s.allKeys(), (QStringList{"banc/amortissement", "banc/constanteTemps"}));
        // Reading back gives the same parameters, with the others at their defaults.
        QCOMPARE(lireReglagesBanc(s), p);
        // Back to the defaults ("Valeurs d'origine"): nothing is kept.
        QVERIFY(enregistrerReglagesBanc(s, ParametresBanc{}));
    }
    QSettings s(chemin_, QSettings::IniFormat);
    // Saving the defaults over an existing file removes its keys.
    QCOMPARE(s.allKeys(), QStringList());
    QCOMPARE(lireReglagesBanc(s), ParametresBanc{});
}

// A file edited by hand: each value that is not a number of its range is
// the default's, the others are kept.
void TestReglagesBanc::relecture_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("retenue");

    // K 900 is within range and kept; 0 and 20000 fall outside and give the default.
    QTest::newRow("K") << "raideur"
                       << "900" << true;
    QTest::newRow("K nul") << "raideur"
                           << "0" << false;
    QTest::newRow("K trop grand") << "raideur"
                                  << "20000" << false;
    // Text, a negative value or NaN for c gives the default.
    QTest::newRow("c texte") << "amortissement"
                             << "beaucoup" << false;
    QTest::newRow("c négatif") << "amortissement"
                               << "-1" << false;
    QTest::newRow("c nan") << "amortissement"
                           << "nan" << false;
    // inf is refused for the field, while 0.1 is kept.
    QTest::newRow("champ inf") << "champTerre"
                               << "inf" << false;
    QTest::newRow("champ") << "champTerre"
                           << "0.1" << true;
    QTest::newRow("tau") << "constanteTemps"
                         << "0.01" << true;
    // A τ of 60 s is refused, while a relay time of 0 is accepted.
    QTest::newRow("tau une minute") << "constanteTemps"
                                    << "60" << false;
    QTest::newRow("collage") << "collageRelais"
                             << "0" << true;
    // An empty value gives the default.
    QTest::newRow("retombée vide") << "retombeeRelais"
                                   << "" << false;
}

void TestReglagesBanc::relecture()
{
    QFETCH(QString, cle);
    QFETCH(QString, texte);
    QFETCH(bool, retenue);
    // Beside it a good value, which stays whatever becomes of the other.
    const QString autre = cle == QLatin1String("retombeeRelais") ? QStringLiteral("collageRelais")
                                                                 : QStringLiteral("retombeeRelais");
    {
        QFile f(chemin_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is written by hand with a point as the decimal separator, and closed at the end
        // of the scope before QSettings reads it.
        f.write(QStringLiteral("[banc]\n%1=%2\n%3=0.007\n").arg(cle, texte, autre).toUtf8());
    }
    QSettings s(chemin_, QSettings::IniFormat);
    const ParametresBanc p = lireReglagesBanc(s);
    const ParametresBanc d;
    // Each key with its read value and its default.
    const QHash<QString, std::pair<double, double>> valeurs = {
        {"raideur", {p.raideur, d.raideur}},
        {"amortissement", {p.amortissement, d.amortissement}},
        {"champTerre", {p.champTerre, d.champTerre}},
        {"constanteTemps", {p.constanteTemps, d.constanteTemps}},
        {"collageRelais", {p.collageRelais, d.collageRelais}},
        {"retombeeRelais", {p.retombeeRelais, d.retombeeRelais}}};
    // The read set stays consistent, so its erreur() is empty.
    QVERIFY(p.erreur().empty());
    QCOMPARE(valeurs.value(autre).first, 0.007);
    // A kept value is compared with the text read in the C locale, with a point; a refused one is
    // compared with the default.
    QCOMPARE(valeurs.value(cle).first, retenue ? texte.toDouble() : valeurs.value(cle).second);
}

void TestReglagesBanc::valeursRefuseesJamaisGardees()
{
    ParametresBanc p;
    // With K negative, saving fails and the message names "raideur K".
    p.raideur = -5.0;
    QString erreur;
    {
        QSettings s(chemin_, QSettings::IniFormat);
        QVERIFY(!enregistrerReglagesBanc(s, p, &erreur));
    }
    QVERIFY2(erreur.contains(QStringLiteral("raideur K")), qPrintable(erreur));
    // A refused set writes no file.
    QVERIFY(!QFile::exists(chemin_));
}

// Under a plain file no folder can be made, even by root: the values are
// said not kept, naming the file.
void TestReglagesBanc::fichierImpossibleAEcrire()
{
    // An empty plain file, then used as if it were a folder in the path.
    const QString bouchon = dossier_->filePath(QStringLiteral("fichier"));
    {
        QFile f(bouchon);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString chemin = bouchon + QStringLiteral("/reglages.ini");
    QSettings s(chemin, QSettings::IniFormat);
    ParametresBanc p;
    p.raideur = 900.0;
    QString erreur;
    // Saving under it must fail, and the message must quote the path between French quotes.
    QVERIFY(!enregistrerReglagesBanc(s, p, &erreur));
    QVERIFY2(erreur.contains(QStringLiteral("« %1 »").arg(chemin)), qPrintable(erreur));
    QVERIFY2(erreur.contains(QStringLiteral("n'ont pas pu être enregistrés")), qPrintable(erreur));
}

// The boxes show each value so that reading them back gives it again, in
// French and in English, large values without digit grouping (which the
// number reader refuses).
void TestReglagesBanc::allerRetourDesBoites_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("raideur");
    QTest::addColumn<double>("amortissement");
    QTest::addColumn<double>("constanteTemps");
    QTest::addColumn<QString>("texteRaideur");
    QTest::addColumn<QString>("texteTemps");

    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // The defaults: K 625 is shown as "625", and τ of 0,002 s as "2", in milliseconds.
    QTest::newRow("défauts fr") << francais() << 625.0 << 20.0 << 0.002 << "625"
                                << "2";
    // 10000 is shown without a group separator in both locales, since the reader refuses grouping.
    QTest::newRow("K maximal fr") << francais() << 10000.0 << 0.0 << 0.5 << "10000"
                                  << "500";
    QTest::newRow("K maximal en") << en << 10000.0 << 0.0 << 0.5 << "10000"
                                  << "500";
    // All decimals are kept and the locale's separator is used; τ of 0,0123 s becomes "12,3" ms.
    QTest::newRow("décimales fr") << francais() << 612.345678901 << 3.75 << 0.0123 << "612,345678901"
                                  << "12,3";
    QTest::newRow("décimales en") << en << 612.345678901 << 3.75 << 0.0123 << "612.345678901"
                                  << "12.3";
    // K = 4π²/0,0625 + 1/3 and c = 1/3 have no short decimal form. The empty expected text skips
    // the K text check, so only the round trip is tested.
    QTest::newRow("sans écriture courte")
        << francais() << 4 * PI * PI / 0.0625 + 1.0 / 3.0 << 1.0 / 3.0 << 0.0 << QString() << "0";
}

void TestReglagesBanc::allerRetourDesBoites()
{
    QFETCH(QLocale, locale);
    QFETCH(double, raideur);
    QFETCH(double, amortissement);
    QFETCH(double, constanteTemps);
    QFETCH(QString, texteRaideur);
    QFETCH(QString, texteTemps);

    ParametresBanc p;
    p.raideur = raideur;
    p.amortissement = amortissement;
    p.constanteTemps = constanteTemps;
    const SaisieReglages s = saisieDepuis(p, locale);
    if (!texteRaideur.isEmpty())
        QCOMPARE(s.raideur, texteRaideur);
    QCOMPARE(s.constanteTemps, texteTemps);
    // saisieDepuis leaves the measures mode off, so K and c are read from their own boxes.
    QVERIFY(!s.depuisMesures);
    const LectureReglages l = lireSaisie(s, locale);
    QVERIFY2(l.valide(), qPrintable(l.erreur));
    // K and c must come back exactly, and memesParametres then compares the whole set.
    QCOMPARE(l.parametres.raideur, raideur);
    QCOMPARE(l.parametres.amortissement, amortissement);
    QVERIFY(memesParametres(l.parametres, p));
}

// Each box that is not a number, or whose value the model refuses, is
// named with the reason; the values read are then the defaults, so a
// caller that ignored the message would still change nothing.
void TestReglagesBanc::saisieRefusee_data()
{
    QTest::addColumn<bool>("mesures");
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("message");

    // Letters, blanks only, grouping, and a point under French are each reported as not a number
    // or as empty.
    QTest::newRow("K lettres") << false << champs::raideur << "abc"
                               << "Raideur K : « abc » n'est pas un nombre.";
    QTest::newRow("K vide") << false << champs::raideur << "  "
                            << "Raideur K : aucune valeur n'est entrée.";
    QTest::newRow("K groupé") << false << champs::raideur << "1 000"
                              << "n'est pas un nombre";
    QTest::newRow("K point en français") << false << champs::raideur << "6.5"
                                         << "n'est pas un nombre";
    // K must be above 0 and at most 10000.
    QTest::newRow("K nul") << false << champs::raideur << "0"
                           << "entre 0 (exclu) et 10000";
    QTest::newRow("K trop grand") << false << champs::raideur << "10001"
                                  << "entre 0 (exclu) et 10000";
    QTest::newRow("c négatif") << false << champs::amortissement << "-0,5"
                               << "L'amortissement c doit";
    QTest::newRow("c infini") << false << champs::amortissement << "inf"
                              << "n'est pas un nombre";
    QTest::newRow("champ trop fort") << false << champs::champTerre << "0,6"
                                     << "Le champ terrestre doit";
    // τ and the relay times are limited to 0 to 500 ms, and 1e3 is 1000 ms.
    QTest::newRow("tau trop long") << false << champs::constanteTemps << "501"
                                   << "entre 0 et 500 ms";
    QTest::newRow("tau négatif") << false << champs::constanteTemps << "-1"
                                 << "entre 0 et 500 ms";
    QTest::newRow("collage nan") << false << champs::collageRelais << "nan"
                                 << "n'est pas un nombre";
    QTest::newRow("retombée trop longue") << false << champs::retombeeRelais << "1e3"
                                          << "entre 0 et 500 ms";
    // Period and ratio are read only in the measures mode, hence true here. The period must be
    // positive and the ratio above 1.
    QTest::newRow("période nulle") << true << champs::periode << "0"
                                   << "nombre positif de millisecondes";
    QTest::newRow("période vide") << true << champs::periode << ""
                                  << "aucune valeur";
    QTest::newRow("rapport 1") << true << champs::rapport << "1"
                               << "supérieur à 1";
    QTest::newRow("rapport lettres") << true << champs::rapport << "x"
                                     << "n'est pas un nombre";
    // A tenth of a millisecond: K far beyond the model's range.
    QTest::newRow("période trop courte") << true << champs::periode << "0,1"
                                         << "hors limites";
}

void TestReglagesBanc::saisieRefusee()
{
    QFETCH(bool, mesures);
    QFETCH(QString, champ);
    QFETCH(QString, texte);
    QFETCH(QString, message);

    // Starts from the defaults' boxes with a valid period of 274,2 ms and a ratio of 3,94, the
    // values depuisLesMesures derives, so that only the chosen box is wrong.
    SaisieReglages s = saisieDepuis(ParametresBanc{}, francais());
    s.depuisMesures = mesures;
    s.periode = QStringLiteral("274,2");
    s.rapport = QStringLiteral("3,94");
    // The two arrays run in the same order, and the row's champ picks the box that receives its
    // text.
    QString *boites[] = {&s.raideur,    &s.amortissement,  &s.periode,       &s.rapport,
                         &s.champTerre, &s.constanteTemps, &s.collageRelais, &s.retombeeRelais};
    const char *noms[] = {champs::raideur,    champs::amortissement,  champs::periode,       champs::rapport,
                          champs::champTerre, champs::constanteTemps, champs::collageRelais, champs::retombeeRelais};
    // 8 is the length of both arrays.
    for (int i = 0; i < 8; ++i) {
        if (champ == QLatin1String(noms[i]))
            *boites[i] = texte;
    }
    const LectureReglages l = lireSaisie(s, francais());
    QVERIFY(!l.valide());
    QVERIFY2(l.erreur.contains(message), qPrintable(l.erreur));
    // The reading names the faulty box by its field name.
    QCOMPARE(QLatin1String(l.champ), champ);
    QCOMPARE(l.parametres, ParametresBanc{});
}

// K and c from what a teacher measures: the README's needle (K 625, c 20)
// swings with a period 2 pi / sqrt(K - c^2/4) and two successive swings,
// half a period apart, in the ratio exp(c T / 4). The boxes of K and c are
// not read then.
void TestReglagesBanc::depuisLesMesures()
{
    // t = 2π / sqrt(525) ≈ 0,2742 s and r = exp(20 × 0,2742 / 4) ≈ 3,94, the period and ratio used
    // in saisieRefusee.
    const double t = 2.0 * PI / std::sqrt(625.0 - 100.0);
    const double r = std::exp(20.0 * t / 4.0);
    SaisieReglages s = saisieDepuis(ParametresBanc{}, francais());
    s.depuisMesures = true;
    // The K box holds text and the c box is empty, so reading either would fail the test.
    s.raideur = QStringLiteral("pas lu");
    s.amortissement.clear();
    // Written to twelve significant digits in French, so the reader can parse them.
    s.periode = francais().toString(t * 1000.0, 'g', 12);
    s.rapport = francais().toString(r, 'g', 12);
    // A τ of 5 ms is read as 0,005 s.
    s.constanteTemps = QStringLiteral("5");
    const LectureReglages l = lireSaisie(s, francais());
    QVERIFY2(l.valide(), qPrintable(l.erreur));
    // K and c are recovered from the measures to within 1e-6.
    QVERIFY2(std::abs(l.parametres.raideur - 625.0) < 1e-6, qPrintable(QString::number(l.parametres.raideur)));
    QVERIFY2(std::abs(l.parametres.amortissement - 20.0) < 1e-6,
             qPrintable(QString::number(l.parametres.amortissement)));
    QCOMPARE(l.parametres.constanteTemps, 0.005);
}

// Natural frequency sqrt(K |B|) / 2 pi in one and two coils' fields,
// damping ratio c / (2 sqrt K), overshoot exp(-pi zeta / sqrt(1 - zeta^2)).
void TestReglagesBanc::predictionsFormesClos_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("raideur");
    QTest::addColumn<double>("amortissement");
    QTest::addColumn<QString>("une");
    QTest::addColumn<QString>("deux");
    QTest::addColumn<QString>("zeta");
    QTest::addColumn<QString>("depassement");

    // zeta = 20 / (2 × 25) = 0,40, and exp(-π × 0,4 / sqrt(0,84)) ≈ 0,25, hence 25 % of a step.
    QTest::newRow("défauts") << francais() << 625.0 << 20.0 << "3,98 Hz"
                             << "4,73 Hz"
                             << "0,40"
                             << "25 % d'un pas";
    // Under English only the numbers take the point; the words stay French.
    QTest::newRow("défauts en") << QLocale(QLocale::English) << 625.0 << 20.0 << "3.98 Hz"
                                << "4.73 Hz"
                                << "0.40"
                                << "25 % d'un pas";
    // With c = 4, zeta is 0,08 and exp(-π × 0,08 / sqrt(0,9936)) ≈ 0,78.
    QTest::newRow("amortissement faible") << francais() << 625.0 << 4.0 << "3,98 Hz"
                                          << "4,73 Hz"
                                          << "0,08"
                                          << "78 % d'un pas";
    // c = 50 gives zeta 1, so no overshoot figure is shown.
    QTest::newRow("critique") << francais() << 625.0 << 50.0 << "3,98 Hz"
                              << "4,73 Hz"
                              << "1,00"
                              << "aucun : amortissement critique ou plus";
    // K 10000 is 16 times 625, so the frequencies are four times the defaults'. With c = 0, zeta
    // is 0 and the overshoot is a full step.
    QTest::newRow("raide") << francais() << 10000.0 << 0.0 << "15,92 Hz"
                           << "18,93 Hz"
                           << "0,00"
                           << "100 % d'un pas";
}

void TestReglagesBanc::predictionsFormesClos()
{
    QFETCH(QLocale, locale);
    QFETCH(double, raideur);
    QFETCH(double, amortissement);
    ParametresBanc p;
    p.raideur = raideur;
    p.amortissement = amortissement;
    const Predictions r = predictions(p, locale);
    // QTEST compares each text with the row's column of that name.
    QTEST(r.frequenceUneBobine, "une");
    QTEST(r.frequenceDeuxBobines, "deux");
    QTEST(r.tauxAmortissement, "zeta");
    QTEST(r.depassement, "depassement");
}

void TestReglagesBanc::periodesMinimales_data()
{
    QTest::addColumn<double>("secondes");
    QTest::addColumn<QString>("texte");

    // 0,0615 s keeps its decimal as "61,5 ms", while 0,024 s gives "24 ms" with none.
    QTest::newRow("une phase") << 0.0615 << "61,5 ms";
    QTest::newRow("demi-pas") << 0.024 << "24 ms";
    // 0,9995 s stays "999,5 ms", and 1 s is "1000 ms", still in milliseconds.
    QTest::newRow("près d'une seconde") << 0.9995 << "999,5 ms";
    QTest::newRow("une seconde") << 1.0 << "1000 ms";
    // Zero gives the text for a period beyond 1 s.
    QTest::newRow("aucune") << 0.0 << "au-delà de 1 s";
}

void TestReglagesBanc::periodesMinimales()
{
    QFETCH(double, secondes);
    QTEST(textePeriodeMinimale(secondes, francais()), "texte");
}

QTEST_GUILESS_MAIN(TestReglagesBanc)
#include "test_reglages_banc.moc"
