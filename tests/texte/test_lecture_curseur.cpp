#include "modele/enregistreur.h"
#include "texte/lecture_curseur.h"

#include <QtTest>

using namespace moteur;

namespace {

constexpr std::int64_t MS = 1'000'000;
// The axis's zero and the recording's start, on a steady clock of our own.
constexpr std::int64_t ORIGINE = 1'000'000 * MS;

} // namespace

class TestLectureCurseur : public QObject
{
    Q_OBJECT
private slots:
    void lecture_data();
    void lecture();
    void lacuneEtRetard_data();
    void lacuneEtRetard();
    void capPresDuNord_data();
    void capPresDuNord();
};

void TestLectureCurseur::lecture_data()
{
    QTest::addColumn<double>("tempsMs");
    QTest::addColumn<bool>("simulee");
    QTest::addColumn<QString>("attendu");
    // Writes: 2 at 100 ms, 12 at 200 ms, 15 at 300 ms; recorded up to 400 ms.
    QTest::newRow("avant l'enregistrement")
        << -1.5 << false << QStringLiteral("t = -1,500 ms · hors de l'enregistrement");
    QTest::newRow("après l'enregistrement")
        << 400.001 << false << QStringLiteral("t = 400,001 ms · hors de l'enregistrement");
    QTest::newRow("au repos") << 50.0 << false
                              << QStringLiteral("t = 50,000 ms · octet 0x00 (D3..D0 = 0000) · bobine 1 : 0 · "
                                                "bobine 2 : 0 · champ : 0° · aiguille : 0°");
    QTest::newRow("BOBINE 1, à l'instant de l'écriture")
        << 100.0 << false
        << QStringLiteral("t = 100,000 ms · octet 0x02 (D3..D0 = 0010) · bobine 1 : +1 · bobine 2 : 0 · champ : 0° · "
                          "aiguille : 0°");
    QTest::newRow("BOBINE 2 inversée, aiguille simulée")
        << 250.0 << true
        << QStringLiteral("t = 250,000 ms · octet 0x0C (D3..D0 = 1100) · bobine 1 : 0 · bobine 2 : −1 · champ : 272° · "
                          "aiguille simulée : ");
    QTest::newRow("les deux inversées")
        << 399.9996 << false
        << QStringLiteral(
               "t = 400,000 ms · octet 0x0F (D3..D0 = 1111) · bobine 1 : −1 · bobine 2 : −1 · champ : 226° · "
               "aiguille : ");
}

// The reading in the diagram's words, whatever the user's locale: a decimal
// comma, the byte in hexadecimal and in bits, the currents signed.
void TestLectureCurseur::lecture()
{
    QFETCH(double, tempsMs);
    QFETCH(bool, simulee);
    QFETCH(QString, attendu);
    JournalEcritures journal(16);
    EnregistreurChronogramme e(journal, nullptr, {}, ORIGINE);
    journal.consigner(2, ORIGINE + 100 * MS);
    journal.consigner(12, ORIGINE + 200 * MS);
    journal.consigner(15, ORIGINE + 300 * MS);
    e.avancerJusqua(ORIGINE + 400 * MS);
    QLocale::setDefault(QLocale::English);
    const QString lecture = texteCurseur(e.historique(), tempsMs, simulee, ORIGINE);
    QLocale::setDefault(QLocale::c());
    // The needle's bearing, which the bench model decides, is left to its tests.
    if (attendu.endsWith(QLatin1String(" : ")))
        QVERIFY2(lecture.startsWith(attendu) && lecture.endsWith(QStringLiteral("°")), qPrintable(lecture));
    else
        QCOMPARE(lecture, attendu);
}

void TestLectureCurseur::lacuneEtRetard_data()
{
    QTest::addColumn<double>("tempsMs");
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    // 2 read at 100 ms; 40 writes of 12 every 5 ms from 200 ms, the first 24
    // missed (a journal of 16 read late), the 31st (350 ms) a late step.
    QTest::newRow("dans la lacune") << 250.0
                                    << QStringLiteral("t = 250,000 ms · 24 écritures manquées, de 100,000 à 320,000 ms")
                                    << QString();
    QTest::newRow("juste après l'écriture d'avant")
        << 100.001 << QStringLiteral("t = 100,001 ms · 24 écritures manquées") << QString();
    QTest::newRow("l'écriture d'avant") << 100.0 << QStringLiteral("t = 100,000 ms · octet 0x02 ")
                                        << QStringLiteral("°");
    QTest::newRow("l'écriture d'après") << 320.0 << QStringLiteral("t = 320,000 ms · octet 0x0C ")
                                        << QStringLiteral("°");
    QTest::newRow("le pas en retard") << 352.5 << QStringLiteral("t = 352,500 ms · octet 0x0C ")
                                      << QStringLiteral("° · pas 31 en retard de 4,500 ms");
    QTest::newRow("le pas suivant") << 355.0 << QStringLiteral("t = 355,000 ms · octet 0x0C ") << QStringLiteral("°");
}

// Inside a gap the reading says how many writes were missed and between
// which times, not a byte nobody read; on a late step, how late it was.
void TestLectureCurseur::lacuneEtRetard()
{
    QFETCH(double, tempsMs);
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    JournalEcritures journal(16);
    EnregistreurChronogramme e(journal, nullptr, {}, ORIGINE);
    journal.consigner(2, ORIGINE + 100 * MS);
    e.avancerJusqua(ORIGINE + 150 * MS);
    for (int i = 0; i < 40; ++i)
        journal.consigner(12, ORIGINE + (200 + 5 * i) * MS, i == 30 ? RetardPas{31, 4'500'000} : RetardPas{});
    e.avancerJusqua(ORIGINE + 500 * MS);
    const QString lecture = texteCurseur(e.historique(), tempsMs, false, ORIGINE);
    QVERIFY2(lecture.startsWith(debut), qPrintable(lecture));
    if (fin.isEmpty())
        QCOMPARE(lecture.count(QStringLiteral(" · ")), 1);
    else
        QVERIFY2(lecture.endsWith(fin) && !lecture.contains(QStringLiteral("manquée")), qPrintable(lecture));
    QCOMPARE(lecture.contains(QStringLiteral("en retard")), fin.contains(QStringLiteral("en retard")));
}

void TestLectureCurseur::capPresDuNord_data()
{
    QTest::addColumn<float>("degres");
    QTest::addColumn<QString>("lu");
    QTest::newRow("359,4") << 359.4f << QStringLiteral("359°");
    QTest::newRow("359,5") << 359.5f << QStringLiteral("0°");
    QTest::newRow("359,7") << 359.7f << QStringLiteral("0°");
    QTest::newRow("0,3") << 0.3f << QStringLiteral("0°");
}

// A needle or a field a hair west of north reads 0°, as the compass's dial
// does, never 360°.
void TestLectureCurseur::capPresDuNord()
{
    QFETCH(float, degres);
    QFETCH(QString, lu);
    HistoriqueChronogramme h;
    h.debutNs = ORIGINE;
    PointChronogramme p;
    p.instantNs = ORIGINE + 100 * MS;
    p.octet = 2;
    p.champ = degres;
    p.aiguille = degres;
    h.points.ajouter(p);
    h.finNs = ORIGINE + 200 * MS;
    const QString lecture = texteCurseur(h, 150.0, true, ORIGINE);
    QVERIFY2(lecture.endsWith(QStringLiteral("champ : %1 · aiguille simulée : %1").arg(lu)), qPrintable(lecture));
}

QTEST_MAIN(TestLectureCurseur)
#include "test_lecture_curseur.moc"
