#include "commun/relecture_csv.h"
#include "commun/relecture_tableur.h"
#include "images/polices.h"
#include "images/chronogramme_geometrie.h"
#include "images/export_chronogramme.h"
#include "modele/enregistreur.h"
#include "modele/exports.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using namespace moteur;

namespace {

constexpr std::int64_t MS = 1'000'000;
constexpr std::int64_t ORIGINE = 1'000'000 * MS;

// Wave drive at 30 ms a step, 10 cycles: the needle swings and steps are lost.
struct Enregistrement
{
    Enregistrement() : enregistreur(journal, nullptr, {}, ORIGINE)
    {
        int ms = 10;
        for (int cycle = 0; cycle < 10; ++cycle) {
            for (std::uint8_t octet : {2, 4, 3, 12}) {
                journal.consigner(octet, ORIGINE + ms * MS);
                ms += 30;
            }
        }
        journal.consigner(0, ORIGINE + ms * MS);
        enregistreur.avancerJusqua(ORIGINE + (ms + 500) * MS);
    }
    const HistoriqueChronogramme &h() const { return enregistreur.historique(); }

    JournalEcritures journal{4096};
    EnregistreurChronogramme enregistreur;
};

QImage peindre(const HistoriqueChronogramme &h, QSize taille, const VueTemps &vue)
{
    QImage image(taille, QImage::Format_RGB32);
    OptionsPeinture options;
    options.origineNs = ORIGINE;
    QPainter p(&image);
    peindreChronogramme(p, taille, h, vue, options);
    return image;
}

DonneesExport donnees(const HistoriqueChronogramme &h, QSize taille)
{
    DonneesExport d;
    d.plage = {h.debutNs, h.finNs};
    d.historique = extraitHistorique(h, d.plage.debutNs, d.plage.finNs);
    d.taille = taille;
    d.vue = VueTemps::ajustee(millisecondesDepuis(h.debutNs, ORIGINE), millisecondesDepuis(h.finNs, ORIGINE),
                              taille.width() - chronogramme::largeurEtiquettes);
    d.peinture.origineNs = ORIGINE;
    d.peinture.entete = QStringLiteral("essai");
    return d;
}

} // namespace

class TestExportChronogramme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void extraitPeintPareil();
    void taillePngBornee_data();
    void taillePngBornee();
    void pngALaTailleDite();
    void annuleSansOctets_data();
    void annuleSansOctets();
    void formats();
    void cheminSaisi_data();
    void cheminSaisi();
    void csvCommenceParLaMarque_data();
    void csvCommenceParLaMarque();
    void csvOuvertParUnTableur_data();
    void csvOuvertParUnTableur();
};

void TestExportChronogramme::initTestCase()
{
    // The program's fonts, as at start; pictures set every attribute of theirs.
    installerSubstitutionsPolices();
    QGuiApplication::setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
}

// The copy of the visible span paints what the whole history paints there:
// the traces, the needle, the currents' curves and the lost steps; taken
// as the window takes it, from where the steps' count starts again, the
// decoded steps too.
void TestExportChronogramme::extraitPeintPareil()
{
    const Enregistrement e;
    QVERIFY(e.h().pertes.taille() > 0);
    const QSize taille(700, 400);
    VueTemps vue;
    vue.debutMs = 400;
    vue.msParPixel = 0.5;
    const double largeur = taille.width() - chronogramme::largeurEtiquettes;
    const std::int64_t debutNs = instantDe(vue.debutMs, ORIGINE);
    const HistoriqueChronogramme copie = extraitHistorique(
        e.h(), std::min(debutNs, debutDecodagePas(e.h(), debutNs)) - 1, instantDe(vue.finMs(largeur), ORIGINE));
    QVERIFY(copie.points.taille() < e.h().points.taille());
    QVERIFY(copie.aiguille.taille() < e.h().aiguille.taille());
    QCOMPARE(peindre(copie, taille, vue), peindre(e.h(), taille, vue));
}

void TestExportChronogramme::taillePngBornee_data()
{
    QTest::addColumn<QSize>("vue");
    QTest::addColumn<double>("echelle");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("reduite");
    QTest::newRow("fenêtre") << QSize(888, 470) << 2.0 << QSize(1776, 940) << false;
    QTest::newRow("juste à la borne") << QSize(4096, 300) << 2.0 << QSize(8192, 600) << false;
    QTest::newRow("8000 de large") << QSize(8000, 500) << 2.0 << QSize(8192, 512) << true;
    QTest::newRow("8000 × 8000") << QSize(8000, 8000) << 2.0 << QSize(8192, 8192) << true;
    QTest::newRow("haute, écran à 1,5") << QSize(600, 7000) << 3.0 << QSize(702, 8192) << true;
}

void TestExportChronogramme::taillePngBornee()
{
    QFETCH(QSize, vue);
    QFETCH(double, echelle);
    QFETCH(QSize, pixels);
    QFETCH(bool, reduite);
    const TaillePng t = taillePng(vue, echelle);
    QCOMPARE(t.pixels, pixels);
    QCOMPARE(t.reduite, reduite);
    QVERIFY(std::max(t.pixels.width(), t.pixels.height()) <= COTE_MAX_PNG);
    QVERIFY(std::abs(t.echelle * std::max(vue.width(), vue.height()) - std::max(t.pixels.width(), t.pixels.height()))
            < 1.0);
}

// The PNG made is the size the dialog announces, and what the view shows.
void TestExportChronogramme::pngALaTailleDite()
{
    const Enregistrement e;
    DonneesExport d = donnees(e.h(), QSize(5000, 300));
    const ResultatExport r = ProducteurExport().produire(FormatExport::Png, d);
    QVERIFY2(r.reussi(), qPrintable(r.raison));
    const QImage image = QImage::fromData(r.octets, "PNG");
    QCOMPARE(image.size(), taillePng(d.taille, d.echellePng).pixels);
    QCOMPARE(image.width(), COTE_MAX_PNG);
    // Painted, not left blank: the ground, the texts and the traces.
    QSet<QRgb> couleurs;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            couleurs.insert(image.pixel(x, y));
    }
    QVERIFY(couleurs.size() > 3);
}

void TestExportChronogramme::annuleSansOctets_data()
{
    QTest::addColumn<int>("format");
    // Not the workbook: ecrireClasseur() writes it to its file itself.
    for (const DescriptionFormat &f : formatsExport()) {
        if (f.format != FormatExport::Xlsx)
            QTest::newRow(qPrintable(f.suffixe)) << int(f.format);
    }
}

// Cancelled before it starts, an export of each format gives no bytes and
// no reason: the thread has nothing to write.
void TestExportChronogramme::annuleSansOctets()
{
    QFETCH(int, format);
    const Enregistrement e;
    std::atomic<bool> annule{true};
    bool encodeur = false;
    OutilsExport outils;
    outils.encoderPng = [&](const QImage &image, QIODevice &sortie, const Avancement &a) {
        encodeur = true;
        return ProducteurExport::encoderPngQt(image, sortie, a);
    };
    const ResultatExport r = ProducteurExport(outils).produire(FormatExport(format), donnees(e.h(), QSize(900, 400)),
                                                               Avancement(&annule, {}));
    QVERIFY(r.annule);
    QVERIFY(!r.reussi());
    QVERIFY(r.octets.isEmpty());
    QVERIFY(r.raison.isEmpty());
    QVERIFY(!encodeur); // stopped before the compression
}

// The table of the dialog: a filter per format, each read back as its
// format, with its suffix.
void TestExportChronogramme::formats()
{
    QCOMPARE(filtresExport(),
             (QStringList{"Image PNG (*.png)", "Image vectorielle SVG (*.svg)", "Tableau CSV (*.csv)",
                          "Table des pas CSV (*.csv)", "Chronogramme VCD (*.vcd)", "Classeur XLSX (*.xlsx)"}));
    const QStringList suffixes{"png", "svg", "csv", "vcd", "xlsx", "csv"};
    for (const DescriptionFormat &f : formatsExport()) {
        QCOMPARE(formatDuFiltre(f.filtre), f.format);
        QVERIFY(f.filtre.contains(QStringLiteral("*.") + suffixeExport(f.format)));
        QCOMPARE(suffixeExport(f.format), suffixes.at(int(f.format)));
    }
    QVERIFY(!formatDuFiltre(QStringLiteral("Tous les fichiers (*)")).has_value());
}

void TestExportChronogramme::cheminSaisi_data()
{
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<int>("filtre");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<int>("format");
    const int png = int(FormatExport::Png);
    QTest::newRow("sans suffixe") << "/d/essai" << png << "/d/essai.png" << png;
    QTest::newRow("suffixe du filtre") << "/d/essai.png" << png << "/d/essai.png" << png;
    QTest::newRow("un autre format nommé") << "/d/essai.svg" << png << "/d/essai.svg" << int(FormatExport::Svg);
    QTest::newRow("en capitales") << "/d/Essai.XLSX" << png << "/d/Essai.XLSX" << int(FormatExport::Xlsx);
    QTest::newRow("suffixe inconnu") << "/d/essai.txt" << int(FormatExport::Csv) << "/d/essai.txt.csv"
                                     << int(FormatExport::Csv);
    QTest::newRow("point dans le nom") << "/d/v1.2" << int(FormatExport::Vcd) << "/d/v1.2.vcd"
                                       << int(FormatExport::Vcd);
    // Two formats write .csv: the filter's own first.
    QTest::newRow("csv sous le filtre des pas")
        << "/d/pas.csv" << int(FormatExport::Pas) << "/d/pas.csv" << int(FormatExport::Pas);
    QTest::newRow("csv sous un autre filtre") << "/d/essai.csv" << png << "/d/essai.csv" << int(FormatExport::Csv);
    QTest::newRow("point dans le dossier") << "/d.svg/essai" << png << "/d.svg/essai.png" << png;
}

// A typed suffix that names a format chooses it, rather than doubling it
// (essai.svg.png).
void TestExportChronogramme::cheminSaisi()
{
    QFETCH(QString, saisi);
    QFETCH(int, filtre);
    QFETCH(QString, chemin);
    QFETCH(int, format);
    const CheminExport c = cheminExport(saisi, FormatExport(filtre));
    QCOMPARE(c.chemin, chemin);
    QCOMPARE(int(c.format), format);
}

namespace {

// The CSV of the whole history, or of a run from its first write.
QByteArray csv(const HistoriqueChronogramme &h, char decimale, bool execution, FormatExport format = FormatExport::Csv)
{
    DonneesExport d = donnees(h, QSize(900, 400));
    d.csv = {',', decimale};
    if (execution) {
        d.plage.debutNs = h.points[1].instantNs;
        d.peinture.origineNs = d.plage.debutNs;
        d.debutExecutionNs = d.plage.debutNs;
        d.origineProgrammeNs = ORIGINE;
    }
    return ProducteurExport().produire(format, d).octets;
}

const QStringList TITRES = {
    "temps (ms)",       "octet",     "D3",           "D2",          "D1",           "D0", "courant bobine 1",
    "courant bobine 2", "champ (°)", "aiguille (°)", "pas envoyés", "pas effectués"};

const QString DEBUT = QStringLiteral("début de l'exécution (ms depuis le démarrage du programme)");

} // namespace

void TestExportChronogramme::csvCommenceParLaMarque_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("execution");
    QTest::newRow("écritures, tout l'historique") << int(FormatExport::Csv) << false;
    QTest::newRow("écritures, une exécution") << int(FormatExport::Csv) << true;
    QTest::newRow("pas, tout l'historique") << int(FormatExport::Pas) << false;
    QTest::newRow("pas, une exécution") << int(FormatExport::Pas) << true;
}

// The UTF-8 mark, then the titles, or the run's start then the titles;
// the run's times count from its first write.
void TestExportChronogramme::csvCommenceParLaMarque()
{
    QFETCH(int, format);
    QFETCH(bool, execution);
    const Enregistrement e;
    const QByteArray octets = csv(e.h(), ',', execution, FormatExport(format));
    QVERIFY(octets.startsWith("\xEF\xBB\xBF"));
    const QStringList lignes = QString::fromUtf8(octets.mid(3)).split(QStringLiteral("\r\n"));
    const int titres = execution ? 1 : 0;
    if (execution)
        QCOMPARE(champsCsv(lignes.at(0), QLatin1Char(',')), QStringList({DEBUT, "10,000"}));
    if (FormatExport(format) == FormatExport::Csv) {
        QCOMPARE(champsCsv(lignes.at(titres), QLatin1Char(',')), TITRES);
        QCOMPARE(champsCsv(lignes.at(titres + 1), QLatin1Char(',')).at(0), execution ? "0,000" : "10,000");
        return;
    }
    QCOMPARE(champsCsv(lignes.at(titres), QLatin1Char(',')).at(0), QStringLiteral("n"));
    // The first step, 4 after 2, 30 ms after the first write.
    const QStringList premier = champsCsv(lignes.at(titres + 1), QLatin1Char(','));
    QCOMPARE(premier.at(0), QStringLiteral("1"));
    QCOMPARE(premier.at(1), execution ? "30,000" : "40,000");
    QCOMPARE(premier.at(2), QStringLiteral("4"));
}

void TestExportChronogramme::csvOuvertParUnTableur_data()
{
    QTest::addColumn<char>("decimale");  // the file's, as formatCsv() gives it
    QTest::addColumn<QString>("langue"); // the spreadsheet's
    QTest::addColumn<bool>("execution");
    QTest::newRow("français") << ',' << "fr_FR.UTF-8" << false;
    QTest::newRow("français, une exécution") << ',' << "fr_FR.UTF-8" << true;
    QTest::newRow("anglais") << '.' << "C.UTF-8" << false;
    QTest::newRow("anglais, une exécution") << '.' << "C.UTF-8" << true;
}

// Opened by a spreadsheet's default import: one column per field, the
// accents whole, the times and values as numbers.
void TestExportChronogramme::csvOuvertParUnTableur()
{
    QFETCH(char, decimale);
    QFETCH(QString, langue);
    QFETCH(bool, execution);
    if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
        QSKIP("ssconvert absent : installez-le (scripts/deps gnumeric) pour ouvrir le CSV dans un tableur");
    const Enregistrement e;
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("chronogramme.csv"));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv(e.h(), decimale, execution));
    f.close();
    QString erreur;
    const Tableur t = ouvrirDansUnTableur(chemin, langue, &erreur);
    QVERIFY2(!t.empty(), qPrintable(erreur));

    const int titres = execution ? 1 : 0;
    if (execution) {
        QCOMPARE(t.at({0, 0}).texte, DEBUT);
        QVERIFY(t.at({0, 1}).nombre);
        QCOMPARE(t.at({0, 1}).texte.toDouble(), 10.0);
    }
    for (int c = 0; c < TITRES.size(); ++c)
        QCOMPARE(t.at({titres, c}).texte, TITRES.at(c));
    QVERIFY(!t.count({titres, int(TITRES.size())}));
    // 41 writes at 30 ms from 10 ms: every field a number, no more fields.
    const double decalage = execution ? 10.0 : 0.0;
    for (int r = 0; r < 41; ++r) {
        const int ligne = titres + 1 + r;
        for (int c = 0; c < 12; ++c) {
            const auto it = t.find({ligne, c});
            // 0 on the lines: empty cells are not saved.
            if (it == t.end())
                continue;
            QVERIFY2(it->second.nombre,
                     qPrintable(QStringLiteral("ligne %1, colonne %2 : %3").arg(ligne).arg(c).arg(it->second.texte)));
        }
        QCOMPARE(t.at({ligne, 0}).texte.toDouble(), 10.0 + 30.0 * r - decalage);
        QVERIFY(!t.count({ligne, 12}));
    }
    const std::uint8_t octets[4] = {2, 4, 3, 12};
    QCOMPARE(t.at({titres + 2, 1}).texte.toInt(), int(octets[1]));
    // The field's bearing with its decimal: east, 90 less the earth's pull.
    const double champ = t.at({titres + 2, 8}).texte.toDouble();
    QVERIFY2(champ > 80.0 && champ < 90.0 && champ != std::floor(champ), qPrintable(t.at({titres + 2, 8}).texte));
}

QTEST_MAIN(TestExportChronogramme)
#include "test_export_chronogramme.moc"
