/*
 * Tests the French texts that describe cursor measures, numbers and steps on the diagram. The
 * helper mesure builds six step events at fixed times and passes them to mesurerEntreCurseurs,
 * along with a recorded span and one span of missed writes; texteCurseurs then turns the result
 * into the line shown under the diagram. Each text test switches the default locale to English
 * only around the formatting call and back to C before comparing, so the expected commas show that
 * the texts ignore the locale. The last test feeds two byte writes through a journal and a
 * recorder, then reads the pointer's text over the recorded history.
 */
#include "modele/enregistreur.h"
#include "texte/format_francais.h"
#include "texte/lecture_curseur.h"
#include "texte/lecture_mesures.h"

#include <QtTest>

using namespace moteur;

namespace {

// Nanoseconds per millisecond: events and measures are kept in nanoseconds, so 130 ms becomes
// 130'000'000.
constexpr std::int64_t MS = 1'000'000;

// The model's measures between cursors at `t1Ms` and `t2Ms` over four
// full steps at 100, 110, 120, 130 ms then two half steps at 200 and 205 ms,
// recorded from 0 to 300 ms, writes missed between 150 and 160 ms.
EvenementPas pas(std::int64_t t, ModePas mode, std::int64_t dureeMs)
{
    // Every event made here is a clockwise step numbered 7 at t ms; only its mode and duration
    // vary.
    EvenementPas e;
    e.instantNs = t * MS;
    e.genre = GenrePas::Pas;
    e.numero = 7;
    e.sens = SensPas::Horaire;
    e.mode = mode;
    // A negative duration is kept as -1, the unknown duration, instead of being scaled: 10 ms
    // gives 10'000'000 ns but -1 ms stays -1.
    e.dureeNs = dureeMs < 0 ? -1 : dureeMs * MS;
    return e;
}

MesureCurseurs mesure(double t1Ms, double t2Ms)
{
    std::vector<EvenementPas> ev;
    for (std::int64_t t : {100, 110, 120, 130})
        ev.push_back(pas(t, ModePas::UnePhase, 10));
    for (std::int64_t t : {200, 205})
        ev.push_back(pas(t, ModePas::DemiPas, 5));
    // llround turns the double cursor times into whole nanoseconds, so 125.0 gives 125'000'000.
    // The cursors go in as given and unordered, so the reversed row tests the measure's own
    // ordering.
    return mesurerEntreCurseurs(std::llround(t1Ms * MS), std::llround(t2Ms * MS), ev, {0, 300 * MS},
                                {{150 * MS, 160 * MS}});
}

} // namespace

// Lets QTest columns and QFETCH carry std::optional<double>, the type used for a cursor that may
// be unset.
Q_DECLARE_METATYPE(std::optional<double>)

class TestLectureMesures : public QObject
{
    Q_OBJECT
private slots:
    void chiffres_data();
    void chiffres();
    void curseurs_data();
    void curseurs();
    void pasSurvole_data();
    void pasSurvole();
    void pasSousLePointeur();
};

void TestLectureMesures::chiffres_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QString>("attendu");
    // Zero prints bare, while other values keep four significant digits: 25 gives "25,00" and
    // 1000/15 = 66.666... gives "66,67".
    QTest::newRow("zéro") << 0.0 << QStringLiteral("0");
    QTest::newRow("entier") << 25.0 << QStringLiteral("25,00");
    QTest::newRow("arrondi") << 1000.0 / 15.0 << QStringLiteral("66,67");
    // 99.996 rounds at four significant digits to 100.0, which then needs only one decimal:
    // "100,0", not "100,00".
    QTest::newRow("retenue vers un chiffre de plus") << 99.996 << QStringLiteral("100,0");
    QTest::newRow("grand, sans exposant ni groupes") << 1e6 << QStringLiteral("1000000");
    // 1/600 = 0.0016666... keeps four significant digits as "0,001667" rather than switching to an
    // exponent form.
    QTest::newRow("petit, sans exposant") << 1.0 / 600.0 << QStringLiteral("0,001667");
    QTest::newRow("négatif") << -468.76 << QStringLiteral("-468,8");
}

// The same decimal comma in every locale, as the diagram's times.
void TestLectureMesures::chiffres()
{
    QFETCH(double, valeur);
    QFETCH(QString, attendu);
    // The result is taken under English and the locale is restored before QCOMPARE, because
    // QCOMPARE returns on failure and would otherwise leave English in force for the next rows.
    QLocale::setDefault(QLocale::English);
    const QString texte = texteChiffres(valeur);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(texte, attendu);
}

void TestLectureMesures::curseurs_data()
{
    QTest::addColumn<std::optional<double>>("t1");
    QTest::addColumn<std::optional<double>>("t2");
    QTest::addColumn<QString>("attendu");
    // An empty optional is a cursor that has not been placed.
    const std::optional<double> aucun;
    QTest::newRow("aucun curseur") << aucun << aucun
                                   << QStringLiteral("Curseurs : touches 1 et 2 sous le pointeur, ou clic sur l'axe "
                                                     "du temps · ? : liste des touches");
    // With one cursor the text gives its time to three decimals and says how to place the other
    // one.
    QTest::newRow("le curseur 1 seul") << std::optional(100.0) << aucun
                                       << QStringLiteral("t1 = 100,000 ms · curseur 2 : touche 2 ou clic sur l'axe "
                                                         "du temps");
    QTest::newRow("le curseur 2 seul") << aucun << std::optional(-2.5)
                                       << QStringLiteral("t2 = -2,500 ms · curseur 1 : touche 1 ou clic sur l'axe "
                                                         "du temps");
    // Three quarter turns in 30 ms.
    QTest::newRow("pas entiers") << std::optional(100.0) << std::optional(130.0)
                                 << QStringLiteral("t1 = 100,000 ms · t2 = 130,000 ms · Δt = 30,000 ms · 1/Δt = "
                                                   "33,33 Hz · 3 pas · 100,0 pas/s · 1500 tr/min");
    // The cursors are reversed, yet Δt stays 10 ms and 1/Δt 100 Hz. The half steps at 200 and 205
    // ms count 2, including the one lying on the cursor, so 200 pas/s. Two half steps make one
    // full step, so the speed matches the full-step row's 1500 tr/min.
    QTest::newRow("demi-pas, ordre inversé")
        << std::optional(205.0) << std::optional(195.0)
        << QStringLiteral("t1 = 205,000 ms · t2 = 195,000 ms · Δt = 10,000 ms · 1/Δt = 100,0 Hz · 2 pas · "
                          "200,0 pas/s · 1500 tr/min");
    // A zero interval drops 1/Δt and the rates, and counts no step even though one lies at 120 ms.
    QTest::newRow("curseurs confondus") << std::optional(120.0) << std::optional(120.0)
                                        << QStringLiteral("t1 = 120,000 ms · t2 = 120,000 ms · Δt = 0,000 ms · 1/Δt "
                                                          "indéfini (curseurs confondus) · 0 pas");
    // Inside the recording but with no step, the rates are shown as a plain 0.
    QTest::newRow("aucun pas") << std::optional(250.0) << std::optional(290.0)
                               << QStringLiteral("t1 = 250,000 ms · t2 = 290,000 ms · Δt = 40,000 ms · 1/Δt = 25,00 "
                                                 "Hz · 0 pas · 0 pas/s · 0 tr/min");
    // Both cursors lie before the recording starts at 0 ms, so no count is given at all.
    QTest::newRow("hors de l'enregistrement")
        << std::optional(-50.0) << std::optional(-10.0)
        << QStringLiteral("t1 = -50,000 ms · t2 = -10,000 ms · Δt = 40,000 ms · 1/Δt = 25,00 Hz · rien "
                          "d'enregistré entre les curseurs");
    // Only 280 to 300 ms lies within the 0 to 300 ms recording, so the text states the 20 ms
    // actually recorded.
    QTest::newRow("à cheval sur la fin")
        << std::optional(280.0) << std::optional(320.0)
        << QStringLiteral("t1 = 280,000 ms · t2 = 320,000 ms · Δt = 40,000 ms · 1/Δt = 25,00 Hz · 0 pas · 0 pas/s · "
                          "0 tr/min sur 20,000 ms enregistrées");
    // Crossing the missed writes turns the count into a lower bound. The full step at 130 and the
    // half steps at 200 and 205 give 3 steps, and 3 / 0.08 s = 37,50 pas/s. One full plus two
    // halves make two full steps in 80 ms, a quarter of the full-step row's rate, hence 375 rather
    // than 1500 tr/min.
    QTest::newRow("à travers des écritures manquées")
        << std::optional(125.0) << std::optional(205.0)
        << QStringLiteral("t1 = 125,000 ms · t2 = 205,000 ms · Δt = 80,000 ms · 1/Δt = 12,50 Hz · au moins 3 pas · "
                          "37,50 pas/s · 375,0 tr/min (écritures manquées entre les curseurs)");
}

void TestLectureMesures::curseurs()
{
    QFETCH(std::optional<double>, t1);
    QFETCH(std::optional<double>, t2);
    QFETCH(QString, attendu);
    QLocale::setDefault(QLocale::English);
    // mesure is only called when both cursors are set; otherwise a default MesureCurseurs goes in.
    const QString texte = texteCurseurs(t1, t2, t1 && t2 ? mesure(*t1, *t2) : MesureCurseurs{});
    QLocale::setDefault(QLocale::c());
    QCOMPARE(texte, attendu);
}

void TestLectureMesures::pasSurvole_data()
{
    QTest::addColumn<int>("numero"); // 0: not known
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("dureeMs"); // -1: not known
    QTest::addColumn<QString>("attendu");
    // 40 ms per step gives 1000 / 40 = 25 pas/s, and the demi-pas row's 3 ms gives 333,3.
    QTest::newRow("une phase") << 7 << int(ModePas::UnePhase) << 40
                               << QStringLiteral("pas 7 (horaire, une phase) : 40,000 ms, 25,00 pas/s");
    QTest::newRow("demi-pas") << 7 << int(ModePas::DemiPas) << 3
                              << QStringLiteral("pas 7 (horaire, demi-pas) : 3,000 ms, 333,3 pas/s");
    // Number 0 leaves the number out of the text.
    QTest::newRow("numéro inconnu") << 0 << int(ModePas::DeuxPhases) << 10
                                    << QStringLiteral("pas (horaire, deux phases) : 10,000 ms, 100,0 pas/s");
    // With an unknown duration the text shows neither a time nor a rate.
    QTest::newRow("durée inconnue") << 7 << int(ModePas::UnePhase) << -1
                                    << QStringLiteral("pas 7 (horaire, une phase), durée inconnue");
    // A zero duration shows 0,000 ms and no rate.
    QTest::newRow("sans durée") << 7 << int(ModePas::UnePhase) << 0
                                << QStringLiteral("pas 7 (horaire, une phase) : 0,000 ms");
}

void TestLectureMesures::pasSurvole()
{
    QFETCH(int, numero);
    QFETCH(int, mode);
    QFETCH(int, dureeMs);
    QFETCH(QString, attendu);
    EvenementPas e = pas(100, ModePas(mode), dureeMs);
    // Replaces the 7 that pas sets with the row's number, 0 included.
    e.numero = std::uint32_t(numero);
    QCOMPARE(textePas(e), attendu);
}

// The pointer's reading ends with the step held there.
void TestLectureMesures::pasSousLePointeur()
{
    // Two writes go into the journal, byte 2 at 100 ms then byte 4 at 110 ms, and the recorder is
    // advanced to 200 ms before its history is read.
    JournalEcritures journal(16);
    EnregistreurChronogramme e(journal, nullptr, {}, 0);
    journal.consigner(2, 100 * MS);
    journal.consigner(4, 110 * MS);
    e.avancerJusqua(200 * MS);
    const EvenementPas p = pas(110, ModePas::UnePhase, 10);
    // At 115 ms the last byte written is 0x04. Passing &p appends the hovered step's text after a
    // part ending in a degree sign.
    const QString lecture = texteCurseur(e.historique(), 115.0, false, 0, &p);
    // Only the start and the end are checked; the middle of the reading is left free.
    QVERIFY2(lecture.startsWith(QStringLiteral("t = 115,000 ms · octet 0x04 ")), qPrintable(lecture));
    QVERIFY2(lecture.endsWith(QStringLiteral("° · pas 7 (horaire, une phase) : 10,000 ms, 100,0 pas/s")),
             qPrintable(lecture));
    // Without the step argument the reading contains no step text.
    QVERIFY(!texteCurseur(e.historique(), 115.0, false, 0).contains(QStringLiteral("pas 7")));
}

QTEST_GUILESS_MAIN(TestLectureMesures)
#include "test_lecture_mesures.moc"
