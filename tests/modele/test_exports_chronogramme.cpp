/*
 * Checks how a recorded history of port writes is exported as VCD and CSV text, how files are
 * saved, how a time span is copied, and how long exports stop when asked. The `historique` helper
 * builds a HistoriqueChronogramme from writes and gaps given in microseconds after ORIGINE. Each
 * test renders it with texteVcd or texteCsv over a PlageExport whose times are relative to that
 * origin. The results are checked as text, read back through sigrok-cli with decoderSigrok, or
 * parsed with the chosen QLocale. The enregistrerFichier tests check the error text, that no file
 * or temporary is left behind, and that a cancelled Avancement leaves the old file untouched.
 */
#include "commun/relecture_vcd.h"
#include "modele/exports.h"
#include "texte/enregistrement.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <map>
#include <tuple>
#include <string>
#include <unistd.h>

using namespace moteur;

namespace {

// Nanoseconds in a microsecond: test data is written in microseconds and multiplied by this to
// give the history's nanosecond instants.
constexpr std::int64_t US = 1000;
// Absolute instants sit far from zero, and the exports print them relative to this origin. So
// ORIGINE + 150 * US comes out as #150 in a VCD and as 0.150 ms in a CSV.
constexpr std::int64_t ORIGINE = 5'000'000'000; // the axis's zero, steady clock

// One write of `octet` to the lines, `us` microseconds after ORIGINE.
struct Ecrit
{
    std::int64_t us;
    std::uint8_t octet;
};

// Writes missed between two writes read, at these microseconds.
struct Lacune
{
    // Both ends are microseconds after ORIGINE. `historique` flags the write whose time equals
    // finUs, so finUs should match a write.
    std::int64_t debutUs;
    std::int64_t finUs;
    std::uint64_t manquees;
};

// A history starting at 100 us with `initial` on the lines; a gap ends at
// one of the writes.
HistoriqueChronogramme historique(std::uint8_t initial, const std::vector<Ecrit> &ecritures,
                                  const std::vector<Lacune> &lacunes = {})
{
    HistoriqueChronogramme h;
    h.debutNs = ORIGINE + 100 * US;
    // The first point holds the lines' state before any write, flagged INITIAL. vcdForme sees it
    // as the $dumpvars block at #100, and the CSV gives it no row.
    PointChronogramme p;
    p.instantNs = h.debutNs;
    p.octet = initial;
    p.drapeaux = PointChronogramme::INITIAL;
    h.points.ajouter(p);
    // The i-th write reports i steps sent and i-1 done, which is why csvRelu expects columns 10
    // and 11 to read r+1 and r.
    std::uint32_t n = 0;
    for (const Ecrit &e : ecritures) {
        PointChronogramme q;
        q.instantNs = ORIGINE + e.us * US;
        q.octet = e.octet;
        q.envoyes = ++n;
        q.effectues = n - 1;
        // Every write carries the same field and needle angles; csvRelu expects them back as 90
        // and 87.3, with one decimal.
        q.champ = 90.0f;
        q.aiguille = 87.25f;
        // A write that ends a gap is flagged LACUNE, so the points and h.lacunes tell the same
        // story.
        for (const Lacune &l : lacunes) {
            if (l.finUs == e.us)
                q.drapeaux |= PointChronogramme::LACUNE;
        }
        h.points.ajouter(q);
    }
    // Gaps are stored in absolute nanoseconds, like the points.
    for (const Lacune &l : lacunes)
        h.lacunes.ajouter({ORIGINE + l.debutUs * US, ORIGINE + l.finUs * US, l.manquees});
    // The history ends 50 us after its last write, which is why vcdForme's file closes at #460
    // (410 + 50). With no writes, the history ends where it starts.
    h.finNs = ecritures.empty() ? h.debutNs : h.points.dernier().instantNs + 50 * US;
    return h;
}

} // namespace

// Qt test cases for the chronogram exporters and the file writer; each slot with a _data twin runs
// once per row.
class TestExportsChronogramme : public QObject
{
    Q_OBJECT
private slots:
    void vcdForme();
    void vcdLacune();
    void vcdRelu_data();
    void vcdRelu();
    void csvRelu_data();
    void csvRelu();
    void csvPlage();
    void csvCapPresDuNord_data();
    void csvCapPresDuNord();
    void csvLacune_data();
    void csvLacune();
    void csvSansLaLocaleDuProcessus_data();
    void csvSansLaLocaleDuProcessus();
    void microsecondesArrondies_data();
    void microsecondesArrondies();
    void echecs_data();
    void echecs();
    void remplacementEntier();
    void annuleAvantRemplacement();
    void extraitPareil_data();
    void extraitPareil();
    void arretSurDemande();
};

void TestExportsChronogramme::vcdForme()
{
    // Trace, with a to d standing for D0 to D3. At 150, value 2 raises b. At 230, value 4 then 6
    // leaves b and c high, so only c changes. At 300, 6 | 16 leaves the low four bits unchanged.
    // At 410, 0 lowers b and c.
    const HistoriqueChronogramme h = historique(0, {{150, 2}, {230, 4}, {230, 6}, {300, 6 | 16}, {410, 0}});
    const QByteArray t = QByteArray::fromStdString(texteVcd(h, {h.debutNs, h.finNs}, ORIGINE, "pas envoyes 3"));
    QVERIFY(t.contains("$timescale 1 us $end\n"));
    QVERIFY(t.contains("$comment pas envoyes 3 $end\n"));
    // Each line is its own one-bit wire, from a for D0 to d for D3; no four-bit bus is declared.
    for (int ligne = 0; ligne < 4; ++ligne)
        QVERIFY(
            t.contains(QByteArray("$var wire 1 ") + char('a' + ligne) + " D" + QByteArray::number(ligne) + " $end"));
    QVERIFY(!t.contains("$var wire 4"));
    // Only changes: the two writes of one microsecond make one change, the
    // write that changes only D4 makes none; the file ends after the last.
    QVERIFY(t.endsWith("#100\n$dumpvars\n0a\n0b\n0c\n0d\n$end\n#150\n1b\n#230\n1c\n#410\n0b\n0c\n#460\n"));
    QVERIFY(!t.contains("#300"));
}

// A gap is said in the header, with its count and its two times: among the
// changes a comment would make sigrok's reader drop what follows.
void TestExportsChronogramme::vcdLacune()
{
    // Two gaps: 340000 writes missed between 150 and 230 us, then 7 between 230 and 2000 us.
    const HistoriqueChronogramme h = historique(0, {{150, 2}, {230, 4}, {2000, 8}},
                                                {{150, 230, 340000}, {230, 2000, 7}});
    const std::string tout = texteVcd(h, {h.debutNs, h.finNs}, ORIGINE, "pas envoyes 3");
    const QByteArray t = QByteArray::fromStdString(tout);
    // Every gap comment must come before the end of the definitions.
    const qsizetype fin = t.indexOf("$enddefinitions");
    QVERIFY(fin > 0);
    QVERIFY(t.indexOf("$comment 340000 ecritures manquees entre #150 et #230 $end\n") < fin);
    QVERIFY(t.indexOf("$comment 7 ecritures manquees entre #230 et #2000 $end\n") < fin);
    QVERIFY(t.indexOf("$comment") >= 0);
    QCOMPARE(t.indexOf("$comment", fin), qsizetype(-1));
    // Only the gaps the range meets; one it starts in from its start.
    const QByteArray partie = QByteArray::fromStdString(
        texteVcd(h, {ORIGINE + 1000 * US, ORIGINE + 2050 * US}, ORIGINE));
    QVERIFY(!partie.contains("340000"));
    QVERIFY(partie.contains("$comment 7 ecritures manquees entre #1000 et #2000 $end\n"));
    // This range ends at 140 us, before the first gap starts at 150, so no gap is named.
    const QByteArray avant = QByteArray::fromStdString(texteVcd(h, {h.debutNs, ORIGINE + 140 * US}, ORIGINE));
    QVERIFY(!avant.contains("manquees"));
}

void TestExportsChronogramme::vcdRelu_data()
{
    QTest::addColumn<std::uint8_t>("initial");
    QTest::addColumn<std::vector<Ecrit>>("ecritures");
    QTest::addColumn<qint64>("debutUs");
    QTest::addColumn<qint64>("finUs");
    QTest::addColumn<std::vector<Lacune>>("lacunes");

    const std::vector<Ecrit> onde = {{200, 2}, {1200, 4}, {2200, 3}, {3200, 12}, {4200, 2}, {5200, 0}};
    const std::vector<Lacune> aucune;
    // The whole square-wave history, then a span that starts and ends between writes.
    QTest::newRow("onde, tout") << std::uint8_t(0) << onde << qint64(100) << qint64(5250) << aucune;
    QTest::newRow("onde, une partie") << std::uint8_t(0) << onde << qint64(1500) << qint64(3500) << aucune;
    // Starting with all four lines high, each write changes some line. "rien d'écrit" has a
    // zero-width range and only the initial state.
    QTest::newRow("départ à 15") << std::uint8_t(15) << std::vector<Ecrit>{{101, 14}, {102, 15}, {103, 7}, {104, 6}}
                                 << qint64(100) << qint64(110) << aucune;
    QTest::newRow("rien d'écrit") << std::uint8_t(9) << std::vector<Ecrit>{} << qint64(100) << qint64(100) << aucune;
    // Every change after the gaps is read back.
    QTest::newRow("onde, deux lacunes") << std::uint8_t(0) << onde << qint64(100) << qint64(5250)
                                        << std::vector<Lacune>{{1200, 2200, 262144}, {3200, 4200, 5}};
}

void TestExportsChronogramme::vcdRelu()
{
    QFETCH(std::uint8_t, initial);
    QFETCH(std::vector<Ecrit>, ecritures);
    QFETCH(qint64, debutUs);
    QFETCH(qint64, finUs);
    QFETCH(std::vector<Lacune>, lacunes);
    // The read-back needs the sigrok-cli tool, so the row is skipped rather than failed when it is
    // not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("sigrok-cli")).isEmpty())
        QSKIP("sigrok-cli absent : installez-le (scripts/deps, paquet Debian sigrok-cli) pour relire le VCD");

    const HistoriqueChronogramme h = historique(initial, ecritures, lacunes);
    const PlageExport plage{ORIGINE + debutUs * US, ORIGINE + finUs * US};
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("chronogramme.vcd"));
    QString erreur;
    QVERIFY2(enregistrerFichier(fichier, QByteArray::fromStdString(texteVcd(h, plage, ORIGINE)), &erreur),
             qPrintable(erreur));

    // What the reader must find: the state at the range's start, then every
    // change of D0-D3 at the time of its write.
    std::map<std::int64_t, int> attendu;
    // The state at the range's start is the last write at or before debutUs, or the initial value
    // if there is none. Only the low four bits count, because only D0-D3 are exported.
    int etat = initial & 0x0F;
    for (const Ecrit &e : ecritures) {
        if (e.us <= debutUs)
            etat = e.octet & 0x0F;
    }
    attendu[debutUs] = etat;
    // Writes that leave D0-D3 unchanged produce no entry, as the VCD records changes only.
    for (const Ecrit &e : ecritures) {
        if (e.us > debutUs && e.us <= finUs && (e.octet & 0x0F) != etat)
            attendu[e.us] = etat = e.octet & 0x0F;
    }
    // The closing timestamp, state unchanged.
    attendu[std::max<std::int64_t>(finUs, attendu.rbegin()->first + 1)] = etat;

    // The expected map closes at finUs, or one microsecond after its last key if that is later.
    // For "rien d'écrit", with range 100 to 100 and initial 9, it holds {100: 9, 101: 9}.
    // decoderSigrok returns the levels read from the file, keyed by microsecond.
    const std::map<std::int64_t, int> lu = decoderSigrok(fichier, &erreur);
    QVERIFY2(!lu.empty(), qPrintable(erreur));
    // Same levels at every time either one names (sigrok starts at 0, all
    // lines low, and repeats no unchanged line), and the same end.
    const auto etatA = [](const std::map<std::int64_t, int> &m, std::int64_t t) {
        // The level in force at t is the last entry at or before t, or 0 before the first entry.
        // This matches sigrok, which starts at 0 with all lines low.
        auto it = m.upper_bound(t);
        return it == m.begin() ? 0 : std::prev(it)->second;
    };
    using Niveaux = std::map<std::int64_t, int>;
    // Each map's times are checked against the other, from the range's start onward. A change
    // found in only one of them therefore fails at that time.
    for (const Niveaux *m : {&lu, static_cast<const Niveaux *>(&attendu)}) {
        for (const auto &paire : *m) {
            const std::int64_t t = paire.first;
            if (t >= debutUs)
                QVERIFY2(etatA(lu, t) == etatA(attendu, t), qPrintable(QStringLiteral("à %1 us").arg(t)));
        }
    }
    // Both must also end at the same time.
    QCOMPARE(lu.rbegin()->first, attendu.rbegin()->first);
}

void TestExportsChronogramme::csvRelu_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separateur");
    QTest::addColumn<bool>("aiguille");

    // French locales take ';' as separator and English ',', since the comma is the French decimal
    // mark. The third row has no needle, as on a real port.
    QTest::newRow("français") << QLocale(QLocale::French, QLocale::France) << QChar(';') << true;
    QTest::newRow("anglais") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar(',') << true;
    QTest::newRow("français, port réel") << QLocale(QLocale::French, QLocale::Canada) << QChar(';') << false;
}

void TestExportsChronogramme::csvRelu()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separateur);
    QFETCH(bool, aiguille);

    // The second write is 15 | 32 = 47. The octet column keeps all its bits, while D3 to D0 show
    // only the low four.
    HistoriqueChronogramme h = historique(0, {{1234, 6}, {2234567, 15 | 32}});
    // The model's currents, short of their values at the first write.
    h.points[1].fixerCourants(0.63, 1.0);
    h.points[2].fixerCourants(-0.86, -1.0);
    const QStringList lignes = QString::fromStdString(
                                   texteCsv(h, {h.debutNs, h.finNs}, ORIGINE, formatCsv(locale), aiguille))
                                   .split(QStringLiteral("\r\n"));
    // On a real port the currents are simulated, and say so.
    const QString courant = aiguille ? QString() : QStringLiteral(" (simulé)");
    // Without a needle, both current columns are labelled as simulated.
    QCOMPARE(lignes.at(0),
             QStringLiteral("temps (ms);octet;D3;D2;D1;D0;courant bobine 1%1;courant bobine 2%1;champ (°);"
                            "aiguille (°);pas envoyés;pas effectués")
                 .arg(courant)
                 .replace(QLatin1Char(';'), separateur));
    // One row a write (not the state at the start), and the last line ends.
    QCOMPARE(lignes.size(), 4);
    QCOMPARE(lignes.at(3), QString());

    // Read back as a spreadsheet of that locale would: every field a number.
    const struct
    {
        double temps;
        int octet, d3, d2, d1, d0;
        double c1, c2;
    } attendu[2] = {{1.234, 6, 0, 1, 1, 0, 0.63, 1.0}, {2234.567, 47, 1, 1, 1, 1, -0.86, -1.0}};
    for (int r = 0; r < 2; ++r) {
        const QStringList champs = lignes.at(r + 1).split(separateur);
        QCOMPARE(champs.size(), 12);
        bool ok = false;
        QCOMPARE(locale.toDouble(champs.at(0), &ok), attendu[r].temps);
        QVERIFY(ok);
        const int entiers[5] = {attendu[r].octet, attendu[r].d3, attendu[r].d2, attendu[r].d1, attendu[r].d0};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(locale.toInt(champs.at(c + 1), &ok), entiers[c]);
            QVERIFY(ok);
        }
        QCOMPARE(locale.toDouble(champs.at(6), &ok), attendu[r].c1);
        QVERIFY(ok);
        QCOMPARE(locale.toDouble(champs.at(7), &ok), attendu[r].c2);
        QVERIFY(ok);
        QCOMPARE(locale.toDouble(champs.at(8), &ok), 90.0);
        QVERIFY(ok);
        if (aiguille) {
            QCOMPARE(locale.toDouble(champs.at(9), &ok), 87.3);
            QVERIFY(ok);
        } else {
            // With no needle, its column is present but empty, which keeps 12 fields per row.
            QCOMPARE(champs.at(9), QString());
        }
        QCOMPARE(locale.toInt(champs.at(10), &ok), r + 1);
        QCOMPARE(locale.toInt(champs.at(11), &ok), r);
    }
}

void TestExportsChronogramme::csvCapPresDuNord_data()
{
    QTest::addColumn<float>("degres");
    QTest::addColumn<QString>("lu");
    // One decimal is kept. 359.94 rounds to 359.9, while 359.96 rounds up to 360.0 and must be
    // written as 0.0.
    QTest::newRow("359,94") << 359.94f << QStringLiteral("359.9");
    QTest::newRow("359,96") << 359.96f << QStringLiteral("0.0");
    QTest::newRow("359,99") << 359.99f << QStringLiteral("0.0");
    QTest::newRow("0,04") << 0.04f << QStringLiteral("0.0");
}

// The field's and the needle's columns read 0.0 a hair west of north, as
// the diagram does, never 360.0.
void TestExportsChronogramme::csvCapPresDuNord()
{
    QFETCH(float, degres);
    QFETCH(QString, lu);
    // An empty history, then one point added by hand with both angles set to the row's value.
    HistoriqueChronogramme h = historique(0, {});
    PointChronogramme p;
    p.instantNs = ORIGINE + 1234 * US;
    p.octet = 2;
    p.champ = degres;
    p.aiguille = degres;
    h.points.ajouter(p);
    h.finNs = p.instantNs + 50 * US;
    const QStringList lignes = QString::fromStdString(
                                   texteCsv(h, {h.debutNs, h.finNs}, ORIGINE, formatCsv(QLocale::c()), true))
                                   .split(QStringLiteral("\r\n"));
    // Header, one row, then the empty string after the last CRLF.
    QCOMPARE(lignes.size(), 3);
    // The C locale uses ','; columns 8 and 9 hold the field and the needle.
    const QStringList champs = lignes.at(1).split(QLatin1Char(','));
    QCOMPARE(champs.at(8), lu);
    QCOMPARE(champs.at(9), lu);
}

void TestExportsChronogramme::csvPlage()
{
    const HistoriqueChronogramme h = historique(0, {{200, 1}, {300, 2}, {400, 4}, {500, 8}});
    // The range 250 to 400 us drops the write at 200, keeps 300, and keeps 400 because the end is
    // inclusive.
    const QStringList lignes = QString::fromStdString(texteCsv(h, {ORIGINE + 250 * US, ORIGINE + 400 * US}, ORIGINE,
                                                               formatCsv(QLocale(QLocale::English)), true))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lignes.size(), 3);
    QVERIFY(lignes.at(1).startsWith(QStringLiteral("0.300,2,")));
    QVERIFY(lignes.at(2).startsWith(QStringLiteral("0.400,4,")));
}

void TestExportsChronogramme::csvLacune_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separateur");
    QTest::newRow("français") << QLocale(QLocale::French, QLocale::France) << QChar(';');
    QTest::newRow("anglais") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar(',');
}

// A gap gets a row of its own, at its start, between the writes read round
// it: as wide as the others, its time a number of the locale, its count in
// words; a range starting inside a gap starts the row there.
void TestExportsChronogramme::csvLacune()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separateur);
    // A gap of 340000 writes spans from the first write to the second.
    const HistoriqueChronogramme h = historique(0, {{1234, 6}, {351234, 15}, {352000, 0}}, {{1234, 351234, 340000}});
    const auto lire = [&](std::int64_t debutNs) {
        return QString::fromStdString(texteCsv(h, {debutNs, h.finNs}, ORIGINE, formatCsv(locale), true))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    const QStringList lignes = lire(h.debutNs);
    // Header, the write at 1234 us, the gap row, then the writes at 351234 and 352000 us.
    QCOMPARE(lignes.size(), 5);
    QVERIFY(lignes.at(1).startsWith(locale.toString(1.234, 'f', 3) + separateur + QStringLiteral("6")));
    // The gap row has the gap's start time in column 0, the count in words in column 1, and ten
    // empty fields.
    const QStringList champs = lignes.at(2).split(separateur);
    QCOMPARE(champs.size(), 12);
    bool ok = false;
    QCOMPARE(locale.toDouble(champs.at(0), &ok), 1.234);
    QVERIFY(ok);
    QCOMPARE(champs.at(1), QStringLiteral("écritures manquées : 340000"));
    for (int c = 2; c < 12; ++c)
        QCOMPARE(champs.at(c), QString());
    QVERIFY(lignes.at(3).startsWith(locale.toString(351.234, 'f', 3) + separateur + QStringLiteral("15")));

    // Started at 100000 us, inside the gap, the output is header, gap row at 100.000, and two
    // writes. Started at 351500 us, it is only header and the write at 352000.
    const QStringList dedans = lire(ORIGINE + 100'000 * US);
    QCOMPARE(dedans.size(), 4);
    QVERIFY(dedans.at(1).startsWith(locale.toString(100.0, 'f', 3) + separateur
                                    + QStringLiteral("écritures manquées : 340000")));
    // After the gap: no row for it.
    QCOMPARE(lire(ORIGINE + 351'500 * US).size(), 2);
}

void TestExportsChronogramme::csvSansLaLocaleDuProcessus_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("français") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("anglais") << QLocale(QLocale::English, QLocale::UnitedStates);
}

// The file follows the locale chosen for it, not the process's C locale
// (which the toolkit takes from the session).
void TestExportsChronogramme::csvSansLaLocaleDuProcessus()
{
    QFETCH(QLocale, locale);
    const HistoriqueChronogramme h = historique(0, {{1234, 6}, {2234567, 15}});
    // The process locale is saved and restored before the check. A failed QVERIFY returns at once
    // and would otherwise leave the process in the other locale.
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    QByteArray textes[2];
    const char *locales[2] = {"C.UTF-8", "fr_FR.UTF-8"};
    for (int i = 0; i < 2; ++i) {
        const bool prise = std::setlocale(LC_ALL, locales[i]) != nullptr;
        textes[i] = QByteArray::fromStdString(texteCsv(h, {h.debutNs, h.finNs}, ORIGINE, formatCsv(locale), true));
        std::setlocale(LC_ALL, avant.c_str());
        QVERIFY2(prise, locales[i]);
    }
    QCOMPARE(textes[1], textes[0]);
}

void TestExportsChronogramme::microsecondesArrondies_data()
{
    QTest::addColumn<qint64>("ns");
    QTest::addColumn<qint64>("us");
    QTest::newRow("exact") << qint64(7000) << qint64(7);
    QTest::newRow("en dessous de la moitié") << qint64(7499) << qint64(7);
    // Rounding goes to the nearest microsecond, with halves away from zero: 7500 ns gives 8 and
    // -7500 ns gives -8.
    QTest::newRow("moitié") << qint64(7500) << qint64(8);
    QTest::newRow("négatif") << qint64(-7500) << qint64(-8);
}

void TestExportsChronogramme::microsecondesArrondies()
{
    QFETCH(qint64, ns);
    QFETCH(qint64, us);
    QCOMPARE(microsecondes(ORIGINE + ns, ORIGINE), us);
}

void TestExportsChronogramme::echecs_data()
{
    QTest::addColumn<QString>("relatif");
    QTest::addColumn<QString>("raison");
    QTest::newRow("dossier protégé") << "protege/export.csv"
                                     << "permission refusée";
    QTest::newRow("dossier absent") << "absent/export.csv"
                                    << "n'existe pas";
    // "un dossier" aims the write at the existing directory itself. The /proc row gives an empty
    // reason, so only the general message checks apply to it.
    QTest::newRow("un dossier") << "protege"
                                << "c'est un dossier";
    // Refused even to root.
    QTest::newRow("système de fichiers du noyau") << "/proc/export.vcd"
                                                  << "";
}

void TestExportsChronogramme::echecs()
{
    QFETCH(QString, relatif);
    QFETCH(QString, raison);
    // Root ignores directory permissions, so those rows could not fail.
    if (::geteuid() == 0 && relatif.startsWith(QLatin1String("protege/")))
        QSKIP("En tant que root, les droits d'un dossier n'empêchent pas d'y écrire.");
    QTemporaryDir dossier;
    QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("protege")));
    // Owner may read and enter the directory but not write to it, so creating a file inside fails.
    QFile::setPermissions(dossier.filePath(QStringLiteral("protege")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Paths starting with '/' are used as they are; the others are placed in the temporary
    // directory.
    const QString chemin = relatif.startsWith(QLatin1Char('/')) ? relatif : dossier.filePath(relatif);
    QString erreur;
    QVERIFY(!enregistrerFichier(chemin, "contenu", &erreur));
    // Nothing may appear at the path, unless the path is the directory that was already there.
    QVERIFY(!QFile::exists(chemin) || QFileInfo(chemin).isDir());
    QVERIFY2(erreur.contains(QDir::toNativeSeparators(chemin)), qPrintable(erreur));
    QVERIFY2(erreur.contains(raison), qPrintable(erreur));
    // The message names the native path and, when the row gives one, the reason.
    QVERIFY(erreur.startsWith(QStringLiteral("Le fichier « ")));
    // Nothing left behind, not even a temporary file.
    QCOMPARE(QDir(dossier.filePath(QStringLiteral("protege"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    // Write permission is restored so that QTemporaryDir can remove the directory.
    QFile::setPermissions(dossier.filePath(QStringLiteral("protege")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestExportsChronogramme::remplacementEntier()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("a.vcd"));
    QString erreur;
    // The longer old content must be wholly replaced, with no tail left after "nouveau".
    QVERIFY(enregistrerFichier(chemin, "ancien contenu, plus long", &erreur));
    QVERIFY(enregistrerFichier(chemin, "nouveau", &erreur));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("nouveau"));
    // Only the target remains in the directory, with no temporary file beside it.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"a.vcd"});
}

// Cancelled up to the last moment, the old file stays and no temporary one
// is left; there is nothing to say.
void TestExportsChronogramme::annuleAvantRemplacement()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("a.csv"));
    QString erreur;
    QVERIFY(enregistrerFichier(chemin, "ancien", &erreur));
    std::atomic<bool> annule{true};
    // Cancelled before the call, the save reports failure with an empty message and keeps the old
    // content.
    QVERIFY(!enregistrerFichier(chemin, "nouveau", &erreur, Avancement(&annule, {})));
    QVERIFY(erreur.isEmpty());
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("ancien"));
    QCOMPARE(QDir(dossier.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"a.csv"});
}

void TestExportsChronogramme::extraitPareil_data()
{
    QTest::addColumn<qint64>("debutUs");
    QTest::addColumn<qint64>("finUs");
    // Spans covering the whole history, a middle part, bounds exactly on writes, and ranges wholly
    // before the recording or after its end.
    QTest::newRow("tout") << qint64(100) << qint64(5250);
    QTest::newRow("une partie") << qint64(1500) << qint64(3500);
    QTest::newRow("bornes sur des écritures") << qint64(1200) << qint64(4200);
    QTest::newRow("avant l'enregistrement") << qint64(0) << qint64(50);
    QTest::newRow("après la fin") << qint64(6000) << qint64(7000);
}

// An export works on a copy of its span only: the copy gives the same files
// as the whole history, and holds little more than the span.
void TestExportsChronogramme::extraitPareil()
{
    QFETCH(qint64, debutUs);
    QFETCH(qint64, finUs);
    std::vector<Ecrit> onde;
    // 50 writes, one every 100 us from 200 to 5100 us, alternating 9 and 6, after an initial 3.
    for (int i = 0; i < 50; ++i)
        onde.push_back({200 + 100 * i, std::uint8_t((i % 2) ? 6 : 9)});
    HistoriqueChronogramme h = historique(3, onde);
    // Two bands of writes missed, which the files name: the copy keeps them.
    for (const auto &[de, a, n] : {std::tuple<qint64, qint64, int>{1400, 1500, 7}, {3900, 4000, 12}}) {
        h.lacunes.ajouter({ORIGINE + de * US, ORIGINE + a * US, std::uint64_t(n)});
        h.points[h.indiceA(ORIGINE + a * US)].drapeaux |= PointChronogramme::LACUNE;
    }
    const PlageExport plage{ORIGINE + debutUs * US, ORIGINE + finUs * US};
    // The copy's CSV and VCD must match, byte for byte, those of the whole history over the same
    // range.
    const HistoriqueChronogramme e = extraitHistorique(h, plage.debutNs, plage.finNs);
    const FormatCsv csv = formatCsv(QLocale(QLocale::French));
    QCOMPARE(QByteArray::fromStdString(texteCsv(e, plage, ORIGINE, csv, true)),
             QByteArray::fromStdString(texteCsv(h, plage, ORIGINE, csv, true)));
    QCOMPARE(QByteArray::fromStdString(texteVcd(e, plage, ORIGINE, "x")),
             QByteArray::fromStdString(texteVcd(h, plage, ORIGINE, "x")));
    // Points inside the inclusive range are counted; the copy may hold at most three points beyond
    // them.
    std::size_t dansLaPlage = 0;
    for (std::size_t i = 0; i < h.points.taille(); ++i)
        dansLaPlage += h.points[i].instantNs >= plage.debutNs && h.points[i].instantNs <= plage.finNs;
    QVERIFY(e.points.taille() <= dansLaPlage + 3);
    // The copy keeps the full history's start and end times.
    QCOMPARE(e.debutNs, h.debutNs);
    QCOMPARE(e.finNs, h.finNs);
}

// The writers' loops say how far they are and stop when asked, with no text.
void TestExportsChronogramme::arretSurDemande()
{
    std::vector<Ecrit> ecritures;
    // Three times Avancement::PAS writes, one per microsecond from 200 us, so that progress is
    // expected at least three times.
    for (int i = 0; i < int(3 * Avancement::PAS); ++i)
        ecritures.push_back({200 + i, std::uint8_t(i % 16)});
    const HistoriqueChronogramme h = historique(0, ecritures);
    const PlageExport plage{h.debutNs, h.finNs};
    const FormatCsv csv = formatCsv(QLocale(QLocale::English));

    std::atomic<bool> annule{false};
    std::vector<double> parts;
    // Each fraction reported is recorded, and the flag is read to stop.
    const Avancement suivi(&annule, [&](double part) { parts.push_back(part); });
    // Reporting progress must not change the text.
    QCOMPARE(texteCsv(h, plage, ORIGINE, csv, true, suivi), texteCsv(h, plage, ORIGINE, csv, true));
    QVERIFY(parts.size() >= 3);
    // The fractions never go down, and the last lies above one half and at most 1.
    QVERIFY(std::is_sorted(parts.begin(), parts.end()));
    QVERIFY(parts.back() > 0.5 && parts.back() <= 1.0);

    // Once the flag is set, both writers return an empty string.
    annule = true;
    QCOMPARE(texteCsv(h, plage, ORIGINE, csv, true, suivi), std::string());
    QCOMPARE(texteVcd(h, plage, ORIGINE, {}, suivi), std::string());
}

QTEST_APPLESS_MAIN(TestExportsChronogramme)
#include "test_exports_chronogramme.moc"
