#include "commun/angles.h"
#include "modele/modele_banc.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

using namespace moteur;

Q_DECLARE_METATYPE(moteur::ParametresBanc)

namespace {

// The three cycles of the lesson, and the turn each step should give.
struct Cycle
{
    std::vector<int> octets;
    double pasDegres;
};
const Cycle PAS_ENTIER_UNE_PHASE{{2, 4, 3, 12}, 90.0};
const Cycle PAS_ENTIER_DEUX_PHASES{{6, 7, 15, 14}, 90.0};
const Cycle DEMI_PAS{{2, 6, 4, 7, 3, 15, 12, 14}, 45.0};

Cycle cycle(const QString &nom)
{
    if (nom == QLatin1String("une phase"))
        return PAS_ENTIER_UNE_PHASE;
    if (nom == QLatin1String("deux phases"))
        return PAS_ENTIER_DEUX_PHASES;
    return DEMI_PAS;
}

// A model settled on the first byte of `c`, as after a long pause.
ModeleBanc auRepos(const Cycle &c)
{
    ModeleBanc m;
    m.appliquerOctet(std::uint8_t(c.octets[0]));
    for (int i = 0; i < 3; ++i)
        m.avancer(ModeleBanc::AVANCE_MAX_SECONDES);
    return m;
}

} // namespace

class TestModeleBanc : public QObject
{
    Q_OBJECT
private slots:
    void circuit_data();
    void circuit();
    void lignesHautesSansEffet();
    void repos();
    void convergence_data();
    void convergence();
    void retourLentAuNord();
    void cyclesLents_data();
    void cyclesLents();
    void cyclesTropRapides_data();
    void cyclesTropRapides();
    void pasFixeIndependantDuDecoupage();
    void tempsInvalideSansEffet_data();
    void tempsInvalideSansEffet();
    void capArrondi_data();
    void capArrondi();
    void courantPremierOrdre_data();
    void courantPremierOrdre();
    void transfertDesRelais_data();
    void transfertDesRelais();
    void parametresRefuses_data();
    void parametresRefuses();
};

// Every byte of the four lines: relays, currents, and where the coils
// point the field (-1: no coil carries current).
void TestModeleBanc::circuit_data()
{
    QTest::addColumn<int>("octet");
    QTest::addColumn<bool>("relais1");
    QTest::addColumn<bool>("relais2");
    QTest::addColumn<int>("courant1");
    QTest::addColumn<int>("courant2");
    QTest::addColumn<double>("angleBobines");

    //                       octet  R1     R2     I1  I2  angle
    QTest::newRow("0") << 0 << false << false << 0 << 0 << -1.0;
    QTest::newRow("1") << 1 << true << false << 0 << 0 << -1.0;
    QTest::newRow("2") << 2 << false << false << 1 << 0 << 0.0;
    QTest::newRow("3") << 3 << true << false << -1 << 0 << 180.0;
    QTest::newRow("4") << 4 << false << false << 0 << 1 << 90.0;
    QTest::newRow("5") << 5 << true << false << 0 << 1 << 90.0;
    QTest::newRow("6") << 6 << false << false << 1 << 1 << 45.0;
    QTest::newRow("7") << 7 << true << false << -1 << 1 << 135.0;
    QTest::newRow("8") << 8 << false << true << 0 << 0 << -1.0;
    QTest::newRow("9") << 9 << true << true << 0 << 0 << -1.0;
    QTest::newRow("10") << 10 << false << true << 1 << 0 << 0.0;
    QTest::newRow("11") << 11 << true << true << -1 << 0 << 180.0;
    QTest::newRow("12") << 12 << false << true << 0 << -1 << 270.0;
    QTest::newRow("13") << 13 << true << true << 0 << -1 << 270.0;
    QTest::newRow("14") << 14 << false << true << 1 << -1 << 315.0;
    QTest::newRow("15") << 15 << true << true << -1 << -1 << 225.0;
}

void TestModeleBanc::circuit()
{
    QFETCH(int, octet);
    QFETCH(bool, relais1);
    QFETCH(bool, relais2);
    QFETCH(int, courant1);
    QFETCH(int, courant2);
    QFETCH(double, angleBobines);

    const CircuitBanc c = CircuitBanc::depuisOctet(std::uint8_t(octet));
    QCOMPARE(c.relais1, relais1);
    QCOMPARE(c.relais2, relais2);
    QCOMPARE(c.courant1, courant1);
    QCOMPARE(c.courant2, courant2);

    const ChampBanc bobines = ModeleBanc::champBobines(c);
    const ChampBanc total = ModeleBanc::champTotal(c);
    if (angleBobines < 0) {
        QCOMPARE(bobines.intensite(), 0.0);
        // Only the earth's field is left: north.
        QCOMPARE(total.angle(), 0.0);
        QCOMPARE(total.intensite(), ModeleBanc::CHAMP_TERRE);
    } else {
        QVERIFY(std::abs(ecartAngles(bobines.angle(), angleBobines)) < 1e-9);
        // The weak earth's field bends it by less than 2 degrees.
        QVERIFY2(std::abs(ecartAngles(total.angle(), angleBobines)) < 2.0, qPrintable(QString::number(total.angle())));
    }

    // The model takes the same circuit from the same byte.
    ModeleBanc m;
    m.appliquerOctet(std::uint8_t(octet));
    QCOMPARE(m.octet(), std::uint8_t(octet));
    QCOMPARE(m.circuit().courant1, courant1);
    QCOMPARE(m.circuit().courant2, courant2);
}

void TestModeleBanc::lignesHautesSansEffet()
{
    for (int octet = 0; octet < 16; ++octet) {
        const CircuitBanc bas = CircuitBanc::depuisOctet(std::uint8_t(octet));
        const CircuitBanc haut = CircuitBanc::depuisOctet(std::uint8_t(octet | 0xF0));
        QCOMPARE(haut.relais1, bas.relais1);
        QCOMPARE(haut.relais2, bas.relais2);
        QCOMPARE(haut.courant1, bas.courant1);
        QCOMPARE(haut.courant2, bas.courant2);
    }
}

void TestModeleBanc::repos()
{
    // At start: all lines clear, the needle north and still, and it stays so.
    ModeleBanc m;
    QCOMPARE(m.angle(), 0.0);
    m.avancer(5.0);
    QVERIFY(std::abs(ecartAngles(m.angle(), 0.0)) < 1e-9);
    QVERIFY(std::abs(m.vitesse()) < 1e-9);
}

// From any start, the needle comes to rest on the field, including from
// exactly against it (an unstable balance that it must leave).
void TestModeleBanc::convergence_data()
{
    QTest::addColumn<int>("octet");
    QTest::addColumn<double>("depart");
    QTest::addColumn<double>("vitesseDepart");

    const double departs[] = {0.0, 45.0, 90.0, 179.0, 180.0, 181.0, 270.0, 359.0, -725.0};
    for (int octet = 0; octet < 16; ++octet) {
        const double champ = ModeleBanc::champTotal(CircuitBanc::depuisOctet(std::uint8_t(octet))).angle();
        for (double depart : departs)
            QTest::addRow("octet %d depuis %g", octet, depart) << octet << depart << 0.0;
        // Exactly against the field, and thrown hard the wrong way.
        QTest::addRow("octet %d contre le champ", octet) << octet << champ + 180.0 << 0.0;
        QTest::addRow("octet %d lance", octet) << octet << champ << -2000.0;
    }
}

void TestModeleBanc::convergence()
{
    QFETCH(int, octet);
    QFETCH(double, depart);
    QFETCH(double, vitesseDepart);

    ModeleBanc m;
    m.appliquerOctet(std::uint8_t(octet));
    m.placerAiguille(depart, vitesseDepart);
    for (int i = 0; i < 4; ++i)
        m.avancer(ModeleBanc::AVANCE_MAX_SECONDES);
    const double champ = m.champ().angle();
    QVERIFY2(std::abs(ecartAngles(m.angle(), champ)) < 0.5,
             qPrintable(QStringLiteral("aiguille %1, champ %2").arg(m.angle()).arg(champ)));
    QVERIFY2(std::abs(m.vitesse()) < 1.0, qPrintable(QString::number(m.vitesse())));
}

void TestModeleBanc::retourLentAuNord()
{
    // Current cut with the needle east: the earth's field brings it back,
    // but slowly next to a coil's pull.
    ModeleBanc m;
    m.appliquerOctet(4);
    m.avancer(3.0);
    QVERIFY(std::abs(ecartAngles(m.angle(), 90.0)) < 2.0);

    ModeleBanc bobine = m;
    bobine.appliquerOctet(2);
    bobine.avancer(0.5);
    m.appliquerOctet(0);
    m.avancer(0.5);
    QVERIFY2(std::abs(ecartAngles(bobine.angle(), 0.0)) < 5.0, qPrintable(QString::number(bobine.angle())));
    QVERIFY2(m.angle() > 45.0 && m.angle() < 90.0, qPrintable(QString::number(m.angle())));

    m.avancer(10.0);
    QVERIFY2(std::abs(ecartAngles(m.angle(), 0.0)) < 0.5, qPrintable(QString::number(m.angle())));
}

// With a long enough delay, each step turns the needle by one step of the
// cycle, always clockwise, and it rests on the field before the next one.
void TestModeleBanc::cyclesLents_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<double>("delai");
    QTest::newRow("pas entier une phase") << QStringLiteral("une phase") << 0.5;
    QTest::newRow("pas entier deux phases") << QStringLiteral("deux phases") << 0.5;
    QTest::newRow("demi-pas") << QStringLiteral("demi-pas") << 0.5;
}

void TestModeleBanc::cyclesLents()
{
    QFETCH(QString, nom);
    QFETCH(double, delai);
    const Cycle c = cycle(nom);
    ModeleBanc m = auRepos(c);
    const double depart = m.angleCumule();
    // The first byte points the field at the cycle's first position.
    const double premier = ModeleBanc::champBobines(CircuitBanc::depuisOctet(std::uint8_t(c.octets[0]))).angle();
    QVERIFY(std::abs(ecartAngles(m.angle(), premier)) < 2.0);

    const int pas = 3 * int(c.octets.size()); // three turns
    for (int i = 1; i <= pas; ++i) {
        m.appliquerOctet(std::uint8_t(c.octets[i % c.octets.size()]));
        m.avancer(delai);
        const double attendu = depart + i * c.pasDegres;
        QVERIFY2(std::abs(m.angleCumule() - attendu) < 3.0,
                 qPrintable(QStringLiteral("pas %1 : %2 au lieu de %3").arg(i).arg(m.angleCumule()).arg(attendu)));
    }
}

// The same cycles played faster than the needle settles: it lags and
// loses steps, as a motor driven too fast does; a bit slower, it follows.
void TestModeleBanc::cyclesTropRapides_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<double>("delai");
    QTest::addColumn<bool>("suit");

    QTest::newRow("une phase 20 ms") << QStringLiteral("une phase") << 0.020 << false;
    QTest::newRow("une phase 40 ms") << QStringLiteral("une phase") << 0.040 << false;
    QTest::newRow("une phase 200 ms") << QStringLiteral("une phase") << 0.200 << true;
    QTest::newRow("deux phases 20 ms") << QStringLiteral("deux phases") << 0.020 << false;
    QTest::newRow("deux phases 200 ms") << QStringLiteral("deux phases") << 0.200 << true;
    QTest::newRow("demi-pas 10 ms") << QStringLiteral("demi-pas") << 0.010 << false;
    QTest::newRow("demi-pas 100 ms") << QStringLiteral("demi-pas") << 0.100 << true;
}

void TestModeleBanc::cyclesTropRapides()
{
    QFETCH(QString, nom);
    QFETCH(double, delai);
    QFETCH(bool, suit);
    const Cycle c = cycle(nom);
    ModeleBanc m = auRepos(c);
    const double depart = m.angleCumule();

    const int pas = 10 * int(c.octets.size()); // ten turns of the field
    double retardMax = 0.0;
    for (int i = 1; i <= pas; ++i) {
        m.appliquerOctet(std::uint8_t(c.octets[i % c.octets.size()]));
        m.avancer(delai);
        retardMax = std::max(retardMax, depart + i * c.pasDegres - m.angleCumule());
    }
    const double tour = 360.0;
    const double perte = depart + pas * c.pasDegres - m.angleCumule();
    const QByteArray detail = QStringLiteral("perte %1, retard max %2").arg(perte).arg(retardMax).toLatin1();
    if (suit) {
        QVERIFY2(std::abs(perte) < c.pasDegres / 2, detail.constData());
        QVERIFY2(retardMax < c.pasDegres, detail.constData());
    } else {
        // At least a whole turn of the field lost, not a mere lag.
        QVERIFY2(perte > tour, detail.constData());
    }
}

void TestModeleBanc::pasFixeIndependantDuDecoupage()
{
    // 1 s in one call, in 1000 calls of 1 ms, or in 3000 uneven bits gives
    // the same motion: the step is fixed and the leftover carried over.
    ModeleBanc un, mille, inegal;
    for (ModeleBanc *m : {&un, &mille, &inegal})
        m->appliquerOctet(4);
    un.avancer(1.0);
    for (int i = 0; i < 1000; ++i)
        mille.avancer(0.001);
    for (int i = 0; i < 1000; ++i) {
        inegal.avancer(0.0001);
        inegal.avancer(0.0007);
        inegal.avancer(0.0002);
    }
    QCOMPARE(mille.angleCumule(), un.angleCumule());
    QCOMPARE(inegal.angleCumule(), un.angleCumule());
    QCOMPARE(inegal.vitesse(), un.vitesse());

    // Less than a step moves nothing yet.
    ModeleBanc court;
    court.appliquerOctet(4);
    court.avancer(0.0009);
    QCOMPARE(court.angleCumule(), 0.0);
}

void TestModeleBanc::tempsInvalideSansEffet_data()
{
    QTest::addColumn<double>("secondes");
    QTest::newRow("nul") << 0.0;
    QTest::newRow("negatif") << -1.0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infini") << std::numeric_limits<double>::infinity();
}

void TestModeleBanc::tempsInvalideSansEffet()
{
    QFETCH(double, secondes);
    ModeleBanc m;
    m.appliquerOctet(4);
    m.avancer(0.05);
    const double angle = m.angleCumule();
    const double vitesse = m.vitesse();
    m.avancer(secondes);
    QCOMPARE(m.angleCumule(), angle);
    QCOMPARE(m.vitesse(), vitesse);
    m.placerAiguille(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(m.angleCumule(), angle);
}

// A bearing as read: what would round up to 360 reads 0, and the value
// stays in [0, 360) whatever turn it comes from.
void TestModeleBanc::capArrondi_data()
{
    QTest::addColumn<double>("degres");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<double>("attendu");
    QTest::newRow("nord") << 0.0 << 0 << 0.0;
    QTest::newRow("359,4") << 359.4 << 0 << 359.0;
    QTest::newRow("359,5 arrondi au-dessus") << 359.5 << 0 << 0.0;
    QTest::newRow("359,7") << 359.7 << 0 << 0.0;
    QTest::newRow("359,9999") << 359.9999 << 0 << 0.0;
    QTest::newRow("360 tout juste") << 360.0 << 0 << 0.0;
    QTest::newRow("juste sous 360") << std::nextafter(360.0, 0.0) << 0 << 0.0;
    QTest::newRow("-0,2") << -0.2 << 0 << 0.0;
    QTest::newRow("-0,6") << -0.6 << 0 << 359.0;
    QTest::newRow("un tour de plus") << 721.2 << 0 << 1.0;
    QTest::newRow("deux tours en arrière") << -719.6 << 0 << 0.0;
    QTest::newRow("demi arrondi au-dessus") << 44.5 << 0 << 45.0;
    QTest::newRow("au dixième : 359,94") << 359.94 << 1 << 359.9;
    QTest::newRow("au dixième : 359,96") << 359.96 << 1 << 0.0;
    QTest::newRow("au dixième : -0,04") << -0.04 << 1 << 0.0;
    QTest::newRow("au dixième : 87,25") << 87.25 << 1 << 87.3;
}

void TestModeleBanc::capArrondi()
{
    QFETCH(double, degres);
    QFETCH(int, decimales);
    QFETCH(double, attendu);
    const double lu = moteur::capArrondi(degres, decimales);
    QCOMPARE(lu, attendu);
    QVERIFY(!std::signbit(lu)); // never "-0"
    QVERIFY(lu >= 0.0 && lu < 360.0);
    QVERIFY(std::isnan(moteur::capArrondi(std::numeric_limits<double>::quiet_NaN(), decimales)));
}

namespace {

ParametresBanc bobines(double tau, double collage = 0.0, double retombee = 0.0)
{
    ParametresBanc p;
    p.constanteTemps = tau;
    p.collageRelais = collage;
    p.retombeeRelais = retombee;
    return p;
}

} // namespace

// 1 - e^-1 = 63 % of the way after tau, on the rise, the fall and a
// reversal through a relay that changes over at once.
void TestModeleBanc::courantPremierOrdre_data()
{
    QTest::addColumn<double>("tau");
    QTest::addColumn<int>("avant");
    QTest::addColumn<int>("apres");
    QTest::addColumn<double>("attendu"); // BOBINE 1's current after tau

    const double e = std::exp(-1.0);
    for (double tau : {0.001, 0.005, 0.020}) {
        const int ms = int(std::lround(tau * 1000));
        QTest::addRow("montée, tau %d ms", ms) << tau << 0 << 2 << 1 - e;
        QTest::addRow("descente, tau %d ms", ms) << tau << 2 << 0 << e;
        QTest::addRow("inversion, tau %d ms", ms) << tau << 2 << 3 << -1 + 2 * e;
    }
}

void TestModeleBanc::courantPremierOrdre()
{
    QFETCH(double, tau);
    QFETCH(int, avant);
    QFETCH(int, apres);
    QFETCH(double, attendu);

    ModeleBanc m(bobines(tau));
    m.appliquerOctet(std::uint8_t(avant));
    m.avancer(1.0);
    m.appliquerOctet(std::uint8_t(apres));
    m.avancer(tau);
    QVERIFY2(std::abs(m.courant1() - attendu) < 1e-6, qPrintable(QString::number(m.courant1())));
    QCOMPARE(m.courant2(), 0.0);
    // Settled after a while, and the model then at rest.
    m.avancer(30 * tau + 2.0);
    QCOMPARE(m.courant1(), double(CircuitBanc::depuisOctet(std::uint8_t(apres)).courant1));
    QVERIFY(m.auRepos());
}

// While a relay changes over its contact is open: no current at all in its
// coil, whatever the coil's time constant; then the current rises to its
// reversed value. The other coil carries on.
void TestModeleBanc::transfertDesRelais_data()
{
    QTest::addColumn<int>("avant");
    QTest::addColumn<int>("apres");
    QTest::addColumn<int>("bobine");
    QTest::addColumn<double>("transfert");

    // BOBINE 1 through RELAIS 1 (D0), BOBINE 2 through RELAIS 2 (D3).
    QTest::newRow("relais 1 colle") << 2 << 3 << 1 << 0.008;
    QTest::newRow("relais 1 retombe") << 3 << 2 << 1 << 0.004;
    QTest::newRow("relais 2 colle") << 4 << 12 << 2 << 0.008;
    QTest::newRow("relais 2 retombe") << 12 << 4 << 2 << 0.004;
    QTest::newRow("deux phases, relais 1 colle") << 6 << 7 << 1 << 0.008;
}

void TestModeleBanc::transfertDesRelais()
{
    QFETCH(int, avant);
    QFETCH(int, apres);
    QFETCH(int, bobine);
    QFETCH(double, transfert);

    ModeleBanc m(bobines(0.002, 0.008, 0.004));
    m.appliquerOctet(std::uint8_t(avant));
    m.avancer(1.0);
    const auto courant = [&](int b) { return b == 1 ? m.courant1() : m.courant2(); };
    const double autre = courant(3 - bobine);
    m.appliquerOctet(std::uint8_t(apres));
    QCOMPARE(courant(bobine), 0.0);
    const int ms = int(std::lround(transfert * 1000));
    for (int t = 0; t < ms; ++t) {
        QVERIFY(m.relaisEnTransfert(bobine - 1));
        QVERIFY(!m.auRepos());
        QCOMPARE(courant(bobine), 0.0);
        QCOMPARE(courant(3 - bobine), autre);
        m.avancer(0.001);
    }
    QVERIFY(!m.relaisEnTransfert(bobine - 1));
    // Contact made at the end of the transfer: 63 % one time constant on.
    m.avancer(0.002);
    const CircuitBanc c = CircuitBanc::depuisOctet(std::uint8_t(apres));
    const double cible = bobine == 1 ? c.courant1 : c.courant2;
    QVERIFY2(std::abs(courant(bobine) - cible * (1 - std::exp(-1.0))) < 1e-6,
             qPrintable(QString::number(courant(bobine))));
}

void TestModeleBanc::parametresRefuses_data()
{
    QTest::addColumn<ParametresBanc>("parametres");
    QTest::addColumn<QString>("debut");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    ParametresBanc p;
    p.raideur = 0.0;
    QTest::newRow("raideur nulle") << p << QStringLiteral("La raideur");
    p.raideur = 20000.0;
    QTest::newRow("raideur trop forte") << p << QStringLiteral("La raideur");
    p = {};
    p.amortissement = -1.0;
    QTest::newRow("amortissement négatif") << p << QStringLiteral("L'amortissement");
    p.amortissement = nan;
    QTest::newRow("amortissement NaN") << p << QStringLiteral("L'amortissement");
    p = {};
    p.champTerre = 0.6;
    QTest::newRow("champ terrestre") << p << QStringLiteral("Le champ terrestre");
    p = {};
    p.constanteTemps = -0.001;
    QTest::newRow("constante de temps") << p << QStringLiteral("La constante de temps");
    p = {};
    p.collageRelais = std::numeric_limits<double>::infinity();
    QTest::newRow("collage") << p << QStringLiteral("Les temps de collage");
    p = {};
    p.retombeeRelais = 0.6;
    QTest::newRow("retombée") << p << QStringLiteral("Les temps de collage");
}

void TestModeleBanc::parametresRefuses()
{
    QFETCH(ParametresBanc, parametres);
    QFETCH(QString, debut);

    QVERIFY(ParametresBanc{}.erreur().empty());
    QVERIFY2(QString::fromStdString(parametres.erreur()).startsWith(debut), parametres.erreur().c_str());
    ModeleBanc m(bobines(0.004));
    QVERIFY(!m.regler(parametres));
    QVERIFY(m.parametres() == bobines(0.004));
    // Built with them, the model keeps the defaults.
    QVERIFY(ModeleBanc(parametres).parametres() == ParametresBanc{});
}

QTEST_APPLESS_MAIN(TestModeleBanc)
#include "test_modele_banc.moc"
