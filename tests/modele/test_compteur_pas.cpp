#include "modele/compteur_pas.h"
#include "modele/modes_pas.h"
#include "modele/phases.h"

#include <QtTest>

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
    void modesDuGuide();
    void champInchangeNEnvoiePas();
    void coupureAvantArriveePerdLePas();
    void remiseAZero();
};

void TestCompteurPas::modes_data()
{
    QTest::addColumn<std::vector<std::uint8_t>>("pas");
    QTest::addColumn<int>("delaiMs");
    QTest::addColumn<int>("envoyes");
    QTest::addColumn<bool>("pertes");

    // Five cycles; wave drive starts on north, where the needle already is,
    // so its first step sends nothing. The limits are the README's.
    QTest::newRow("onde 80 ms") << ONDE << 80 << 20 << false;
    QTest::newRow("onde 60 ms") << ONDE << 60 << 20 << false;
    QTest::newRow("onde 50 ms") << ONDE << 50 << 20 << true;
    QTest::newRow("onde 30 ms") << ONDE << 30 << 20 << true;
    QTest::newRow("deux phases 80 ms") << DEUX_PHASES << 80 << 21 << false;
    QTest::newRow("deux phases 50 ms") << DEUX_PHASES << 50 << 21 << false;
    QTest::newRow("deux phases 40 ms") << DEUX_PHASES << 40 << 21 << true;
    QTest::newRow("deux phases 30 ms") << DEUX_PHASES << 30 << 21 << true;
    QTest::newRow("demi-pas 80 ms") << DEMI_PAS << 80 << 40 << false;
    QTest::newRow("demi-pas 30 ms") << DEMI_PAS << 30 << 40 << false;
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

// What the guide and the worksheet say of each mode: the field turns
// clockwise by 360/N each step, the run it proposes loses nothing, and the
// limits are where the bench model puts them.
void TestCompteurPas::modesDuGuide()
{
    const QStringList points{"N", "NE", "E", "SE", "S", "SO", "O", "NO"};
    for (const ModePas &m : modesPas()) {
        const std::vector<LignePhase> lignes = lignesPhases(m.pas);
        QCOMPARE(int(lignes.size()), m.pasParTour());
        const int huitiemes = int(m.angleParPas() / 45.0);
        for (std::size_t i = 1; i <= lignes.size(); ++i) {
            const int avant = int(points.indexOf(QString::fromStdString(lignes[i - 1].champ)));
            const int apres = int(points.indexOf(QString::fromStdString(lignes[i % lignes.size()].champ)));
            QVERIFY2(avant >= 0 && apres == (avant + huitiemes) % 8, m.cle.c_str());
        }
        QCOMPARE(jouer(m.pas, m.delaiMs, m.cycles).perdus, std::uint64_t(0));
        QCOMPARE(jouer(m.pas, m.suitMs, 5).perdus, std::uint64_t(0));
        QVERIFY2(jouer(m.pas, m.perdMs, 5).perdus > 0, m.cle.c_str());
        QCOMPARE(m.perdMs, m.suitMs - 10);
    }
    QCOMPARE(modePas("demi-pas")->pas, DEMI_PAS);
    QCOMPARE(modePas("une-phase")->pas, ONDE);
    QCOMPARE(modePas("deux-phases")->pas, DEUX_PHASES);
    QVERIFY(!modePas("quart"));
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

void TestCompteurPas::coupureAvantArriveePerdLePas()
{
    ModeleBanc modele;
    CompteurPas compteur;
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

void TestCompteurPas::remiseAZero()
{
    ModeleBanc modele;
    CompteurPas compteur;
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
