#include "commun/angles.h"
#include "modele/essai_vitesse.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

using namespace moteur;

Q_DECLARE_METATYPE(moteur::RampeLineaire)

namespace {

constexpr double PI = 3.14159265358979323846;

// Ideal coils and relays: the needle alone sets the limits.
ParametresBanc ideal(double amortissement = 20.0)
{
    ParametresBanc p;
    p.constanteTemps = p.collageRelais = p.retombeeRelais = 0.0;
    p.amortissement = amortissement;
    return p;
}

// What a teacher reads on the needle, from the model itself: let go
// `ecartDegres` off the field of `octet`, the damped period (between
// crossings of the field the same way) and the ratio of the first two
// swings, one each side.
struct Oscillation
{
    double periode = 0.0;
    double rapport = 0.0;
    double premierDepassement = 0.0; // first swing past, over the start
};

Oscillation observer(const ParametresBanc &p, std::uint8_t octet, double ecartDegres)
{
    ModeleBanc m(p);
    m.appliquerOctet(octet);
    const double champ = m.champ().angle();
    m.placerAiguille(champ - ecartDegres);
    std::vector<double> croisements, extremes;
    double avant = -ecartDegres, vitesseAvant = 0.0;
    for (int ms = 1; ms <= 3000 && (croisements.size() < 3 || extremes.size() < 2); ++ms) {
        m.avancer(0.001);
        const double e = ecartAngles(m.angle(), champ);
        if (avant < 0 && e >= 0) // upward crossing, linearly placed within the step
            croisements.push_back(ms - e / (e - avant));
        if (vitesseAvant != 0.0 && (vitesseAvant > 0) != (m.vitesse() > 0))
            extremes.push_back(std::abs(e));
        avant = e;
        vitesseAvant = m.vitesse();
    }
    Oscillation o;
    if (croisements.size() >= 3)
        o.periode = (croisements[2] - croisements[0]) / 2.0 / 1000.0;
    if (extremes.size() >= 2) {
        o.rapport = extremes[0] / extremes[1];
        o.premierDepassement = extremes[0] / ecartDegres;
    }
    return o;
}

} // namespace

class TestEssaiVitesse : public QObject
{
    Q_OBJECT
private slots:
    void frequenceNaturelle_data();
    void frequenceNaturelle();
    void amortissement();
    void mesureDuProfesseur_data();
    void mesureDuProfesseur();
    void mesureRefusee_data();
    void mesureRefusee();
    void periodeMinimale_data();
    void periodeMinimale();
    void rechercheArretee();
    void resonance_data();
    void resonance();
    void rampeTraverseLaResonance_data();
    void rampeTraverseLaResonance();
    void rampeGagnePeuAvecAmortissement();
    void essaiRefuse_data();
    void essaiRefuse();
    void duree();
};

// sqrt(K |B|) / 2 pi against the period of the undamped needle, small
// swings, no earth field so that |B| is one or two coils' exactly.
void TestEssaiVitesse::frequenceNaturelle_data()
{
    QTest::addColumn<double>("raideur");
    QTest::addColumn<int>("octet");
    QTest::addColumn<double>("hertz");

    QTest::newRow("une bobine, K 625") << 625.0 << 4 << 3.979;
    QTest::newRow("deux bobines, K 625") << 625.0 << 6 << 4.732;
    QTest::newRow("une bobine, K 2500") << 2500.0 << 2 << 7.958;
    QTest::newRow("deux bobines, K 100") << 100.0 << 15 << 1.893;
}

void TestEssaiVitesse::frequenceNaturelle()
{
    QFETCH(double, raideur);
    QFETCH(int, octet);
    QFETCH(double, hertz);

    ParametresBanc p = ideal(0.0);
    p.raideur = raideur;
    p.champTerre = 0.0;
    const double champ = std::hypot(CircuitBanc::depuisOctet(std::uint8_t(octet)).courant1,
                                    CircuitBanc::depuisOctet(std::uint8_t(octet)).courant2);
    QVERIFY(std::abs(moteur::frequenceNaturelle(p, champ) - hertz) < 0.001);
    const Oscillation o = observer(p, std::uint8_t(octet), 2.0);
    QVERIFY2(std::abs(1.0 / o.periode - hertz) < 0.01 * hertz, qPrintable(QString::number(1.0 / o.periode)));
}

// c = 20, K = 625: zeta 0.40, a quarter of the step past, and successive
// swings one each side in the ratio exp(pi zeta / sqrt(1 - zeta^2)).
void TestEssaiVitesse::amortissement()
{
    ParametresBanc p = ideal();
    p.champTerre = 0.0;
    QVERIFY(std::abs(tauxAmortissement(p) - 0.40) < 1e-9);
    const double attendu = std::exp(-PI * 0.4 / std::sqrt(1 - 0.16)); // 0.254
    QVERIFY(std::abs(depassement(p) - attendu) < 1e-9);
    const Oscillation o = observer(p, 4, 2.0);
    QVERIFY2(std::abs(o.premierDepassement - attendu) < 0.02, qPrintable(QString::number(o.premierDepassement)));
    QVERIFY2(std::abs(1.0 / o.rapport - attendu) < 0.02, qPrintable(QString::number(o.rapport)));

    // Critical damping and past it: no swing past.
    p.amortissement = 50.0;
    QCOMPARE(depassement(p), 0.0);
    p.amortissement = 80.0;
    QCOMPARE(depassement(p), 0.0);
}

// What a teacher measures, from the closed forms, gives back K and c; so
// does what the model shows, earth field included (east, across it).
void TestEssaiVitesse::mesureDuProfesseur_data()
{
    QTest::addColumn<double>("raideur");
    QTest::addColumn<double>("amortissement");
    QTest::addColumn<bool>("surLeModele");

    QTest::newRow("défauts, formules") << 625.0 << 20.0 << false;
    QTest::newRow("K 900 c 6, formules") << 900.0 << 6.0 << false;
    QTest::newRow("défauts, sur le modèle") << 625.0 << 20.0 << true;
    QTest::newRow("K 900 c 6, sur le modèle") << 900.0 << 6.0 << true;
}

void TestEssaiVitesse::mesureDuProfesseur()
{
    QFETCH(double, raideur);
    QFETCH(double, amortissement);
    QFETCH(bool, surLeModele);

    double periode, rapport;
    if (surLeModele) {
        ParametresBanc p = ideal(amortissement);
        p.raideur = raideur;
        const Oscillation o = observer(p, 4, 2.0);
        periode = o.periode;
        rapport = o.rapport;
    } else {
        const double omega0 = std::sqrt(raideur);
        const double omegaD = std::sqrt(omega0 * omega0 - amortissement * amortissement / 4);
        periode = 2 * PI / omegaD;
        rapport = std::exp(amortissement * periode / 4);
    }
    ParametresBanc base;
    base.constanteTemps = 0.007;
    const MesureBanc m = constantesDepuisMesure(periode, rapport, base);
    QVERIFY2(m.erreur.empty(), m.erreur.c_str());
    const double tolerance = surLeModele ? 0.03 : 1e-9;
    QVERIFY2(std::abs(m.parametres.raideur / raideur - 1) < tolerance,
             qPrintable(QString::number(m.parametres.raideur)));
    QVERIFY2(std::abs(m.parametres.amortissement / amortissement - 1) < tolerance,
             qPrintable(QString::number(m.parametres.amortissement)));
    QCOMPARE(m.parametres.constanteTemps, 0.007);
}

void TestEssaiVitesse::mesureRefusee_data()
{
    QTest::addColumn<double>("periode");
    QTest::addColumn<double>("rapport");
    QTest::addColumn<QString>("debut");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString periode = QStringLiteral("La période");
    const QString rapport = QStringLiteral("Le rapport");
    QTest::newRow("période nulle") << 0.0 << 3.0 << periode;
    QTest::newRow("période négative") << -0.25 << 3.0 << periode;
    QTest::newRow("période NaN") << nan << 3.0 << periode;
    QTest::newRow("rapport 1") << 0.25 << 1.0 << rapport;
    QTest::newRow("rapport < 1") << 0.25 << 0.5 << rapport;
    QTest::newRow("rapport infini") << 0.25 << std::numeric_limits<double>::infinity() << rapport;
    // 1 ms: a stiffness far past what the model integrates.
    QTest::newRow("trop rapide") << 0.001 << 3.0 << QStringLiteral("Ces mesures");
}

void TestEssaiVitesse::mesureRefusee()
{
    QFETCH(double, periode);
    QFETCH(double, rapport);
    QFETCH(QString, debut);

    ParametresBanc base;
    base.raideur = 700.0;
    const MesureBanc m = constantesDepuisMesure(periode, rapport, base);
    QVERIFY2(QString::fromStdString(m.erreur).startsWith(debut), m.erreur.c_str());
    QVERIFY(m.parametres == base);
}

// Ideal coils and relays, from rest, at ideal timing: 60, 44 and 24 ms.
void TestEssaiVitesse::periodeMinimale_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("attendue");
    QTest::newRow("une phase") << int(ModePas::UnePhase) << 0.060;
    QTest::newRow("deux phases") << int(ModePas::DeuxPhases) << 0.044;
    QTest::newRow("demi-pas") << int(ModePas::DemiPas) << 0.024;
}

void TestEssaiVitesse::periodeMinimale()
{
    QFETCH(int, mode);
    QFETCH(double, attendue);

    const double p = periodeMinimaleDepuisRepos(ModePas(mode), ideal());
    QVERIFY2(std::abs(p - attendue) <= 0.002, qPrintable(QString::number(p)));
    // The default coils and relays keep it within a few milliseconds.
    const double defauts = periodeMinimaleDepuisRepos(ModePas(mode), ParametresBanc{});
    QVERIFY2(std::abs(defauts - p) <= 0.003, qPrintable(QString::number(defauts)));

    // Either side of it, by the counts of single runs.
    EssaiVitesse essai;
    essai.sequence = sequenceDuMode(ModePas(mode));
    essai.parametres = ideal();
    essai.periode = p + 0.005;
    BilanEssai b = essayerVitesse(essai);
    QCOMPARE(b.perdus, std::uint64_t(0));
    QCOMPARE(b.effectues, b.envoyes);
    QCOMPARE(b.envoyes, std::uint64_t(5 * essai.sequence.size()));
    essai.periode = p - 0.005;
    b = essayerVitesse(essai);
    QVERIFY(b.perdus > 0);
    QCOMPARE(b.effectues + b.perdus, b.envoyes);
}

// Asked to stop, the search gives up before its first run: a dialog that
// follows each key drops the search of the values typed before.
void TestEssaiVitesse::rechercheArretee()
{
    std::atomic<bool> annule{true};
    QCOMPARE(periodeMinimaleDepuisRepos(ModePas::UnePhase, ParametresBanc{}, Avancement(&annule, {})), 0.0);
    annule = false;
    QVERIFY(periodeMinimaleDepuisRepos(ModePas::UnePhase, ParametresBanc{}, Avancement(&annule, {})) > 0.05);
}

// Light damping (c = 4): slow rates near the natural period lose steps,
// while faster and slower ones do not.
void TestEssaiVitesse::resonance_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("periode");
    QTest::addColumn<bool>("pertes");

    QTest::newRow("une phase 200 ms") << int(ModePas::UnePhase) << 0.200 << false;
    QTest::newRow("une phase 300 ms") << int(ModePas::UnePhase) << 0.300 << true;
    QTest::newRow("une phase 315 ms") << int(ModePas::UnePhase) << 0.315 << true;
    QTest::newRow("une phase 400 ms") << int(ModePas::UnePhase) << 0.400 << false;
    QTest::newRow("deux phases 180 ms") << int(ModePas::DeuxPhases) << 0.180 << false;
    QTest::newRow("deux phases 220 ms") << int(ModePas::DeuxPhases) << 0.220 << true;
    QTest::newRow("deux phases 250 ms") << int(ModePas::DeuxPhases) << 0.250 << true;
    QTest::newRow("deux phases 300 ms") << int(ModePas::DeuxPhases) << 0.300 << false;
}

void TestEssaiVitesse::resonance()
{
    QFETCH(int, mode);
    QFETCH(double, periode);
    QFETCH(bool, pertes);

    EssaiVitesse essai;
    essai.sequence = sequenceDuMode(ModePas(mode));
    essai.parametres = ideal(4.0);
    essai.periode = periode;
    const BilanEssai b = essayerVitesse(essai);
    QVERIFY(b.erreur.empty());
    QCOMPARE(b.perdus > 0, pertes);
}

// A linear ramp from 600 ms over 12 steps goes through the band without a
// loss and reaches rates that lose steps from rest.
void TestEssaiVitesse::rampeTraverseLaResonance_data()
{
    QTest::addColumn<double>("periode");
    QTest::addColumn<bool>("pertesDepuisRepos");
    QTest::newRow("100 ms") << 0.100 << false;
    QTest::newRow("60 ms") << 0.060 << false;
    QTest::newRow("35 ms") << 0.035 << true;
}

void TestEssaiVitesse::rampeTraverseLaResonance()
{
    QFETCH(double, periode);
    QFETCH(bool, pertesDepuisRepos);

    EssaiVitesse essai;
    essai.sequence = sequenceDuMode(ModePas::UnePhase);
    essai.parametres = ideal(4.0);
    essai.periode = periode;
    QCOMPARE(essayerVitesse(essai).perdus > 0, pertesDepuisRepos);
    QVERIFY(periodeMinimaleDepuisRepos(ModePas::UnePhase, essai.parametres) > 0.035);

    essai.rampe = {0.600, 12};
    const BilanEssai b = essayerVitesse(essai);
    QCOMPARE(b.perdus, std::uint64_t(0));
    QCOMPARE(b.effectues, std::uint64_t(20));
}

// With the default damping a ramp gains little: the limit is damping, not
// inertia. Ramp 200 ms to the target over 40 steps, then 20 cycles there.
void TestEssaiVitesse::rampeGagnePeuAvecAmortissement()
{
    for (ModePas mode : {ModePas::UnePhase, ModePas::DeuxPhases, ModePas::DemiPas}) {
        const double depuisRepos = periodeMinimaleDepuisRepos(mode, ideal());
        EssaiVitesse essai;
        essai.sequence = sequenceDuMode(mode);
        essai.parametres = ideal();
        essai.cycles = 20;
        essai.rampe = {0.200, 40};
        essai.periode = depuisRepos * 0.96;
        QCOMPARE(essayerVitesse(essai).perdus, std::uint64_t(0));
        essai.periode = depuisRepos * 0.85;
        QVERIFY(essayerVitesse(essai).perdus > 0);
    }
}

void TestEssaiVitesse::essaiRefuse_data()
{
    QTest::addColumn<std::vector<std::uint8_t>>("sequence");
    QTest::addColumn<double>("periode");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<RampeLineaire>("rampe");
    QTest::addColumn<double>("raideur");

    const std::vector<std::uint8_t> onde = sequenceDuMode(ModePas::UnePhase);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("séquence vide") << std::vector<std::uint8_t>{} << 0.05 << 5 << RampeLineaire{} << 625.0;
    QTest::newRow("valeur 16") << std::vector<std::uint8_t>{2, 16} << 0.05 << 5 << RampeLineaire{} << 625.0;
    QTest::newRow("période nulle") << onde << 0.0 << 5 << RampeLineaire{} << 625.0;
    QTest::newRow("période NaN") << onde << nan << 5 << RampeLineaire{} << 625.0;
    QTest::newRow("période 11 s") << onde << 11.0 << 5 << RampeLineaire{} << 625.0;
    QTest::newRow("0 cycle") << onde << 0.05 << 0 << RampeLineaire{} << 625.0;
    QTest::newRow("trop de cycles") << onde << 0.05 << 1'000'000 << RampeLineaire{} << 625.0;
    // 4001 writes of 1 s: more than an hour of the bench.
    QTest::newRow("trop long") << onde << 1.0 << 1000 << RampeLineaire{} << 625.0;
    QTest::newRow("rampe trop longue") << onde << 0.01 << 200 << RampeLineaire{10.0, 800} << 625.0;
    QTest::newRow("rampe négative") << onde << 0.05 << 5 << RampeLineaire{0.2, -1} << 625.0;
    QTest::newRow("rampe sans départ") << onde << 0.05 << 5 << RampeLineaire{0.0, 10} << 625.0;
    QTest::newRow("raideur nulle") << onde << 0.05 << 5 << RampeLineaire{} << 0.0;
}

void TestEssaiVitesse::essaiRefuse()
{
    QFETCH(std::vector<std::uint8_t>, sequence);
    QFETCH(double, periode);
    QFETCH(int, cycles);
    QFETCH(RampeLineaire, rampe);
    QFETCH(double, raideur);

    EssaiVitesse essai;
    essai.sequence = sequence;
    essai.periode = periode;
    essai.cycles = cycles;
    essai.rampe = rampe;
    essai.parametres.raideur = raideur;
    const BilanEssai b = essayerVitesse(essai);
    QVERIFY(!b.erreur.empty());
    QCOMPARE(b.envoyes + b.effectues + b.perdus, std::uint64_t(0));
}

// The time a run takes on the bench, ramp included: 2, 4, 3, 12 twice and
// 2 again at 50 ms (9 writes), then ramped from 200 ms over 4 writes
// (200, 162.5, 125, 87.5 ms, then 50 ms).
void TestEssaiVitesse::duree()
{
    EssaiVitesse essai;
    essai.sequence = sequenceDuMode(ModePas::UnePhase);
    essai.cycles = 2;
    essai.periode = 0.05;
    QVERIFY(std::abs(essai.duree() - 0.45) < 1e-12);
    essai.rampe = {0.2, 4};
    QVERIFY(std::abs(essai.duree() - (0.2 + 0.1625 + 0.125 + 0.0875 + 5 * 0.05)) < 1e-12);
    // A ramp longer than the run stops with it.
    essai.rampe = {0.2, 40};
    double attendu = 0.0;
    for (int i = 0; i < 9; ++i)
        attendu += 0.2 + (0.05 - 0.2) * i / 40.0;
    QVERIFY(std::abs(essai.duree() - attendu) < 1e-12);
}

QTEST_APPLESS_MAIN(TestEssaiVitesse)
#include "test_essai_vitesse.moc"
