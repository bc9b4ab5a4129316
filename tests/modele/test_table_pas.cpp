#include "commun/temps_journal.h"
#include "modele/enregistreur.h"
#include "modele/exports.h"

#include <QtTest>

#include <atomic>
#include <set>
#include <vector>

using namespace moteur;

namespace {

using Octets = std::vector<std::uint8_t>;

// The numbers of the steps the bench model lost, as its counter settles
// them: each loss is the made and lost steps before it, plus one.
class PertesVraies : public ObservateurSuivi
{
public:
    explicit PertesVraies(SuiviBanc &suivi) : suivi_(suivi) { suivi_.ajouterObservateur(this); }
    ~PertesVraies() override { suivi_.retirerObservateur(this); }
    void pasPerdu(std::int64_t) override { numeros.insert(suivi_.compteur().effectues() + ++notees_); }

    std::set<std::uint64_t> numeros;

private:
    SuiviBanc &suivi_;
    std::uint64_t notees_ = 0;
};

// Plays `cycles` cycles of `pas` from `t`, then the first step again and
// 0, each held `delaiMs`, as "Exécuter" does; returns the time after.
std::int64_t jouer(JournalEcritures &journal, std::int64_t t, const Octets &pas, int delaiMs, int cycles)
{
    const auto ecrire = [&](std::uint8_t octet) {
        journal.consigner(octet, t);
        t += delaiMs * MS;
    };
    for (int c = 0; c < cycles; ++c) {
        for (std::uint8_t octet : pas)
            ecrire(octet);
    }
    ecrire(pas.front());
    ecrire(0);
    return t;
}

// A history made by hand: writes every millisecond from 1 ms with the
// counts given, and the losses at these milliseconds.
struct Ecrit
{
    std::uint8_t octet;
    std::uint32_t envoyes, effectues;
};

HistoriqueChronogramme aLaMain(const std::vector<Ecrit> &ecritures, const std::vector<std::int64_t> &pertesMs,
                               std::size_t capacitePertes = 16)
{
    CapacitesHistorique c;
    c.pertes = capacitePertes;
    HistoriqueChronogramme h(c);
    PointChronogramme initial;
    initial.drapeaux = PointChronogramme::INITIAL;
    h.ajouterPoint(initial);
    for (std::size_t i = 0; i < ecritures.size(); ++i) {
        PointChronogramme p;
        p.instantNs = std::int64_t(i + 1) * MS;
        p.octet = ecritures[i].octet;
        p.envoyes = ecritures[i].envoyes;
        p.effectues = ecritures[i].effectues;
        h.ajouterPoint(p);
    }
    for (std::int64_t ms : pertesMs)
        h.pertes.ajouter(ms * MS);
    h.finNs = std::int64_t(ecritures.size() + 1) * MS;
    return h;
}

QStringList issues(const std::vector<LignePas> &lignes)
{
    QStringList l;
    for (const LignePas &ligne : lignes)
        l << QString::fromUtf8(libelle(ligne.issue));
    return l;
}

} // namespace

class TestTablePas : public QObject
{
    Q_OBJECT
private slots:
    void issuesDuModele_data();
    void issuesDuModele();
    void issuesNonConnues();
    void csv_data();
    void csv();
    void plage();
    void arretSurDemande();
};

void TestTablePas::issuesDuModele_data()
{
    QTest::addColumn<Octets>("pas");
    QTest::addColumn<int>("delaiMs");
    QTest::addColumn<bool>("pertes");

    const Octets onde{2, 4, 3, 12}, deuxPhases{6, 7, 15, 14}, demiPas{2, 6, 4, 7, 3, 15, 12, 14};
    QTest::newRow("onde 80 ms") << onde << 80 << false;
    QTest::newRow("onde 30 ms") << onde << 30 << true;
    QTest::newRow("onde 10 ms") << onde << 10 << true;
    QTest::newRow("deux phases 40 ms") << deuxPhases << 40 << true;
    QTest::newRow("demi-pas 10 ms") << demiPas << 10 << true;
    QTest::newRow("demi-pas 3 ms") << demiPas << 3 << true;
    // A half turn in each cycle, and a turn back.
    QTest::newRow("phase sautée") << Octets{2, 4, 12} << 60 << true;
    QTest::newRow("sens inversé") << Octets{2, 4, 3, 4} << 40 << true;
}

// Through the recorder the diagram uses: every step of the table bears the
// outcome the bench model's counter gave it, each lost step found.
void TestTablePas::issuesDuModele()
{
    QFETCH(Octets, pas);
    QFETCH(int, delaiMs);
    QFETCH(bool, pertes);

    JournalEcritures journal(4096);
    const std::int64_t t0 = plusTard();
    EnregistreurChronogramme enregistreur(journal, nullptr, {}, t0);
    SuiviBanc suivi(journal, t0);
    PertesVraies vraies(suivi);
    std::int64_t t = t0 + 5 * MS;
    const std::int64_t debutDeuxieme = (t = jouer(journal, t, pas, delaiMs, 3)) + 200 * MS;
    t = jouer(journal, debutDeuxieme, pas, delaiMs, 4);
    for (std::int64_t a = t0; a < t + 2000 * MS; a += 7 * MS) {
        enregistreur.avancerJusqua(a);
        suivi.avancerJusqua(a);
    }
    const HistoriqueChronogramme &h = enregistreur.historique();
    QCOMPARE(h.pertes.taille(), vraies.numeros.size());
    QCOMPARE(!vraies.numeros.empty(), pertes);

    const std::vector<LignePas> lignes = lignesPas(h, {h.debutNs, h.finNs});
    std::size_t pasDecodes = 0;
    for (const EvenementPas &e : decoderPas(h, 0, h.points.taille()))
        pasDecodes += e.estPas();
    QCOMPARE(lignes.size(), pasDecodes);
    std::size_t perdus = 0;
    for (const LignePas &l : lignes) {
        const std::uint64_t numero = h.points[l.pas.indice].envoyes;
        const IssuePas attendue = vraies.numeros.count(numero) ? IssuePas::Perdu : IssuePas::Effectue;
        QVERIFY2(l.issue == attendue, qPrintable(QStringLiteral("pas %1 à %2 ms (envoyé n° %3) : %4")
                                                     .arg(l.pas.numero)
                                                     .arg((l.pas.instantNs - t0) / MS)
                                                     .arg(numero)
                                                     .arg(QString::fromUtf8(libelle(l.issue)))));
        perdus += l.issue == IssuePas::Perdu;
    }
    // The lost half turns and steps against the sense are no rows.
    QVERIFY(perdus <= vraies.numeros.size());

    // The second run alone, from what an export takes of the history: the
    // same steps, the same outcomes.
    const HistoriqueChronogramme extrait = extraitHistorique(h, debutDeuxieme, h.finNs);
    const std::vector<LignePas> seconde = lignesPas(extrait, {debutDeuxieme - 1, h.finNs});
    QVERIFY(!seconde.empty());
    QCOMPARE(issues(seconde), issues(lignes).mid(lignes.size() - seconde.size()));
    QCOMPARE(seconde.front().pas.instantNs, debutDeuxieme + delaiMs * MS);
    QCOMPARE(seconde.front().pas.numero, 1u);
}

// Not known: a step still on its way when the history ends, the steps of a
// time whose losses were pushed out of their ring.
void TestTablePas::issuesNonConnues()
{
    // N, then E sent at 2 ms, made by 3 ms; S sent at 3 ms, on its way.
    const HistoriqueChronogramme ouvert = aLaMain({{2, 0, 0}, {4, 1, 0}, {3, 2, 1}}, {});
    QCOMPARE(issues(lignesPas(ouvert, {0, ouvert.finNs})), (QStringList{"effectué", ""}));
    // Cut at 4 ms: S lost then.
    const HistoriqueChronogramme coupe = aLaMain({{2, 0, 0}, {4, 1, 0}, {3, 2, 1}, {0, 2, 1}}, {4});
    QCOMPARE(issues(lignesPas(coupe, {0, coupe.finNs})), (QStringList{"effectué", "perdu"}));
    // Four losses, two kept: the steps before the first kept are not known;
    // the three sent before the cut at 5 ms were all lost, the last kept there
    // is the third.
    const HistoriqueChronogramme deborde = aLaMain(
        {{2, 0, 0}, {4, 1, 0}, {3, 2, 0}, {12, 3, 0}, {0, 3, 0}, {2, 3, 0}, {4, 4, 0}, {0, 4, 0}}, {5, 5, 5, 8}, 2);
    QCOMPARE(issues(lignesPas(deborde, {0, deborde.finNs})), (QStringList{"", "", "perdu", "perdu"}));
}

void TestTablePas::csv_data()
{
    QTest::addColumn<char>("champs");
    QTest::addColumn<char>("decimale");
    QTest::newRow("français") << ';' << ',';
    QTest::newRow("anglais") << ',' << '.';
}

// One row a step, as the other CSV: its separators, CR LF, times from the
// axis's zero in milliseconds; durations and rates empty when not known.
void TestTablePas::csv()
{
    QFETCH(char, champs);
    QFETCH(char, decimale);
    HistoriqueChronogramme h;
    const std::int64_t origine = 1000 * MS;
    const auto point = [&](std::int64_t us, std::uint8_t octet, std::uint32_t envoyes, std::uint32_t effectues,
                           std::uint8_t drapeaux = 0) {
        PointChronogramme p;
        p.instantNs = origine + us * 1000;
        p.octet = octet;
        p.envoyes = envoyes;
        p.effectues = effectues;
        p.drapeaux = drapeaux;
        h.ajouterPoint(p);
    };
    point(100, 4 | 32, 0, 0, PointChronogramme::INITIAL); // east on the lines
    point(1234, 3, 1, 0);                                 // step 1, its start unknown
    point(4234, 12, 2, 1);                                // step 2, 3 ms
    point(4500, 12 | 16, 2, 1);                           // no change of the currents
    point(7235, 14, 3, 2);                                // half step, 3.001 ms
    point(7236, 0, 3, 2);                                 // cut: 14 lost
    h.pertes.ajouter(origine + 7236 * 1000);
    h.finNs = origine + 8000 * 1000;

    const std::string t = texteCsvPas(h, {h.debutNs, h.finNs}, origine, {champs, decimale});
    QString attendu = QStringLiteral("n;temps (ms);octet;sens;mode;durée (ms);cadence (pas/s);effectué ou perdu\r\n"
                                     "1;1,234;3;horaire;une phase;;;effectué\r\n"
                                     "2;4,234;12;horaire;une phase;3,000;333,3;effectué\r\n"
                                     "3;7,235;14;horaire;demi-pas;3,001;333,2;perdu\r\n");
    attendu.replace(QLatin1Char(','), QLatin1Char(decimale)).replace(QLatin1Char(';'), QLatin1Char(champs));
    QCOMPARE(QString::fromStdString(t), attendu);
    QCOMPARE(QString::fromStdString(enteteCsvPas({champs, decimale})), attendu.section(QStringLiteral("\r\n"), 0, 0));
}

// The steps of a range keep the numbers of the whole history; writes at the
// range's start are the state in effect, as in the other CSV.
void TestTablePas::plage()
{
    const HistoriqueChronogramme h = aLaMain(
        {{2, 0, 0}, {4, 1, 0}, {3, 2, 1}, {12, 3, 2}, {2, 4, 3}, {0, 4, 4}, {6, 4, 4}, {7, 5, 4}, {0, 5, 5}}, {});
    const std::vector<LignePas> lignes = lignesPas(h, {3 * MS, 8 * MS});
    QCOMPARE(lignes.size(), std::size_t(3));
    QCOMPARE(lignes[0].pas.numero, 3u);
    QCOMPARE(lignes[0].pas.instantNs, 4 * MS);
    QCOMPARE(lignes[1].pas.numero, 4u);
    QCOMPARE(lignes[2].pas.numero, 1u);
    QCOMPARE(lignes[2].pas.instantNs, 8 * MS);
    QCOMPARE(issues(lignes), (QStringList{"effectué", "effectué", "effectué"}));
    QVERIFY(lignesPas(h, {9 * MS, 10 * MS}).empty());
}

void TestTablePas::arretSurDemande()
{
    const HistoriqueChronogramme h = aLaMain({{2, 0, 0}, {4, 1, 0}, {0, 1, 1}}, {});
    std::atomic<bool> annule{true};
    const Avancement avancement(&annule, {});
    QVERIFY(lignesPas(h, {0, h.finNs}, avancement).empty());
    QVERIFY(texteCsvPas(h, {0, h.finNs}, 0, {}, avancement).empty());
    annule = false;
    QCOMPARE(lignesPas(h, {0, h.finNs}, avancement).size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestTablePas)
#include "test_table_pas.moc"
