/*
 * Checks the workbook that ecrireClasseur writes by running a Python script that reads it with
 * openpyxl and comparing the JSON it prints. The checks cover sheet names and order, titles, cell
 * types, rounded values, the frozen rows and one column width. historique() builds the shared
 * history: three writes, one gap and 176 needle samples. cellule, nombre and texte read single
 * cells from a sheet object whose rows sit under "lignes". Other tests cover the step sheet,
 * replacing a file with its mode kept, failing paths, cancelling, and a history too large for one
 * sheet.
 */
#include "classeur/classeur.h"
#include "commun/relecture_vcd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

using namespace moteur;

namespace {

// Nanoseconds per microsecond: history times are in ns, while the fixture's offsets are in µs.
constexpr std::int64_t US = 1000;
// Every fixture time is an offset from this origin; the sheets give times in ms from it, or from a
// run's start.
constexpr std::int64_t ORIGINE = 7'000'000'000; // the program's start, steady clock

// Writes at 1.234 ms (6), a gap, 351.234 ms (15), 352 ms (0), numbered as
// a run; the needle sampled every 2 ms from 2 ms.
HistoriqueChronogramme historique()
{
    // The initial point at 100 µs carries INITIAL and is not one of the numbered writes; the row
    // count in feuilles shows that it yields no row.
    HistoriqueChronogramme h;
    h.debutNs = ORIGINE + 100 * US;
    PointChronogramme p;
    p.instantNs = h.debutNs;
    p.drapeaux = PointChronogramme::INITIAL;
    h.points.ajouter(p);
    const struct
    {
        std::int64_t us;
        std::uint8_t octet;
        double courant1, courant2; // by the end of the write's hold
    } ecrits[] = {{1234, 6, 0.63, 1.0}, {351234, 15, -0.86, -1.0}, {352000, 0, 0.0, 0.0}};
    // Write n has sent n steps, completed n − 1 and is at step n: the first write shows 1 and 0 in
    // the last two columns, the second 2 and 1.
    std::uint32_t n = 0;
    for (const auto &e : ecrits) {
        PointChronogramme q;
        q.instantNs = ORIGINE + e.us * US;
        q.octet = e.octet;
        q.envoyes = ++n;
        q.effectues = n - 1;
        q.pas = n;
        // 45.04 and 87.26 come back as 45.0 and 87.3, the sheet's rounding to one decimal.
        q.champ = 45.04f;
        q.aiguille = 87.26f;
        q.fixerCourants(e.courant1, e.courant2);
        h.points.ajouter(q);
    }
    // The gap runs from the first write to the second and counts 340000 missed writes; it becomes
    // a row of its own between them, stamped with its start.
    h.lacunes.ajouter({ORIGINE + 1234 * US, ORIGINE + 351234 * US, 340000});
    // Samples at 2, 4, …, 352 ms give (352 − 2) / 2 + 1 = 176 of them, each with the needle at
    // ms/4 degrees and currents of ms/400 and −ms/800.
    for (int ms = 2; ms <= 352; ms += 2) {
        EchantillonAiguille e{ORIGINE + ms * 1'000'000LL, float(ms) / 4.0f};
        e.fixerCourants(ms / 400.0, -ms / 800.0);
        h.aiguille.ajouter(e);
    }
    // The end at 353 ms lies past the last write, so the whole-history range includes the third
    // write at 352 ms.
    h.finNs = ORIGINE + 353'000 * US;
    return h;
}

// The workbook as openpyxl reads it: its sheets in order.
QJsonArray relire(const QString &chemin, QString *erreur)
{
    // The script's exit status decides the outcome: a nonzero status puts its error output in
    // `erreur` and returns an empty array, which callers treat as failure.
    int statut = -1;
    QByteArray erreurs;
    const QByteArray sortie = sortieProgramme(QStringLiteral(PYTHON), {QStringLiteral(LIRE_CLASSEUR), chemin}, &statut,
                                              &erreurs);
    if (statut != 0) {
        *erreur = QString::fromUtf8(erreurs);
        return {};
    }
    return QJsonDocument::fromJson(sortie).array();
}

bool openpyxlPresent()
{
    // Only the exit status of "import openpyxl" matters; its error output is not used.
    int statut = -1;
    QByteArray erreurs;
    sortieProgramme(QStringLiteral(PYTHON), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, &statut,
                    &erreurs);
    return statut == 0;
}

QJsonValue cellule(const QJsonObject &feuille, int ligne, int colonne)
{
    const QJsonArray lignes = feuille.value(QStringLiteral("lignes")).toArray();
    // Rows and cells past the end read as a null value, which nombre and texte both reject, so a
    // missing cell fails a check instead of crashing.
    if (ligne >= lignes.size())
        return QJsonValue();
    const QJsonArray cellules = lignes.at(ligne).toArray();
    return colonne < cellules.size() ? cellules.at(colonne) : QJsonValue();
}

// A number cell holding `valeur`.
bool nombre(const QJsonValue &c, double valeur)
{
    const QJsonObject o = c.toObject();
    // A cell is an object with its type under "t" and its value under "v". Adding 1.0 to both
    // sides lets an expected 0 be compared, since qFuzzyCompare cannot compare against zero
    // reliably.
    return o.value(QStringLiteral("t")).toString() == QLatin1String("n")
           && qFuzzyCompare(1.0 + o.value(QStringLiteral("v")).toDouble(), 1.0 + valeur);
}

QString texte(const QJsonValue &c)
{
    const QJsonObject o = c.toObject();
    // Only string cells give text; a number cell reads as empty, so a number where a title belongs
    // fails the title comparison.
    return o.value(QStringLiteral("t")).toString() == QLatin1String("s") ? o.value(QStringLiteral("v")).toString()
                                                                         : QString();
}

QStringList ligneDeTextes(const QJsonObject &feuille, int ligne)
{
    QStringList t;
    for (const QJsonValue &c : feuille.value(QStringLiteral("lignes")).toArray().at(ligne).toArray())
        t << texte(c);
    return t;
}

DonneesClasseur toutLHistorique(const HistoriqueChronogramme &h)
{
    // Covers the history from its first instant to its last, with times counted from the program's
    // start.
    DonneesClasseur d;
    d.plage = {h.debutNs, h.finNs};
    d.origineNs = ORIGINE;
    return d;
}

// A file in place before the workbook is written.
bool ecrireAncien(const QString &chemin)
{
    QFile f(chemin);
    // True only when all six bytes of "ancien" were written; annule later checks the file still
    // holds exactly them.
    return f.open(QIODevice::WriteOnly) && f.write("ancien") == 6;
}

// The twelve titles of the writes sheet; entries 6 and 7, the coil currents, gain " (simulé)" when
// there is no needle.
const QStringList TITRES_ECRITURES = {
    "temps (ms)",       "octet",     "D3",           "D2",          "D1",           "D0", "courant bobine 1",
    "courant bobine 2", "champ (°)", "aiguille (°)", "pas envoyés", "pas effectués"};

} // namespace

class TestClasseur : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void feuilles_data();
    void feuilles();
    void feuillePas_data();
    void feuillePas();
    void remplacement();
    void echecs_data();
    void echecs();
    void annule();
    void tropDeLignes();
};

void TestClasseur::initTestCase()
{
    // Skipping here skips every test of the case, since each one reads the workbook back.
    if (!openpyxlPresent())
        QSKIP("openpyxl absent : installez-le (scripts/deps, paquet Debian python3-openpyxl) pour relire le classeur");
}

void TestClasseur::feuilles_data()
{
    QTest::addColumn<bool>("execution");
    QTest::addColumn<bool>("aiguille");
    // The three rows are the whole history with a needle, one run starting at the first write, and
    // a real port with no needle, whose needle column stays empty.
    QTest::newRow("tout l'historique") << false << true;
    QTest::newRow("une exécution") << true << true;
    QTest::newRow("port réel") << false << false;
}

// The sheets, their French titles, numbers as numbers with the values of
// the CSV, the widths set; a run's export counts from its first write and
// gives its start above the titles.
void TestClasseur::feuilles()
{
    QFETCH(bool, execution);
    QFETCH(bool, aiguille);
    const HistoriqueChronogramme h = historique();
    DonneesClasseur d;
    d.aiguille = aiguille;
    // Set in every row; only the run's header reads it, giving 1.234 ms, the first write's
    // distance from ORIGINE.
    d.origineProgrammeNs = ORIGINE;
    if (execution) {
        // The run spans the first write to the third; its origin is its own start, so every time
        // drops by 1.234 ms.
        d.plage = {ORIGINE + 1234 * US, ORIGINE + 352000 * US};
        d.origineNs = d.plage.debutNs;
        d.debutExecutionNs = d.plage.debutNs;
    } else {
        d.plage = {h.debutNs, h.finNs};
        d.origineNs = ORIGINE;
    }
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("chronogramme.xlsx"));
    const ResultatClasseur r = ecrireClasseur(chemin.toStdString(), h, d);
    QVERIFY2(r.ecrit(), r.raison.c_str());
    // Only the workbook is left in the folder, with no temporary file beside it.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), QStringList{"chronogramme.xlsx"});

    QString erreur;
    const QJsonArray feuilles = relire(chemin, &erreur);
    QVERIFY2(!feuilles.isEmpty(), qPrintable(erreur));
    QStringList noms;
    for (const QJsonValue &f : feuilles)
        noms << f.toObject().value(QStringLiteral("nom")).toString();
    QCOMPARE(noms, QStringList({"écritures", "aiguille", "pas"}));

    const QJsonObject ecritures = feuilles.at(0).toObject();
    // A run adds one header row above the titles, so the titles sit in row 0 or row 1.
    const int titres = execution ? 1 : 0;
    if (execution) {
        QCOMPARE(texte(cellule(ecritures, 0, 0)),
                 QStringLiteral("début de l'exécution (ms depuis le démarrage du programme)"));
        QVERIFY(nombre(cellule(ecritures, 0, 1), 1.234));
    }
    QStringList titresEcritures = TITRES_ECRITURES;
    if (!aiguille) {
        // On a real port the currents are the model's, and say so.
        titresEcritures[6] += QStringLiteral(" (simulé)");
        titresEcritures[7] += QStringLiteral(" (simulé)");
    }
    QCOMPARE(ligneDeTextes(ecritures, titres), titresEcritures);
    // Frozen at the first data row, in 1-based rows: A2 without a header, A3 with one.
    QCOMPARE(ecritures.value(QStringLiteral("figee")).toString(), QStringLiteral("A%1").arg(titres + 2));
    const QJsonObject largeurs = ecritures.value(QStringLiteral("largeurs")).toObject();
    // Column G holds the first coil current.
    QVERIFY(largeurs.value(QStringLiteral("G")).toDouble() >= 16);

    // The first write, the gap, then the second; times in ms from the origin.
    const double decalage = execution ? 1.234 : 0.0;
    // First data row. 6 is 0110 in binary, giving D3 0, D2 1, D1 1 and D0 0 in the titles' order.
    const int l = titres + 1;
    const double premiere[12] = {1.234 - decalage, 6, 0, 1, 1, 0, 0.63, 1, 45.0, 87.3, 1, 0};
    for (int c = 0; c < 12; ++c) {
        // Without a needle, its column is left empty rather than set to zero.
        if (c == 9 && !aiguille)
            QVERIFY(cellule(ecritures, l, c).isNull());
        else
            QVERIFY2(nombre(cellule(ecritures, l, c), premiere[c]), qPrintable(QStringLiteral("colonne %1").arg(c)));
    }
    // The gap row takes the gap's start, the first write's time, and puts its text in the octet
    // column.
    QVERIFY(nombre(cellule(ecritures, l + 1, 0), 1.234 - decalage));
    QCOMPARE(texte(cellule(ecritures, l + 1, 1)), QStringLiteral("écritures manquées : 340000"));
    // 15 sets all four lines; sent 2, completed 1.
    const double seconde[12] = {351.234 - decalage, 15, 1, 1, 1, 1, -0.86, -1, 45.0, 87.3, 2, 1};
    for (int c = 0; c < 12; ++c) {
        if (c != 9 || aiguille)
            QVERIFY2(nombre(cellule(ecritures, l + 2, c), seconde[c]), qPrintable(QStringLiteral("colonne %1").arg(c)));
    }
    // The third write, octet 0, is the last row.
    QVERIFY(nombre(cellule(ecritures, l + 3, 1), 0));
    // The row count is the optional header, the titles, the three writes and the gap row, with no
    // row for the initial point.
    QCOMPARE(ecritures.value(QStringLiteral("lignes")).toArray().size(), l + 4);

    const QJsonObject echantillons = feuilles.at(1).toObject();
    QCOMPARE(ligneDeTextes(echantillons, 0),
             aiguille ? QStringList({"temps (ms)", "aiguille (°)", "courant bobine 1", "courant bobine 2"})
                      : QStringList({"temps (ms)", "aiguille simulée (°)", "courant bobine 1 (simulé)",
                                     "courant bobine 2 (simulé)"}));
    // Every sample of the range, 2 ms apart from 2 ms.
    const int n = echantillons.value(QStringLiteral("lignes")).toArray().size() - 1;
    // All 176 samples lie within both ranges; the run's range includes them too, since 2 ms comes
    // after 1.234 ms.
    QCOMPARE(n, 176);
    for (int i = 0; i < n; ++i) {
        const double ms = 2.0 * (1 + i);
        QVERIFY(nombre(cellule(echantillons, i + 1, 0), ms - decalage));
        // The needle is rounded to one decimal and the currents to four: at 2 ms this gives 0.5°,
        // 0.005 and −0.0025.
        QVERIFY(nombre(cellule(echantillons, i + 1, 1), std::round(ms / 4.0 * 10.0) / 10.0));
        QVERIFY(nombre(cellule(echantillons, i + 1, 2), std::round(ms / 400.0 * 1e4) / 1e4));
        QVERIFY(nombre(cellule(echantillons, i + 1, 3), std::round(-ms / 800.0 * 1e4) / 1e4));
    }
}

void TestClasseur::feuillePas_data()
{
    QTest::addColumn<bool>("execution");
    QTest::newRow("tout l'historique") << false;
    QTest::newRow("une exécution") << true;
}

// The steps, as the step table gives them: numbers as numbers, words as
// words, durations from the sheet's own times.
void TestClasseur::feuillePas()
{
    QFETCH(bool, execution);
    // Wave drive at 10 ms a step from 10 ms, the needle following, then cut.
    HistoriqueChronogramme h;
    // Seven writes 10 ms apart starting at 10 ms; the last one, octet 0, ends the sequence.
    h.debutNs = ORIGINE;
    PointChronogramme p;
    p.instantNs = ORIGINE;
    p.drapeaux = PointChronogramme::INITIAL;
    h.points.ajouter(p);
    const std::uint8_t octets[] = {2, 4, 3, 12, 2, 4, 0};
    for (std::uint32_t i = 0; i < std::size(octets); ++i) {
        PointChronogramme q;
        q.instantNs = ORIGINE + std::int64_t(10 + 10 * i) * 1'000'000;
        q.octet = octets[i];
        // Sent and completed follow the index up to 5 and stay at 5 for the last write.
        q.envoyes = q.effectues = i < 6 ? i : 5;
        h.points.ajouter(q);
    }
    h.finNs = ORIGINE + 100'000'000;
    DonneesClasseur d = toutLHistorique(h);
    if (execution) {
        d.plage = {ORIGINE + 10'000'000, ORIGINE + 70'000'000};
        d.origineNs = d.plage.debutNs;
        d.debutExecutionNs = d.plage.debutNs;
    }
    // The expected rows come from lignesPas over the same range, so the sheet is checked against
    // the step table itself; there are five of them for either range.
    const std::vector<LignePas> attendu = lignesPas(h, d.plage);
    QCOMPARE(attendu.size(), std::size_t(5));

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("pas.xlsx"));
    const ResultatClasseur r = ecrireClasseur(chemin.toStdString(), h, d);
    QVERIFY2(r.ecrit(), r.raison.c_str());
    QString erreur;
    const QJsonArray feuilles = relire(chemin, &erreur);
    QVERIFY2(feuilles.size() == 3, qPrintable(erreur));
    const QJsonObject pas = feuilles.at(2).toObject();
    QCOMPARE(pas.value(QStringLiteral("nom")).toString(), QStringLiteral("pas"));
    QStringList titres;
    for (const std::string &t : colonnesPas())
        titres << QString::fromStdString(t);
    QCOMPARE(ligneDeTextes(pas, 0), titres);
    QCOMPARE(pas.value(QStringLiteral("lignes")).toArray().size(), int(attendu.size()) + 1);
    const double decalage = execution ? 10.0 : 0.0;
    for (int i = 0; i < int(attendu.size()); ++i) {
        const EvenementPas &e = attendu[std::size_t(i)].pas;
        QVERIFY(nombre(cellule(pas, i + 1, 0), e.numero));
        // Step i sits at 20 + 10i ms, less 10 ms when the run's start is the origin.
        QVERIFY(nombre(cellule(pas, i + 1, 1), 20.0 + 10.0 * i - decalage));
        QVERIFY(nombre(cellule(pas, i + 1, 2), e.octet));
        QCOMPARE(texte(cellule(pas, i + 1, 3)), QStringLiteral("horaire"));
        QCOMPARE(texte(cellule(pas, i + 1, 4)), QStringLiteral("une phase"));
        // Column 5 holds 10, the spacing of the writes in ms, and column 6 holds 100 for every
        // step.
        QVERIFY(nombre(cellule(pas, i + 1, 5), 10.0));
        QVERIFY(nombre(cellule(pas, i + 1, 6), 100.0));
        QCOMPARE(texte(cellule(pas, i + 1, 7)), QString::fromUtf8(libelle(attendu[std::size_t(i)].issue)));
    }
}

// A file in place is replaced whole and keeps its permissions.
void TestClasseur::remplacement()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("c.xlsx"));
    QVERIFY(ecrireAncien(chemin));
    // The old file is made 0640; the rewritten one must keep exactly that mode.
    QVERIFY(::chmod(QFile::encodeName(chemin).constData(), 0640) == 0);
    const HistoriqueChronogramme h = historique();
    const DonneesClasseur d = toutLHistorique(h);
    QVERIFY(ecrireClasseur(chemin.toStdString(), h, d).ecrit());
    struct stat etat
    {};
    QVERIFY(::stat(QFile::encodeName(chemin).constData(), &etat) == 0);
    QCOMPARE(int(etat.st_mode & 0777), 0640);
    QString erreur;
    QCOMPARE(relire(chemin, &erreur).size(), 3);
    // The replacement leaves only the final file behind.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), QStringList{"c.xlsx"});
}

void TestClasseur::echecs_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("raison");
    // The relative path is resolved inside a fresh temporary folder, where "absent" does not
    // exist. The /proc row expects an empty reason, which contains() always finds, so it only
    // checks that some reason is given.
    QTest::newRow("dossier absent") << "absent/c.xlsx"
                                    << "le dossier n'existe pas";
    // Refused even to root.
    QTest::newRow("système de fichiers du noyau") << "/proc/c.xlsx"
                                                  << "";
}

// A French reason, and nothing left behind.
void TestClasseur::echecs()
{
    QFETCH(QString, chemin);
    QFETCH(QString, raison);
    QTemporaryDir dossier;
    // Absolute paths are used as given and relative ones go under the temporary folder, which must
    // still be empty afterwards.
    const QString complet = chemin.startsWith(QLatin1Char('/')) ? chemin : dossier.filePath(chemin);
    const HistoriqueChronogramme h = historique();
    const DonneesClasseur d = toutLHistorique(h);
    const ResultatClasseur r = ecrireClasseur(complet.toStdString(), h, d);
    QVERIFY(!r.ecrit());
    QVERIFY(!r.annule);
    QVERIFY(!r.raison.empty());
    QVERIFY2(QString::fromStdString(r.raison).contains(raison), r.raison.c_str());
    QVERIFY(!QFileInfo::exists(complet));
    // Neither the target file nor any temporary file remains.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Cancelled, the file in place stays byte for byte and no temporary file
// is left.
void TestClasseur::annule()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("c.xlsx"));
    QVERIFY(ecrireAncien(chemin));
    const HistoriqueChronogramme h = historique();
    const DonneesClasseur d = toutLHistorique(h);
    // Stop is already requested before the call, so the export is cancelled as soon as it checks
    // the flag.
    std::atomic<bool> stop{true};
    const ResultatClasseur r = ecrireClasseur(chemin.toStdString(), h, d, Avancement(&stop, {}));
    QVERIFY(r.annule);
    // Cancelling is not reported as a failure, so there is no reason.
    QVERIFY(r.raison.empty());
    QFile ancien(chemin);
    QVERIFY(ancien.open(QIODevice::ReadOnly));
    QCOMPARE(ancien.readAll(), QByteArray("ancien"));
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), QStringList{"c.xlsx"});
}

// A sheet holds 1 048 576 rows: more writes are refused with the reason,
// before any work, rather than cut short.
void TestClasseur::tropDeLignes()
{
    HistoriqueChronogramme h;
    h.debutNs = ORIGINE;
    // LIGNES_MAX_FEUILLE writes, 1 µs apart, with octets cycling through 0–15; the range ends on
    // the last one so all of them fall inside it.
    for (std::size_t i = 0; i < LIGNES_MAX_FEUILLE; ++i) {
        PointChronogramme p;
        p.instantNs = ORIGINE + std::int64_t(i) * 1000;
        p.octet = std::uint8_t(i % 16);
        h.points.ajouter(p);
    }
    h.finNs = h.points.dernier().instantNs;
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("c.xlsx"));
    DonneesClasseur d;
    d.plage = {h.debutNs, h.finNs};
    const ResultatClasseur r = ecrireClasseur(chemin.toStdString(), h, d);
    QVERIFY(!r.ecrit());
    QVERIFY2(QString::fromStdString(r.raison).contains(QStringLiteral("trop d'écritures")), r.raison.c_str());
    // The export is refused before any file is created.
    QVERIFY(!QFileInfo::exists(chemin));
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestClasseur)
#include "test_classeur.moc"
