#include "modele/compteur_pas.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace moteur;

namespace {

constexpr std::int64_t MS = 1'000'000;

struct Bilan
{
    std::uint64_t envoyes, effectues, perdus;
};

// Plays `cycles` cycles of `pas`, then the first step again and 0, each held
// `delaiMs`, as "Exécuter" does, from a needle at rest facing north.
Bilan jouer(const std::vector<std::uint8_t> &pas, int delaiMs, int cycles)
{
    ModeleBanc modele;
    CompteurPas compteur;
    const auto ecrire = [&](std::uint8_t octet) {
        modele.appliquerOctet(octet);
        compteur.ecriture(modele);
        avancerEnComptant(modele, compteur, delaiMs * MS);
    };
    for (int c = 0; c < cycles; ++c) {
        for (std::uint8_t octet : pas)
            ecrire(octet);
    }
    ecrire(pas.front());
    ecrire(0);
    return {compteur.envoyes(), compteur.effectues(), compteur.perdus()};
}

// North, where a fresh needle rests: the starting phase, settled.
void surLeNord(ModeleBanc &modele, CompteurPas &compteur)
{
    modele.appliquerOctet(2);
    compteur.ecriture(modele);
    avancerEnComptant(modele, compteur, 1000 * MS);
}

const std::vector<std::uint8_t> ONDE = {2, 4, 3, 12};
const std::vector<std::uint8_t> DEUX_PHASES = {6, 7, 15, 14};
const std::vector<std::uint8_t> DEMI_PAS = {2, 6, 4, 7, 3, 15, 12, 14};

} // namespace

class TestCompteurPas : public QObject
{
    Q_OBJECT
private slots:
    void modes_data();
    void modes();
    void champInchangeNEnvoiePas();
    void premierChampNEstPasUnPas_data();
    void premierChampNEstPasUnPas();
    void pasRetombeNonEffectue_data();
    void pasRetombeNonEffectue();
    void coupureAvantArriveePerdLePas();
    void vaEtVientSansFin();
    void remiseAZero();
};

void TestCompteurPas::modes_data()
{
    QTest::addColumn<std::vector<std::uint8_t>>("pas");
    QTest::addColumn<int>("delaiMs");
    QTest::addColumn<int>("envoyes");
    QTest::addColumn<bool>("pertes");

    // Five cycles of four (or eight) steps: the first write only pulls the
    // needle off north onto its phase, so each mode sends 20 (or 40) steps.
    // The limits are the README's, a loaded machine's jitter away from the
    // model's (about 65, 45 and 40 ms with the last step cut one delay on).
    QTest::newRow("onde 80 ms") << ONDE << 80 << 20 << false;
    QTest::newRow("onde 50 ms") << ONDE << 50 << 20 << true;
    QTest::newRow("onde 30 ms") << ONDE << 30 << 20 << true;
    QTest::newRow("deux phases 80 ms") << DEUX_PHASES << 80 << 20 << false;
    QTest::newRow("deux phases 60 ms") << DEUX_PHASES << 60 << 20 << false;
    QTest::newRow("deux phases 35 ms") << DEUX_PHASES << 35 << 20 << true;
    QTest::newRow("deux phases 30 ms") << DEUX_PHASES << 30 << 20 << true;
    QTest::newRow("demi-pas 80 ms") << DEMI_PAS << 80 << 40 << false;
    QTest::newRow("demi-pas 50 ms") << DEMI_PAS << 50 << 40 << false;
    QTest::newRow("demi-pas 20 ms") << DEMI_PAS << 20 << 40 << true;
    QTest::newRow("demi-pas 10 ms") << DEMI_PAS << 10 << 40 << true;
}

void TestCompteurPas::modes()
{
    QFETCH(std::vector<std::uint8_t>, pas);
    QFETCH(int, delaiMs);
    QFETCH(int, envoyes);
    QFETCH(bool, pertes);

    const Bilan b = jouer(pas, delaiMs, 5);
    QCOMPARE(b.envoyes, std::uint64_t(envoyes));
    // Once the current is cut every step sent has an outcome.
    QCOMPARE(b.effectues + b.perdus, b.envoyes);
    if (pertes)
        QVERIFY2(b.perdus > 0, qPrintable(QStringLiteral("%1 effectués").arg(b.effectues)));
    else
        QCOMPARE(b.perdus, std::uint64_t(0));
}

void TestCompteurPas::champInchangeNEnvoiePas()
{
    ModeleBanc modele;
    CompteurPas compteur;
    // North: where the needle rests. Then east, then east again through a
    // byte that only adds D4, then D0 alone (no current).
    for (std::uint8_t octet : {2, 4, 4 | 16}) {
        modele.appliquerOctet(octet);
        QCOMPARE(compteur.ecriture(modele), octet == 4);
        avancerEnComptant(modele, compteur, 200 * MS);
    }
    QCOMPARE(compteur.envoyes(), std::uint64_t(1));
    QCOMPARE(compteur.effectues(), std::uint64_t(1));
    QCOMPARE(compteur.enCours(), std::size_t(0));
    modele.appliquerOctet(1);
    QVERIFY(!compteur.ecriture(modele));
    QCOMPARE(compteur.perdus(), std::uint64_t(0));
}

// From no current the needle rests on the earth's north: the first field,
// wherever it points, puts it on a phase and is no step. The next one is.
void TestCompteurPas::premierChampNEstPasUnPas_data()
{
    QTest::addColumn<int>("premier");
    QTest::addColumn<int>("suivant");
    QTest::addColumn<double>("cap");

    QTest::newRow("nord") << 2 << 4 << 0.0;
    QTest::newRow("nord-est") << 6 << 7 << 45.0;
    QTest::newRow("est") << 4 << 3 << 90.0;
    QTest::newRow("sud") << 3 << 12 << 180.0;
    QTest::newRow("nord-ouest") << 14 << 6 << 315.0;
}

void TestCompteurPas::premierChampNEstPasUnPas()
{
    QFETCH(int, premier);
    QFETCH(int, suivant);
    QFETCH(double, cap);

    ModeleBanc modele;
    CompteurPas compteur;
    // Twice: on a fresh bench, and after the current was cut long enough
    // for the earth to bring the needle back north.
    for (int fois = 0; fois < 2; ++fois) {
        const std::uint64_t avant = compteur.envoyes();
        modele.appliquerOctet(std::uint8_t(premier));
        QVERIFY(!compteur.ecriture(modele));
        avancerEnComptant(modele, compteur, 1000 * MS);
        QVERIFY2(std::abs(std::remainder(modele.angle() - cap, 360.0)) < 3.0,
                 qPrintable(QString::number(modele.angle())));
        QCOMPARE(compteur.envoyes(), avant);
        QCOMPARE(compteur.enCours(), std::size_t(0));

        modele.appliquerOctet(std::uint8_t(suivant));
        QVERIFY(compteur.ecriture(modele));
        avancerEnComptant(modele, compteur, 1000 * MS);
        QCOMPARE(compteur.envoyes(), avant + 1);
        QCOMPARE(compteur.effectues(), compteur.envoyes());

        modele.appliquerOctet(0);
        compteur.ecriture(modele);
        for (int s = 0; s < 3; ++s)
            avancerEnComptant(modele, compteur, 10'000 * MS);
        QVERIFY(std::abs(std::remainder(modele.angle(), 360.0)) < 1.0);
    }
    QCOMPARE(compteur.perdus(), std::uint64_t(0));
}

// East from north, then north again while the needle is on its way, past
// the midpoint or not: it never got east, so that step is lost, and north,
// where it settles, is made. Nothing is left waiting, so the bench view's
// timer can sleep.
void TestCompteurPas::pasRetombeNonEffectue_data()
{
    QTest::addColumn<double>("retour");
    QTest::newRow("avant le milieu") << 25.0;
    QTest::newRow("après le milieu") << 47.0;
}

void TestCompteurPas::pasRetombeNonEffectue()
{
    QFETCH(double, retour);

    ModeleBanc modele;
    CompteurPas compteur;
    surLeNord(modele, compteur);
    modele.appliquerOctet(4);
    QVERIFY(compteur.ecriture(modele));
    while (modele.angle() < retour)
        avancerEnComptant(modele, compteur, MS);
    modele.appliquerOctet(2);
    QVERIFY(compteur.ecriture(modele));
    double plusLoin = modele.angle();
    for (int ms = 0; ms < 1000; ++ms) {
        avancerEnComptant(modele, compteur, MS);
        plusLoin = std::max(plusLoin, modele.angle() < 180.0 ? modele.angle() : 0.0);
    }
    // Never within a quarter step of east, where a made step settles.
    QVERIFY2(plusLoin < 67.5, qPrintable(QString::number(plusLoin)));
    QVERIFY(std::abs(std::remainder(modele.angle(), 360.0)) < 3.0);
    QCOMPARE(compteur.envoyes(), std::uint64_t(2));
    QCOMPARE(compteur.effectues(), std::uint64_t(1));
    QCOMPARE(compteur.perdus(), std::uint64_t(1));
    QCOMPARE(compteur.enCours(), std::size_t(0));
}

void TestCompteurPas::coupureAvantArriveePerdLePas()
{
    ModeleBanc modele;
    CompteurPas compteur;
    surLeNord(modele, compteur);
    modele.appliquerOctet(4); // east, a quarter turn away
    QVERIFY(compteur.ecriture(modele));
    avancerEnComptant(modele, compteur, 5 * MS);
    QCOMPARE(compteur.enCours(), std::size_t(1));
    modele.appliquerOctet(0);
    compteur.ecriture(modele);
    QCOMPARE(compteur.perdus(), std::uint64_t(1));
    QCOMPARE(compteur.effectues(), std::uint64_t(0));
    QCOMPARE(compteur.enCours(), std::size_t(0));
}

// East and south in turn, faster than the needle gets to either: each step
// turned back is lost there and then, and only the last one waits, however
// long it goes on (memory and time per step stay bounded).
void TestCompteurPas::vaEtVientSansFin()
{
    ModeleBanc modele;
    CompteurPas compteur;
    modele.appliquerOctet(4);
    compteur.ecriture(modele);
    avancerEnComptant(modele, compteur, 1000 * MS);
    for (int i = 0; i < 2000; ++i) {
        modele.appliquerOctet(i % 2 ? 4 : 3);
        QVERIFY(compteur.ecriture(modele));
        avancerEnComptant(modele, compteur, 40 * MS);
        QVERIFY2(compteur.enCours() <= 1, qPrintable(QString::number(compteur.enCours())));
    }
    QCOMPARE(compteur.envoyes(), std::uint64_t(2000));
    QVERIFY(compteur.perdus() > 1000);
    QCOMPARE(compteur.effectues() + compteur.perdus() + compteur.enCours(), compteur.envoyes());
}

void TestCompteurPas::remiseAZero()
{
    ModeleBanc modele;
    CompteurPas compteur;
    surLeNord(modele, compteur);
    modele.appliquerOctet(4);
    compteur.ecriture(modele);
    avancerEnComptant(modele, compteur, 200 * MS);
    QCOMPARE(compteur.effectues(), std::uint64_t(1));
    compteur.remettreAZero();
    QCOMPARE(compteur.envoyes() + compteur.effectues() + compteur.perdus(), std::uint64_t(0));
    // The needle, now east, is the new start: east again sends nothing,
    // south (BOBINE 1 reversed by RELAIS 1) sends one step, made.
    modele.appliquerOctet(4 | 16);
    QVERIFY(!compteur.ecriture(modele));
    modele.appliquerOctet(2 | 1);
    QVERIFY(compteur.ecriture(modele));
    avancerEnComptant(modele, compteur, 200 * MS);
    QCOMPARE(compteur.envoyes(), std::uint64_t(1));
    QCOMPARE(compteur.effectues(), std::uint64_t(1));
}

QTEST_APPLESS_MAIN(TestCompteurPas)
#include "test_compteur_pas.moc"
