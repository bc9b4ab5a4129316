/*
 * Tests the chronogram window's export end to end. Each test builds a FenetreEssai over a write
 * journal, records writes with DlPortWritePortUchar or with a journal of its own, and brings the
 * window's recording up to date with avancerJusqua. It then calls exporterVers and waits for
 * exportTermine, whose first argument says whether the file was written. init installs a fresh
 * FauxDorsal before every test function and cleanup removes it. Tools passed to exportEnFond
 * through definirOutils replace image allocation or PNG encoding, either to force a failure or to
 * hold the background thread until the test cancels.
 */
#include "commun/faux_dorsal.h"
#include "commun/relecture_csv.h"
#include "commun/relecture_vcd.h"
#include "fenetres/chronogramme/export_en_fond.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/chronogramme/vue_chronogramme.h"
#include "fenetres/commun.h"
#include "modele/registre_executions.h"
#include "texte/enregistrement.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <unistd.h>

using namespace moteur;

namespace {

// The time axis's zero, as main() takes it at start.
const std::int64_t ORIGINE = JournalEcritures::maintenantNs();

// The window with its questions answered by the test.
class FenetreEssai : public FenetreChronogramme
{
public:
    using FenetreChronogramme::FenetreChronogramme;
    // Every message the window reported, in order; tests count them and search them for the
    // expected French reason.
    QStringList erreurs;
    // Each path the window asked to overwrite, in the order it asked.
    QStringList questions;
    // Answer returned to the next overwrite question; true lets an existing file be replaced.
    bool remplacer = true;

protected:
    // Records the message instead of running the base behaviour, so each test can inspect it
    // afterwards.
    void signalerErreur(const QString &message) override { erreurs << message; }
    // Records the path and answers with `remplacer`, so a test chooses whether the export goes
    // ahead.
    bool confirmerRemplacement(const QString &chemin) override
    {
        questions << chemin;
        return remplacer;
    }
};

// Whole content of the file, or an empty array when it cannot be opened; a file that does not
// exist therefore reads the same as an empty one.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts the export and waits for its end; true when written.
using Plage = FenetreChronogramme::Plage;

// The spy is created before exporterVers so an emission during the call is not missed. False comes
// from a refused start, from no signal within 120 s, or from a false success flag.
bool exporter(FenetreChronogramme &f, const QString &chemin, FormatExport format, Plage plage)
{
    QSignalSpy fin(&f, &FenetreChronogramme::exportTermine);
    if (!f.exporterVers(chemin, format, plage))
        return false;
    if (!fin.wait(120000))
        return false;
    // First argument of the first emission: the success flag.
    return fin.at(0).at(0).toBool();
}

// Wave drive at 1 ms a step: `n` writes from 1 s after now, recorded.
std::vector<std::pair<std::int64_t, std::uint8_t>> ecrire(JournalEcritures &journal, FenetreChronogramme &f, int n,
                                                          std::int64_t depuisNs)
{
    std::vector<std::pair<std::int64_t, std::uint8_t>> ecrits;
    // Step i writes pas[i % 4] at depuisNs + i ms; for example, i = 5 writes 4 at depuisNs + 5 000
    // 000 ns.
    const std::uint8_t pas[4] = {2, 4, 3, 12};
    for (int i = 0; i < n; ++i) {
        const std::int64_t t = depuisNs + std::int64_t(i) * 1'000'000;
        journal.consigner(pas[i % 4], t);
        // The returned list lets a test check, write by write, what a reader of the file gets
        // back.
        ecrits.push_back({t, pas[i % 4]});
    }
    // Advances the recording to one step after the last write, so all n writes are in the history
    // before the caller exports.
    f.avancerJusqua(depuisNs + std::int64_t(n) * 1'000'000);
    return ecrits;
}

// A toggle (a relay, no current), a wave-drive run of two cycles at 10 ms a
// step from 100 ms (nine writes, the closing 0 included), a toggle at 500 ms:
// recorded, the run known to the program's runs as the sequence window makes
// them known.
void ecrireExecution(JournalEcritures &journal, FenetreChronogramme &f, std::int64_t t0)
{
    journal.consigner(1, t0);
    // The run begins at the journal's current total, which is just after the first toggle, with
    // the four-step pattern. fin, after the nine writes, closes it at the new total, so the run
    // covers exactly those nine entries.
    registreExecutions().debut(journal.total(), {2, 4, 3, 12});
    const std::uint8_t octets[9] = {2, 4, 3, 12, 2, 4, 3, 12, 0};
    for (int i = 0; i < 9; ++i)
        journal.consigner(octets[i], t0 + 100'000'000 + std::int64_t(i) * 10'000'000);
    registreExecutions().fin(journal.total());
    journal.consigner(1, t0 + 500'000'000);
    // Advancing to t0 + 600 ms brings the toggle at 500 ms into the history as well, outside the
    // run.
    f.avancerJusqua(t0 + 600'000'000);
}

// An encoder that waits, once it is reached, for the export to be
// cancelled: the test acts in between, whatever the machine's speed.
struct EncodeurRetenu
{
    // Released once when the encoder is entered; acquiring it tells the test that the background
    // thread is inside encoding.
    QSemaphore atteint;

    OutilsExport outils()
    {
        OutilsExport o;
        // Replaces PNG encoding: it signals its arrival, spins until the export's Avancement
        // reports cancellation, then returns failure, so nothing is written. The loop ends only on
        // cancellation, so every test using this encoder must cancel the export.
        o.encoderPng = [this](const QImage &, QIODevice &, const Avancement &avancement) {
            atteint.release();
            while (!avancement.annule())
                std::this_thread::yield();
            return false;
        };
        return o;
    }
};

} // namespace

// Qt Test runs these private slots in their declaration order, which classeurSansSonModule relies
// on.
class TestExportFenetreChronogramme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First: the workbook's module is not loaded yet in this process.
    void classeurSansSonModule();
    void exportsEcrits_data();
    void exportsEcrits();
    void copiePriseAvantLeFil_data();
    void copiePriseAvantLeFil();
    void echecs_data();
    void echecs();
    void fermerAnnule();
    void progression();
    void pngBorne();
    void exportImpossible();
    void remplacementDemande();
    void derniereExecution_data();
    void derniereExecution();
    void dialogue();

private:
    // Raw pointer to the backend handed to installerDorsal; cleanup sets it back to null once that
    // backend is removed.
    FauxDorsal *dorsal = nullptr;
};

void TestExportFenetreChronogramme::initTestCase()
{
    // Applied once, so progression can compare the dialog's palette and font with the program's.
    appliquerApparence();
}

void TestExportFenetreChronogramme::init()
{
    // A new backend for each test function; only the pointer is kept here, and ownership moves to
    // installerDorsal.
    auto d = std::make_unique<FauxDorsal>();
    dorsal = d.get();
    installerDorsal(std::move(d));
}

void TestExportFenetreChronogramme::cleanup()
{
    // Removes the backend installed by init before the next test installs its own.
    installerDorsal(nullptr);
    dorsal = nullptr;
}

// The workbook's module missing: the export fails with the reason, in
// French, and writes nothing; it loads once it is there.
void TestExportFenetreChronogramme::classeurSansSonModule()
{
    FenetreEssai f(journalEcritures(), nullptr, true, ORIGINE);
    // A port write, then the recording advanced to now, gives the export something recorded.
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 6));
    f.avancerJusqua(JournalEcritures::maintenantNs());
    QTemporaryDir dossier, vide;
    const QString chemin = dossier.filePath(QStringLiteral("classeur.xlsx"));
    // Saved so the variable can be restored right after the failing export and before the second
    // one.
    const QByteArray modules = qgetenv("MOTEUR_PAS_A_PAS_MODULES");
    // Points the module search at an empty folder, so the workbook module cannot be found.
    qputenv("MOTEUR_PAS_A_PAS_MODULES", QFile::encodeName(vide.path()));
    const bool ecrit = exporter(f, chemin, FormatExport::Xlsx, Plage::ToutLHistorique);
    // Restored before any QVERIFY, so a failed check cannot leave the variable pointing at the
    // empty folder for later tests.
    qputenv("MOTEUR_PAS_A_PAS_MODULES", modules);
    QVERIFY(!ecrit);
    QCOMPARE(f.erreurs.size(), 1);
    QVERIFY2(f.erreurs.at(0).contains(QStringLiteral("« moteur-classeur.so » du programme est introuvable")),
             qPrintable(f.erreurs.at(0)));
    QVERIFY(!QFile::exists(chemin));
    // With the variable restored, the same export succeeds and adds no error, so the earlier
    // failure did not stick.
    QVERIFY(exporter(f, chemin, FormatExport::Xlsx, Plage::ToutLHistorique));
    QCOMPARE(f.erreurs.size(), 1);
}

void TestExportFenetreChronogramme::exportsEcrits_data()
{
    // The format is stored as an int. Each of the six formats appears in exactly one row, paired
    // with one of two ranges.
    QTest::addColumn<int>("format");
    QTest::addColumn<Plage>("plage");
    QTest::newRow("png visible") << int(FormatExport::Png) << Plage::PartieVisible;
    QTest::newRow("svg tout") << int(FormatExport::Svg) << Plage::ToutLHistorique;
    QTest::newRow("csv tout") << int(FormatExport::Csv) << Plage::ToutLHistorique;
    QTest::newRow("vcd visible") << int(FormatExport::Vcd) << Plage::PartieVisible;
    QTest::newRow("xlsx tout") << int(FormatExport::Xlsx) << Plage::ToutLHistorique;
    QTest::newRow("pas visible") << int(FormatExport::Pas) << Plage::PartieVisible;
}

void TestExportFenetreChronogramme::exportsEcrits()
{
    QFETCH(int, format);
    QFETCH(Plage, plage);
    FenetreEssai f(journalEcritures(), nullptr, true, ORIGINE);
    // Shown and exposed so the view has its on-screen size and device pixel ratio, which the PNG
    // size check depends on.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 6));
    f.avancerJusqua(JournalEcritures::maintenantNs());

    QTemporaryDir dossier;
    const FormatExport fmt = FormatExport(format);
    const QString chemin = dossier.filePath(QStringLiteral("chronogramme.") + suffixeExport(fmt));
    QVERIFY(exporter(f, chemin, fmt, plage));
    // A new file in a fresh folder: no error, and no overwrite question.
    QVERIFY(f.erreurs.isEmpty());
    QVERIFY(f.questions.isEmpty());
    const QByteArray contenu = lire(chemin);
    switch (fmt) {
    case FormatExport::Png: {
        // Twice the resolution of the view on screen.
        const QImage image = QImage::fromData(contenu, "PNG");
        // Expected size is the view size × 2 × device pixel ratio; for example, an 800 × 400 view
        // at ratio 1 gives 1600 × 800.
        QCOMPARE(image.size(), f.vue()->size() * 2 * f.vue()->devicePixelRatioF());
        break;
    }
    case FormatExport::Svg:
        // Vector, with its texts as text.
        QVERIFY(contenu.startsWith("<?xml"));
        QVERIFY(contenu.contains("D0 — RELAIS 1"));
        QVERIFY(contenu.contains("pas perdus"));
        break;
    case FormatExport::Csv:
        QVERIFY(contenu.contains("pas effectués"));
        // At least two line breaks, so more than a header line was written.
        QVERIFY(contenu.count('\n') >= 2);
        break;
    case FormatExport::Vcd:
        QVERIFY(contenu.contains("$timescale 1 us $end"));
        QVERIFY(contenu.contains("$comment pas envoyes"));
        break;
    case FormatExport::Pas:
        QVERIFY(contenu.contains("effectué ou perdu"));
        break;
    case FormatExport::Xlsx:
        // A zip archive, as a workbook is; its content is the workbook's test's.
        QVERIFY(contenu.startsWith("PK\x03\x04"));
        break;
    }
    // The export button is enabled again once the export has ended.
    QVERIFY(f.findChild<QPushButton *>(QStringLiteral("exporter"))->isEnabled());
}

void TestExportFenetreChronogramme::copiePriseAvantLeFil_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("csv") << int(FormatExport::Csv);
    QTest::newRow("vcd") << int(FormatExport::Vcd);
}

// The whole history, exported on another thread while the recording goes
// on and is even cleared: the file holds what the history held when the
// export started, the same bytes the writers give for it, and the VCD reads
// back as the writes made.
void TestExportFenetreChronogramme::copiePriseAvantLeFil()
{
    QFETCH(int, format);
    const FormatExport fmt = FormatExport(format);
    // A journal of this test's own, so writes from other tests do not enter the history.
    JournalEcritures journal(1 << 16);
    FenetreEssai f(journal, nullptr, true, ORIGINE);
    const std::int64_t t0 = JournalEcritures::maintenantNs() + 1'000'000'000;
    // Enough writes for the loops to report and be asked several times.
    const auto ecrits = ecrire(journal, f, 5 * int(Avancement::PAS), t0);
    // The expected bytes are built from the history, range and counter as they stand before the
    // export starts, using the same text functions. CSV gets the UTF-8 BOM in front; VCD gets a
    // comment with the three counts.
    const HistoriqueChronogramme &h = f.enregistreur().historique();
    const PlageExport plage{h.debutNs, h.finNs};
    const CompteurPas &c = f.enregistreur().compteur();
    const QByteArray attendu = QByteArray::fromStdString(
        fmt == FormatExport::Csv
            ? BOM_UTF8 + texteCsv(h, plage, ORIGINE, formatCsv(QLocale()), true)
            : texteVcd(h, plage, ORIGINE,
                       "pas envoyes " + std::to_string(c.envoyes()) + ", effectues " + std::to_string(c.effectues())
                           + ", perdus " + std::to_string(c.perdus())));

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("tout.") + suffixeExport(fmt));
    QSignalSpy fin(&f, &FenetreChronogramme::exportTermine);
    // Starts without waiting, so the recording can change while the thread runs.
    QVERIFY(f.exporterVers(chemin, fmt, Plage::ToutLHistorique));
    // Adds 3000 writes 10 s later, then clears the history. If the export read the live history,
    // the file would differ from `attendu`.
    ecrire(journal, f, 3000, t0 + 10'000'000'000LL);
    f.findChild<QPushButton *>(QStringLiteral("effacer"))->click();
    QVERIFY(fin.wait(120000));
    QCOMPARE(fin.at(0).at(0).toBool(), true);
    QVERIFY(f.erreurs.isEmpty());
    // Byte-for-byte equality with the text computed from the state before the export.
    QCOMPARE(lire(chemin), attendu);

    if (fmt != FormatExport::Vcd)
        return;
    if (QStandardPaths::findExecutable(QStringLiteral("sigrok-cli")).isEmpty())
        QSKIP("sigrok-cli absent : installez-le (scripts/deps, paquet Debian sigrok-cli) pour relire le VCD");
    QString erreur;
    // Map from each time to the value read back, or empty with `erreur` filled in when decoding
    // fails.
    const std::map<std::int64_t, int> lu = decoderSigrok(chemin, &erreur);
    QVERIFY2(!lu.empty(), qPrintable(erreur));
    // Each write changes the lines: each is read back at its microsecond.
    for (const auto &[t, octet] : ecrits) {
        // microsecondes converts a nanosecond time to the VCD's microsecond scale from ORIGINE;
        // with writes 1 ms apart, each write lands on its own key.
        const auto it = lu.find(microsecondes(t, ORIGINE));
        QVERIFY2(it != lu.end(), qPrintable(QString::number(microsecondes(t, ORIGINE))));
        QCOMPARE(it->second, int(octet));
    }
}

namespace {

// Failure cases of echecs, stored as int in the data table as the formats are.
enum class Cas { ImageTropGrande, CompressionEnEchec, DossierProtege, SystemeDuNoyau, Annule };

} // namespace

void TestExportFenetreChronogramme::echecs_data()
{
    QTest::addColumn<int>("cas");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("raison");
    // Each row pairs a case with a format and a fragment of the expected French message.
    QTest::newRow("image trop grande pour la mémoire")
        << int(Cas::ImageTropGrande) << int(FormatExport::Png) << "mémoire insuffisante pour une image de";
    QTest::newRow("compression en échec")
        << int(Cas::CompressionEnEchec) << int(FormatExport::Png) << "la compression de l'image PNG a échoué";
    QTest::newRow("dossier protégé") << int(Cas::DossierProtege) << int(FormatExport::Csv) << "permission refusée";
    // Refused even to root: a file there cannot be replaced.
    QTest::newRow("système de fichiers du noyau")
        << int(Cas::SystemeDuNoyau) << int(FormatExport::Vcd) << "n'a pas pu être enregistré";
    QTest::newRow("annulé") << int(Cas::Annule) << int(FormatExport::Png) << "a été annulé : rien n'a été écrit";
}

// Each failure leaves the file in place byte for byte, no temporary file
// beside it, and says why in French.
void TestExportFenetreChronogramme::echecs()
{
    QFETCH(int, cas);
    QFETCH(int, format);
    QFETCH(QString, raison);
    if (Cas(cas) == Cas::DossierProtege && ::geteuid() == 0)
        QSKIP("En tant que root, les droits d'un dossier n'empêchent pas d'y écrire.");
    FenetreEssai f(journalEcritures(), nullptr, true, ORIGINE);
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 6));
    f.avancerJusqua(JournalEcritures::maintenantNs());

    QTemporaryDir dossier;
    QString chemin = dossier.filePath(QStringLiteral("garde.") + suffixeExport(FormatExport(format)));
    // An existing system file is the target, and its current content is what must survive.
    if (Cas(cas) == Cas::SystemeDuNoyau) {
        chemin = QStringLiteral("/proc/version");
    } else {
        QFile ancien(chemin);
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        // 60 KiB of (i × 7) truncated to char, so survival is checked on varied bytes; for
        // example, byte 37 is 259, stored as 3.
        QByteArray octets(60 * 1024, '\0');
        for (int i = 0; i < octets.size(); ++i)
            octets[i] = char(i * 7);
        ancien.write(octets);
    }
    if (Cas(cas) == Cas::DossierProtege)
        QFile::setPermissions(dossier.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray avant = lire(chemin);
    // Must not be empty; otherwise the final comparison would prove nothing.
    QVERIFY(!avant.isEmpty());

    EncodeurRetenu retenu;
    // Default tools unless the case swaps one in: a null image from allocation, an encoder that
    // fails, or the encoder that waits for cancellation.
    OutilsExport outils;
    if (Cas(cas) == Cas::ImageTropGrande)
        outils.allouerImage = [](const QSize &) { return QImage(); };
    if (Cas(cas) == Cas::CompressionEnEchec)
        outils.encoderPng = [](const QImage &, QIODevice &, const Avancement &) { return false; };
    if (Cas(cas) == Cas::Annule)
        outils = retenu.outils();
    f.exportEnFond()->definirOutils(outils);

    QSignalSpy fin(&f, &FenetreChronogramme::exportTermine);
    QVERIFY(f.exporterVers(chemin, FormatExport(format), Plage::ToutLHistorique));
    // The target exists in every case, so the window asks exactly once, and FenetreEssai answers
    // yes.
    QCOMPARE(f.questions, QStringList{chemin});
    if (Cas(cas) == Cas::Annule) {
        // Waits until the thread is inside encoding, so the cancel hits an export that is running
        // and the button is still disabled.
        retenu.atteint.acquire();
        QVERIFY(f.exportEnCours());
        QVERIFY(!f.findChild<QPushButton *>(QStringLiteral("exporter"))->isEnabled());
        // Clicks the first push button in the progress dialog, its cancel button.
        f.exportEnFond()->progression()->findChild<QPushButton *>()->click();
    }
    QVERIFY(fin.wait(120000));
    // After the end: failure signalled, nothing running, the button enabled again and the progress
    // dialog gone.
    QCOMPARE(fin.at(0).at(0).toBool(), false);
    QVERIFY(!f.exportEnCours());
    QVERIFY(f.findChild<QPushButton *>(QStringLiteral("exporter"))->isEnabled());
    QVERIFY(!f.exportEnFond()->progression());

    QCOMPARE(f.erreurs.size(), 1);
    QVERIFY2(f.erreurs.at(0).contains(raison), qPrintable(f.erreurs.at(0)));
    // The message names the path with native separators.
    QVERIFY2(f.erreurs.at(0).contains(QDir::toNativeSeparators(chemin)), qPrintable(f.erreurs.at(0)));
    QCOMPARE(lire(chemin), avant);
    if (Cas(cas) != Cas::SystemeDuNoyau) {
        // Write permission is given back so the temporary folder can be removed at scope end. The
        // listing must then hold only the original file, with no temporary file beside it.
        QFile::setPermissions(dossier.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(QDir(dossier.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QFileInfo(chemin).fileName()});
    }
}

// Closing the window during an export cancels it and waits for its thread:
// once closed, nothing runs, nothing was written and nothing is said.
void TestExportFenetreChronogramme::fermerAnnule()
{
    FenetreEssai f(journalEcritures(), nullptr, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("garde.png"));
    {
        QFile ancien(chemin);
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        ancien.write("ancienne image");
    }
    EncodeurRetenu retenu;
    f.exportEnFond()->definirOutils(retenu.outils());
    QSignalSpy fin(&f, &FenetreChronogramme::exportTermine);
    QVERIFY(f.exporterVers(chemin, FormatExport::Png, Plage::PartieVisible));
    // Holds until the thread is inside encoding, so closing happens during the export.
    retenu.atteint.acquire();
    // By the time close returns, the thread has ended and exportTermine has been emitted once,
    // with false.
    QVERIFY(f.close());
    QVERIFY(!f.exportEnCours());
    QCOMPARE(fin.count(), 1);
    QCOMPARE(fin.at(0).at(0).toBool(), false);
    // A close gives no error message, unlike a cancel from the dialog.
    QVERIFY(f.erreurs.isEmpty());
    QCOMPARE(lire(chemin), QByteArray("ancienne image"));
    QCOMPARE(QDir(dossier.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"garde.png"});
    // What the thread had queued is dropped.
    QCoreApplication::processEvents();
    QCOMPARE(fin.count(), 1);
    QVERIFY(f.erreurs.isEmpty());
    QVERIFY(f.findChild<QPushButton *>(QStringLiteral("exporter"))->isEnabled());
}

// The progress dialog: French, in the program's colours and font, not
// modal (the diagram goes on), and it cancels.
void TestExportFenetreChronogramme::progression()
{
    FenetreEssai f(journalEcritures(), nullptr, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTemporaryDir dossier;
    EncodeurRetenu retenu;
    f.exportEnFond()->definirOutils(retenu.outils());
    QSignalSpy fin(&f, &FenetreChronogramme::exportTermine);
    QVERIFY(f.exporterVers(dossier.filePath(QStringLiteral("vue.png")), FormatExport::Png, Plage::PartieVisible));
    retenu.atteint.acquire();
    // What the thread reported before the compression, queued already: its
    // share is not known.
    QCoreApplication::processEvents();
    // The dialog exists only while the export runs.
    QProgressDialog *d = f.exportEnFond()->progression();
    // A maximum of 0 makes the Qt dialog show a busy indicator instead of a percentage.
    QCOMPARE(d->maximum(), 0);
    QCOMPARE(d->windowTitle(), QStringLiteral("Exporter le chronogramme"));
    QCOMPARE(d->labelText(), QStringLiteral("Export vers « vue.png »…"));
    auto *annuler = d->findChild<QPushButton *>();
    QVERIFY(annuler);
    QCOMPARE(annuler->text(), QStringLiteral("Annuler"));
    // Not modal, so the window can go on being used during the export.
    QCOMPARE(d->windowModality(), Qt::NonModal);
    QCOMPARE(d->palette().color(QPalette::Window), paletteProgramme().color(QPalette::Window));
    QCOMPARE(d->palette().color(QPalette::ButtonText), paletteProgramme().color(QPalette::ButtonText));
    QCOMPARE(annuler->font(), f.font());
    // Cancelling from the dialog reports one error that contains "annulé", and leaves no file.
    annuler->click();
    QVERIFY(fin.wait(120000));
    QCOMPARE(f.erreurs.size(), 1);
    QVERIFY(f.erreurs.at(0).contains(QStringLiteral("annulé")));
    QVERIFY(!QFile::exists(dossier.filePath(QStringLiteral("vue.png"))));
}

// A view of 8000 pixels gives a PNG of 8192 at most on its longest side,
// and the dialog says so before the file is chosen.
void TestExportFenetreChronogramme::pngBorne()
{
    FenetreEssai f(journalEcritures(), nullptr, true, ORIGINE);
    // Wide enough that the view itself passes 8000 pixels.
    f.resize(8200, 500);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.vue()->width() >= 8000);
    // The doubled size exceeds COTE_MAX_PNG, so the bound is actually applied.
    QVERIFY(f.vue()->width() * 2 * f.vue()->devicePixelRatioF() > COTE_MAX_PNG);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("large.png"));
    QVERIFY(exporter(f, chemin, FormatExport::Png, Plage::PartieVisible));
    const QImage image = QImage::fromData(lire(chemin), "PNG");
    QVERIFY(!image.isNull());
    // Longest side clamped, and the size equals what taillePngExport reports, which is what the
    // dialog shows.
    QCOMPARE(std::max(image.width(), image.height()), COTE_MAX_PNG);
    QCOMPARE(image.size(), f.taillePngExport().pixels);
    // The view's proportions kept.
    QVERIFY(std::abs(double(image.height()) / image.width() - double(f.vue()->height()) / f.vue()->width()) < 0.01);

    QString texte;
    // Starts false, so the check fails if the timer never ran inside the dialog.
    bool visible = false;
    // Queued to run inside the file dialog's modal loop; it reads the label, then rejects, so the
    // click below returns.
    QTimer::singleShot(0, [&] {
        auto *dialogue = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogue);
        if (auto *ligne = dialogue->findChild<QLabel *>(QStringLiteral("reductionPng"))) {
            texte = ligne->text();
            visible = ligne->isVisible();
        }
        dialogue->reject();
    });
    // Blocks in the modal file dialog until the timer rejects it.
    f.findChild<QPushButton *>(QStringLiteral("exporter"))->click();
    QVERIFY(visible);
    QCOMPARE(texte, QStringLiteral("L'image PNG sera réduite à %1 × %2 pixels : 8192 pixels au plus de côté.")
                        .arg(image.width())
                        .arg(image.height()));

    // At its usual size, the dialog has no such line.
    f.resize(900, 560);
    // QTRY waits for the layout to shrink the view after the resize.
    QTRY_VERIFY(f.vue()->width() < 1000);
    QVERIFY(!f.taillePngExport().reduite);
    // Starts true, so the check fails if the timer never ran.
    bool ligne = true;
    QTimer::singleShot(0, [&] {
        auto *dialogue = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogue);
        ligne = dialogue->findChild<QLabel *>(QStringLiteral("reductionPng")) != nullptr;
        dialogue->reject();
    });
    f.findChild<QPushButton *>(QStringLiteral("exporter"))->click();
    QVERIFY(!ligne);
}

void TestExportFenetreChronogramme::exportImpossible()
{
    FenetreEssai f(journalEcritures(), nullptr, true, ORIGINE);
    const QString chemin = QStringLiteral("/proc/chronogramme.csv");
    // Creating a file in /proc fails, so the export reports an error that names the path, and no
    // file exists afterwards.
    QVERIFY(!exporter(f, chemin, FormatExport::Csv, Plage::ToutLHistorique));
    QCOMPARE(f.erreurs.size(), 1);
    QVERIFY(f.erreurs.at(0).contains(chemin));
    QVERIFY(!QFile::exists(chemin));

    // A folder that does not exist is said at once, before any work.
    const QString absent = QStringLiteral("/dossier-absent/essai.vcd");
    // Refused at once: exporterVers returns false and starts no export.
    QVERIFY(!f.exporterVers(absent, FormatExport::Vcd, Plage::ToutLHistorique));
    QVERIFY(!f.exportEnCours());
    QCOMPARE(f.erreurs.size(), 2);
    QVERIFY2(f.erreurs.at(1).contains(QStringLiteral("n'existe pas")), qPrintable(f.erreurs.at(1)));
}

void TestExportFenetreChronogramme::remplacementDemande()
{
    FenetreEssai f(journalEcritures(), nullptr, true, ORIGINE);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("a.vcd"));
    QVERIFY(exporter(f, chemin, FormatExport::Vcd, Plage::ToutLHistorique));
    // Cut to 3 bytes, so a later full rewrite is visible.
    QFile::resize(chemin, 3);
    const QByteArray avant = lire(chemin);

    f.remplacer = false;
    // Refusing the question makes exporterVers return false with no export started, after asking
    // once.
    QVERIFY(!f.exporterVers(chemin, FormatExport::Vcd, Plage::ToutLHistorique));
    QVERIFY(!f.exportEnCours());
    QCOMPARE(f.questions, QStringList{chemin});
    QCOMPARE(lire(chemin), avant);

    f.remplacer = true;
    QVERIFY(exporter(f, chemin, FormatExport::Vcd, Plage::ToutLHistorique));
    // A full VCD again, starting with its header.
    QVERIFY(lire(chemin).startsWith("$version"));
}

void TestExportFenetreChronogramme::derniereExecution_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("csv") << int(FormatExport::Csv);
    QTest::newRow("vcd") << int(FormatExport::Vcd);
    QTest::newRow("svg") << int(FormatExport::Svg);
    QTest::newRow("pas") << int(FormatExport::Pas);
}

// The last run alone, its times from its first write, its absolute start
// said, its own counts: not the writes before or after it.
void TestExportFenetreChronogramme::derniereExecution()
{
    QFETCH(int, format);
    const FormatExport fmt = FormatExport(format);
    // A journal of this test's own, so only the writes of ecrireExecution are in the history.
    JournalEcritures journal(1 << 12);
    FenetreEssai f(journal, nullptr, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const std::int64_t t0 = JournalEcritures::maintenantNs() + 1'000'000'000;
    ecrireExecution(journal, f, t0);
    const std::optional<PlageExport> execution = f.derniereExecution();
    QVERIFY(execution);
    // The run's range goes from its first write at t0 + 100 ms to its last at t0 + 180 ms.
    QCOMPARE(execution->debutNs, t0 + 100'000'000);
    QCOMPARE(execution->finNs, t0 + 180'000'000);
    // Counts over that range only, not over the toggles before and after it.
    const ComptesPlage c = comptesPlage(f.enregistreur().historique(), *execution);
    QVERIFY(c.envoyes >= 7);
    const double debutMs = millisecondesDepuis(execution->debutNs, ORIGINE);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("execution.") + suffixeExport(fmt));
    QVERIFY(exporter(f, chemin, fmt, Plage::DerniereExecution));
    QVERIFY(f.erreurs.isEmpty());
    const QByteArray contenu = lire(chemin);
    switch (fmt) {
    case FormatExport::Csv: {
        QVERIFY(contenu.startsWith("\xEF\xBB\xBF"));
        // Split after the 3-byte BOM, on CRLF line ends.
        const QStringList lignes = QString::fromUtf8(contenu.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Two leading lines, then one row per write of the run: 9.
        QCOMPARE(lignes.size(), 2 + 9);
        const QChar separateur = QLatin1Char(formatCsv(QLocale()).champs);
        const QStringList debut = champsCsv(lignes.at(0), separateur);
        QCOMPARE(debut.at(0), QStringLiteral("début de l'exécution (ms depuis le démarrage du programme)"));
        QVERIFY(std::abs(QLocale().toDouble(debut.at(1)) - debutMs) < 0.001);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(QLocale().toDouble(champsCsv(lignes.at(2 + i), separateur).at(0)), 10.0 * i);
        break;
    }
    case FormatExport::Vcd:
        // At 0 the run's first byte, 2; the toggles around it are not there.
        QVERIFY(contenu.contains("#0\n$dumpvars\n0a\n1b\n0c\n0d\n$end\n#10000\n"));
        // Ends at 80000 µs, the ninth write 80 ms after the first, followed by a closing timestamp
        // one microsecond later.
        QVERIFY(contenu.endsWith("#80000\n0c\n0d\n#80001\n"));
        QVERIFY(contenu.contains(QByteArray("$comment pas envoyes ") + QByteArray::number(qulonglong(c.envoyes))
                                 + ", effectues " + QByteArray::number(qulonglong(c.effectues))));
        QVERIFY(contenu.contains("derniere execution, commencee a " + QByteArray::number(debutMs, 'f', 3)
                                 + " ms du demarrage du programme"));
        break;
    case FormatExport::Pas: {
        // After the run's start, its seven steps (2 is the current coming
        // on, the closing 0 its cut), from 10 ms.
        const QStringList lignes = QString::fromUtf8(contenu.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Two leading lines and seven step rows.
        QCOMPARE(lignes.size(), 2 + 7);
        const QChar separateur = QLatin1Char(formatCsv(QLocale()).champs);
        QCOMPARE(champsCsv(lignes.at(0), separateur).at(0),
                 QStringLiteral("début de l'exécution (ms depuis le démarrage du programme)"));
        for (int i = 0; i < 7; ++i) {
            const QStringList champs = champsCsv(lignes.at(2 + i), separateur);
            // Step k = i + 1 at 10 × k ms, so from 10 ms to 70 ms.
            QCOMPARE(champs.at(0).toInt(), i + 1);
            QCOMPARE(QLocale().toDouble(champs.at(1)), 10.0 * (i + 1));
        }
        break;
    }
    case FormatExport::Svg:
        // debutMs with three decimals and a comma as the decimal mark, as the SVG's French text
        // writes it.
        QVERIFY(contenu.contains(QStringLiteral("dernière exécution, commencée à %1 ms du démarrage · pas envoyés : %2")
                                     .arg(QString::number(debutMs, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')))
                                     .arg(c.envoyes)
                                     .toUtf8()));
        break;
    default:
        break;
    }
}

// The dialog offers the last run first when there is one, opens in the
// documents folder then in the last one used, and takes the format a typed
// suffix names.
void TestExportFenetreChronogramme::dialogue()
{
    QTemporaryDir maison;
    // Saved and replaced, so the documents folder and the default configuration location both
    // resolve inside the temporary home.
    const QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(maison.path()));
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(QDir(maison.path()).mkpath(QStringLiteral("Documents")));
    QVERIFY(QDir(maison.path()).mkpath(QStringLiteral("autre")));

    // What one opening of the dialog showed: the range entries, the one selected, and the starting
    // folder.
    struct Vu
    {
        QStringList plages;
        QString choisie;
        QString dossier;
    };
    // Opens the dialog; `choisir` saves under the PNG filter, else cancels.
    const auto ouvrir = [&](FenetreChronogramme &f, const QString &choisir) {
        Vu vu;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            auto *plage = d->findChild<QComboBox *>(QStringLiteral("plage"));
            QVERIFY(plage);
            for (int i = 0; i < plage->count(); ++i)
                vu.plages << plage->itemText(i);
            vu.choisie = plage->currentText();
            vu.dossier = d->directory().absolutePath();
            if (choisir.isEmpty()) {
                d->reject();
                return;
            }
            // Selects the first filter while the typed name ends in .svg, to check that the typed
            // suffix decides the format.
            d->selectNameFilter(filtresExport().at(0));
            d->selectFile(choisir);
            // As the "Enregistrer" button does.
            QMetaObject::invokeMethod(d, "accept");
        });
        // Blocks in the modal dialog; if the dialog is accepted, the export has started by the
        // time this returns.
        f.findChild<QPushButton *>(QStringLiteral("exporter"))->click();
        return vu;
    };

    JournalEcritures journal(1 << 12);
    FenetreEssai f(journal, nullptr, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const Vu sansExecution = ouvrir(f, QString());
    // With no run recorded, two ranges are offered, the visible part is selected, and the dialog
    // opens in Documents.
    QCOMPARE(sansExecution.plages, QStringList({"la partie visible", "tout l'historique"}));
    QCOMPARE(sansExecution.choisie, QStringLiteral("la partie visible"));
    QCOMPARE(sansExecution.dossier, QDir(maison.filePath(QStringLiteral("Documents"))).absolutePath());

    ecrireExecution(journal, f, JournalEcritures::maintenantNs() + 1'000'000'000);
    QSignalSpy fin(&f, &FenetreChronogramme::exportTermine);
    const QString essai = maison.filePath(QStringLiteral("autre/essai.svg"));
    const Vu avecExecution = ouvrir(f, essai);
    // With a run recorded, it is offered first and selected.
    QCOMPARE(avecExecution.plages, QStringList({"la dernière exécution", "la partie visible", "tout l'historique"}));
    QCOMPARE(avecExecution.choisie, QStringLiteral("la dernière exécution"));
    QVERIFY(fin.wait(60000));
    QVERIFY(fin.at(0).at(0).toBool());
    // An SVG, not essai.svg.png.
    QVERIFY(lire(essai).startsWith("<?xml"));
    // Only essai.svg exists in the folder.
    QCOMPARE(QDir(maison.filePath(QStringLiteral("autre"))).entryList(QDir::Files), QStringList{"essai.svg"});

    // A third opening starts in the folder where the last file was saved.
    QCOMPARE(ouvrir(f, QString()).dossier, QDir(maison.filePath(QStringLiteral("autre"))).absolutePath());

    qputenv("HOME", home);
    // XDG_CONFIG_HOME is set back only if it was set before.
    if (!xdg.isNull())
        qputenv("XDG_CONFIG_HOME", xdg);
}

// Creates the application object the windows need and runs the slots in their declared order.
QTEST_MAIN(TestExportFenetreChronogramme)
#include "test_export_fenetre_chronogramme.moc"
