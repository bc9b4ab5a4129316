/*
 * Tests the speed-test window, with a fresh FauxDorsal installed before each case and removed
 * after it. FenetreNotee records error messages and answers the replace prompt from a flag, so no
 * box blocks a case. Helpers fill fields by object name. essayer starts a sweep and waits for
 * essaiTermine, returning the success flag it carries. The cases cover default values, opening
 * from the bench and the diagram, agreement with balayerVitesse, refused inputs, values read from
 * the Commande window, cancelling and closing during a sweep, exports and their dialog, and
 * playing one point on the port.
 */
#include "commun/faux_dorsal.h"
#include "fenetres/banc/banc_simule.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "fenetres/vitesse/fenetre_vitesse.h"
#include "images/courbe_vitesse.h"
#include "texte/enregistrement.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace moteur;

namespace {

// The window with its messages and questions noted instead of shown.
class FenetreNotee : public FenetreVitesse
{
public:
    using FenetreVitesse::FenetreVitesse;
    // One entry per signalerErreur call, in order; cases check both count and text.
    QStringList messages;
    // Answer given to every confirmerRemplacement; true by default, so exports overwrite.
    bool remplacer = true;

protected:
    void signalerErreur(const QString &message) override { messages << message; }
    bool confirmerRemplacement(const QString &) override { return remplacer; }
};

// A failed QVERIFY2 here returns only from this helper; Qt Test records the failure and the
// calling case goes on.
void saisir(QWidget &f, const char *nom, const QString &texte)
{
    auto *c = f.findChild<QLineEdit *>(QLatin1String(nom));
    QVERIFY2(c, nom);
    c->setText(texte);
}

// A sweep short enough for a test: 2 s to 1 s, two points, one cycle.
void petitEssai(QWidget &f)
{
    // Periods in milliseconds, per the comment above: 2000 is 2 s, 1000 is 1 s.
    saisir(f, "periodeLongue", QStringLiteral("2000"));
    saisir(f, "periodeCourte", QStringLiteral("1000"));
    saisir(f, "points", QStringLiteral("2"));
    saisir(f, "cycles", QStringLiteral("1"));
    saisir(f, "rampeDepart", QStringLiteral("2000"));
    saisir(f, "rampePas", QStringLiteral("2"));
}

// A sweep that lasts seconds: cancelled long before its end.
void longEssai(QWidget &f)
{
    // 9000 ms down to 1 ms over 1000 points and 20 cycles: long enough to be cancelled mid-sweep.
    saisir(f, "periodeLongue", QStringLiteral("9000"));
    saisir(f, "periodeCourte", QStringLiteral("1"));
    saisir(f, "points", QStringLiteral("1000"));
    saisir(f, "cycles", QStringLiteral("20"));
}

// The spy exists before lancerEssai, so an end signalled at once is still caught. Returns false
// when the start is refused, when no end comes within 60 s, or when the end reports failure.
bool essayer(FenetreVitesse &f)
{
    QSignalSpy fin(&f, &FenetreVitesse::essaiTermine);
    if (!f.lancerEssai())
        return false;
    if (!fin.wait(60000))
        return false;
    // First argument of the first emission: the sweep's success flag.
    return fin.constFirst().constFirst().toBool();
}

} // namespace

class TestFenetreVitesse : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlesParDefaut();
    void ouvertureDepuisLesVues();
    void essaiCommeLeModele();
    void mauvaisesValeurs_data();
    void mauvaisesValeurs();
    void valeursDeLaFenetreCommande();
    void annulerGardeLesCourbes();
    void fermerAnnuleEtAttend();
    void exports_data();
    void exports();
    void exportNonRemplaceOuImpossible();
    void dialogueExport();
    void jouerSurLeBanc_data();
    void jouerSurLeBanc();
    void pointTropCourtPourLeBanc();

private:
    // Non-owning pointer to the back end installed by init; valid from init until cleanup.
    FauxDorsal *dorsal = nullptr;
};

void TestFenetreVitesse::initTestCase()
{
    appliquerApparence();
    // A French default locale: fields like "12,5" parse with a decimal comma, and messages and CSV
    // text follow it.
    QLocale::setDefault(QLocale(QLocale::French));
}

void TestFenetreVitesse::init()
{
    auto d = std::make_unique<FauxDorsal>();
    dorsal = d.get();
    installerDorsal(std::move(d));
}

void TestFenetreVitesse::cleanup()
{
    installerDorsal(nullptr);
    dorsal = nullptr;
}

void TestFenetreVitesse::controlesParDefaut()
{
    // An empty SequenceFenetre: no sequence values to read, which only the fourth mode needs.
    FenetreNotee f(FenetreVitesse::SequenceFenetre{});
    QCOMPARE(f.windowTitle(), QStringLiteral("Essai de vitesse"));
    const QList<QPair<const char *, QString>> valeurs = {{"periodeLongue", "200"}, {"periodeCourte", "5"},
                                                         {"points", "60"},         {"cycles", "5"},
                                                         {"rampeDepart", "100"},   {"rampePas", "20"}};
    for (const auto &[nom, valeur] : valeurs) {
        auto *c = f.findChild<QLineEdit *>(QLatin1String(nom));
        QVERIFY2(c, nom);
        QCOMPARE(c->text(), valeur);
    }
    // Four modes; the cases use index 2 as half-step and index 3 as reading the Commande window's
    // values.
    QCOMPARE(f.findChild<QComboBox *>(QStringLiteral("mode"))->count(), 4);
    // Nothing to play or export before a sweep.
    QVERIFY(!f.findChild<QPushButton *>(QStringLiteral("jouer"))->isEnabled());
    QVERIFY(!f.findChild<QPushButton *>(QStringLiteral("exporter"))->isEnabled());
    QVERIFY(!f.findChild<QPushButton *>(QStringLiteral("annuler"))->isEnabled());
}

// A button in the bench view and one in the diagram; one window, brought
// back, whose last mode reads the sequence window's values.
void TestFenetreVitesse::ouvertureDepuisLesVues()
{
    // The bench's unfocusable button, lying inside the bench, opens the window through
    // Form1::ouvrirEssaiVitesse. The diagram's button brings the same window back from minimised.
    // With no sequence window ever opened, the last mode is refused.
    Form1 form1;
    BancSimule banc(journalEcritures());
    QObject::connect(&banc, &BancSimule::essaiVitesseDemande, &form1, &Form1::ouvrirEssaiVitesse);
    auto *duBanc = banc.findChild<QPushButton *>(QStringLiteral("essaiVitesse"));
    QVERIFY(duBanc);
    QCOMPARE(duBanc->focusPolicy(), Qt::NoFocus);
    QVERIFY(QRect(QPoint(0, 0), banc.size()).contains(duBanc->geometry()));
    duBanc->click();
    FenetreVitesse *f = form1.essaiVitesse();
    QVERIFY(f);
    QVERIFY(f->isVisible());

    form1.ouvrirChronogramme();
    f->showMinimized();
    auto *duChronogramme = form1.chronogramme()->findChild<QPushButton *>(QStringLiteral("essaiVitesse"));
    QVERIFY(duChronogramme);
    duChronogramme->click();
    QCOMPARE(form1.essaiVitesse(), f);
    QVERIFY(!f->isMinimized());

    // The sequence window never opened: no values to read.
    f->findChild<QComboBox *>(QStringLiteral("mode"))->setCurrentIndex(3);
    QString message;
    QTimer fermeture;
    // The real FenetreVitesse shows a message box here: a 10 ms timer accepts any modal box and
    // keeps its text, else lancerEssai would stay blocked in the box.
    QObject::connect(&fermeture, &QTimer::timeout, [&] {
        if (auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            message = boite->text();
            boite->accept();
        }
    });
    fermeture.start(10);
    QVERIFY(!f->lancerEssai());
    QVERIFY(message.contains(QStringLiteral("« Commande automatique »")));
    QVERIFY(!f->essaiEnCours());
}

// The curves shown are the model's sweep of the values typed, in French.
void TestFenetreVitesse::essaiCommeLeModele()
{
    // Mode index 2 is compared with balayerVitesse on DemiPas, with milliseconds turned into
    // seconds: 150 gives 0.150, "12,5" gives 0.0125, a ramp start of 120 gives 0.120 with a step
    // of 8.
    FenetreNotee f(FenetreVitesse::SequenceFenetre{});
    saisir(f, "periodeLongue", QStringLiteral("150"));
    saisir(f, "periodeCourte", QStringLiteral("12,5"));
    saisir(f, "points", QStringLiteral("6"));
    saisir(f, "rampeDepart", QStringLiteral("120"));
    saisir(f, "rampePas", QStringLiteral("8"));
    f.findChild<QComboBox *>(QStringLiteral("mode"))->setCurrentIndex(2);
    QVERIFY(essayer(f));
    QVERIFY(f.messages.isEmpty());

    BalayageVitesse b;
    b.sequence = sequenceDuMode(ModePas::DemiPas);
    b.periodeLongue = 0.150;
    b.periodeCourte = 0.0125;
    b.points = 6;
    b.rampe = {0.120, 8};
    const ResultatBalayage attendu = balayerVitesse(b);
    QCOMPARE(f.resultat().points.size(), attendu.points.size());
    for (std::size_t i = 0; i < attendu.points.size(); ++i) {
        QCOMPARE(f.resultat().points[i].periode, attendu.points[i].periode);
        QCOMPARE(f.resultat().points[i].repos.perdus, attendu.points[i].repos.perdus);
        QCOMPARE(f.resultat().points[i].rampe.perdus, attendu.points[i].rampe.perdus);
    }
    QCOMPARE(f.resultat().pasParTour, 8.0);
    QCOMPARE(f.findChild<QComboBox *>(QStringLiteral("point"))->count(), 6);
    // A finished sweep leaves the progress bar at 100 and enables playing and exporting.
    QCOMPARE(f.findChild<QProgressBar *>(QStringLiteral("progression"))->value(), 100);
    QVERIFY(f.findChild<QPushButton *>(QStringLiteral("jouer"))->isEnabled());
    QVERIFY(f.findChild<QPushButton *>(QStringLiteral("exporter"))->isEnabled());
    QVERIFY(
        f.findChild<QLabel *>(QStringLiteral("resume"))->text().startsWith(QStringLiteral("Limite depuis le repos")));
}

void TestFenetreVitesse::mauvaisesValeurs_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("message");
    QTest::newRow("période non numérique") << "periodeLongue"
                                           << "vite"
                                           << "nombres de millisecondes";
    QTest::newRow("période vide") << "periodeCourte"
                                  << ""
                                  << "nombres de millisecondes";
    QTest::newRow("points non entiers") << "points"
                                        << "2,5"
                                        << "nombres entiers";
    QTest::newRow("un seul point") << "points"
                                   << "1"
                                   << "entre 2 et 1000";
    // 3000 against the 2000 set by petitEssai: the short period above the long one.
    QTest::newRow("plage à l'envers") << "periodeCourte"
                                      << "3000"
                                      << "plus courte doit être inférieure";
    QTest::newRow("période nulle") << "periodeCourte"
                                   << "0"
                                   << "entre 0 (exclu) et 10 s";
    QTest::newRow("aucun cycle") << "cycles"
                                 << "0"
                                 << "au moins 1";
    QTest::newRow("rampe négative") << "rampePas"
                                    << "-3"
                                    << "négatif";
    QTest::newRow("départ de rampe nul") << "rampeDepart"
                                         << "0"
                                         << "départ de la rampe";
}

// Refused with its reason; the curves and the controls stay as they were.
void TestFenetreVitesse::mauvaisesValeurs()
{
    // A valid sweep first, then one bad field. lancerEssai must refuse at once with one message
    // giving the reason, keep the previous result and the typed text, and emit no essaiTermine
    // within 50 ms.
    QFETCH(QString, nom);
    QFETCH(QString, texte);
    QFETCH(QString, message);
    FenetreNotee f(FenetreVitesse::SequenceFenetre{});
    petitEssai(f);
    QVERIFY(essayer(f));
    const std::size_t avant = f.resultat().points.size();
    saisir(f, qPrintable(nom), texte);
    QSignalSpy fin(&f, &FenetreVitesse::essaiTermine);
    QVERIFY(!f.lancerEssai());
    QVERIFY(!f.essaiEnCours());
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages.constFirst().contains(message), qPrintable(f.messages.constFirst()));
    QCOMPARE(f.resultat().points.size(), avant);
    QCOMPARE(f.findChild<QLineEdit *>(nom)->text(), texte);
    QVERIFY(!fin.wait(50));
}

void TestFenetreVitesse::valeursDeLaFenetreCommande()
{
    std::optional<std::vector<std::uint8_t>> valeurs;
    // The callable is read at each click, and captures valeurs by reference, so later assignments
    // are seen.
    FenetreNotee f([&] { return valeurs; });
    petitEssai(f);
    f.findChild<QComboBox *>(QStringLiteral("mode"))->setCurrentIndex(3);
    // Not valid (or never typed): said, nothing run.
    QVERIFY(!f.lancerEssai());
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.constFirst().contains(QStringLiteral("« Commande automatique »")));
    // Read at the click: the values then.
    valeurs = std::vector<std::uint8_t>{12, 3, 4, 2};
    QVERIFY(essayer(f));
    QCOMPARE(f.resultat().pasParTour, 4.0);
    QCOMPARE(f.resultat().points.front().repos.envoyes, std::uint64_t(4));
}

// After a two-point sweep, a long one is cancelled. The end reports false with no message, the
// previous curves stay, and the controls disabled during the sweep come back.
void TestFenetreVitesse::annulerGardeLesCourbes()
{
    FenetreNotee f(FenetreVitesse::SequenceFenetre{});
    petitEssai(f);
    QVERIFY(essayer(f));
    const double premiere = f.resultat().points.front().periode;
    longEssai(f);
    QSignalSpy fin(&f, &FenetreVitesse::essaiTermine);
    QVERIFY(f.lancerEssai());
    QVERIFY(f.essaiEnCours());
    QVERIFY(!f.findChild<QPushButton *>(QStringLiteral("lancer"))->isEnabled());
    QVERIFY(!f.findChild<QLineEdit *>(QStringLiteral("points"))->isEnabled());
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("annuler")), Qt::LeftButton);
    QVERIFY(fin.wait(60000));
    QCOMPARE(fin.constFirst().constFirst().toBool(), false);
    QVERIFY(!f.essaiEnCours());
    QVERIFY(f.messages.isEmpty());
    // The curves of the sweep before.
    QCOMPARE(f.resultat().points.size(), std::size_t(2));
    QCOMPARE(f.resultat().points.front().periode, premiere);
    QVERIFY(f.findChild<QPushButton *>(QStringLiteral("lancer"))->isEnabled());
}

// Closing during a sweep must cancel and join it before close() returns: essaiTermine emitted
// exactly once with false, and nothing after 20 ms. Destroying the window during a second sweep
// must cancel and join as well.
void TestFenetreVitesse::fermerAnnuleEtAttend()
{
    auto f = std::make_unique<FenetreNotee>(FenetreVitesse::SequenceFenetre{});
    f->show();
    longEssai(*f);
    QSignalSpy fin(f.get(), &FenetreVitesse::essaiTermine);
    QVERIFY(f->lancerEssai());
    QVERIFY(f->close());
    // Joined by the close itself: nothing left running, nothing posted after.
    QVERIFY(!f->essaiEnCours());
    QCOMPARE(fin.size(), 1);
    QCOMPARE(fin.constFirst().constFirst().toBool(), false);
    QTest::qWait(20);
    QCOMPARE(fin.size(), 1);
    // Destroyed during a sweep: cancelled and joined as well.
    QVERIFY(f->lancerEssai());
    f.reset();
}

void TestFenetreVitesse::exports_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("debut");
    // Expected starts: the PNG signature, an XML declaration, and the UTF-8 byte order mark
    // followed by the CSV header.
    QTest::newRow("PNG") << int(FormatExport::Png) << QByteArray("\x89PNG");
    QTest::newRow("SVG") << int(FormatExport::Svg) << QByteArray("<?xml");
    QTest::newRow("CSV") << int(FormatExport::Csv) << QByteArray("\xEF\xBB\xBFpériode (ms),");
}

void TestFenetreVitesse::exports()
{
    QFETCH(int, format);
    QFETCH(QByteArray, debut);
    FenetreNotee f(FenetreVitesse::SequenceFenetre{});
    f.resize(700, 450);
    petitEssai(f);
    QVERIFY(essayer(f));
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("essai"));
    // The path has no suffix; the file is then opened at exactly that path.
    QVERIFY(f.exporterVers(chemin, FormatExport(format)));
    QVERIFY(f.messages.isEmpty());
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QByteArray octets = fichier.readAll();
    QVERIFY2(octets.startsWith(debut), octets.left(20).constData());
    if (FormatExport(format) == FormatExport::Csv)
        QCOMPARE(octets, QByteArray::fromStdString(BOM_UTF8 + texteCsvVitesse(f.resultat(), formatCsv(QLocale()))));
    if (FormatExport(format) == FormatExport::Png) {
        QImage image;
        QVERIFY(image.loadFromData(octets, "PNG"));
        QVERIFY(image.width() >= 2 * 360);
    }
    if (FormatExport(format) == FormatExport::Svg)
        QVERIFY(octets.contains("Essai de vitesse"));
}

// With remplacer false, exporting over an existing file fails silently and keeps "ancien". Into a
// folder that does not exist, it fails with one message naming the file.
void TestFenetreVitesse::exportNonRemplaceOuImpossible()
{
    FenetreNotee f(FenetreVitesse::SequenceFenetre{});
    petitEssai(f);
    QVERIFY(essayer(f));
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("garde.csv"));
    {
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write("ancien");
    }
    f.remplacer = false;
    QVERIFY(!f.exporterVers(chemin, FormatExport::Csv));
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(fichier.readAll(), QByteArray("ancien"));
    QVERIFY(f.messages.isEmpty());
    // In a folder that does not exist: said, nothing written.
    QVERIFY(!f.exporterVers(dossier.filePath(QStringLiteral("absent/essai.png")), FormatExport::Png));
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.constFirst().contains(QStringLiteral("essai.png")));
}

// The dialog offers the plot's three formats and gives the file its suffix.
void TestFenetreVitesse::dialogueExport()
{
    FenetreNotee f(FenetreVitesse::SequenceFenetre{});
    petitEssai(f);
    QVERIFY(essayer(f));
    QTemporaryDir dossier;
    QStringList filtres;
    // Runs inside the file dialog's modal loop. It chooses the third filter (CSV) and a name
    // without suffix; the expected essai.csv shows the suffix being added.
    QTimer::singleShot(0, [&] {
        auto *dialogue = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogue);
        filtres = dialogue->nameFilters();
        dialogue->selectNameFilter(filtres.value(2));
        dialogue->selectFile(dossier.filePath(QStringLiteral("essai")));
        QMetaObject::invokeMethod(dialogue, "accept");
    });
    f.findChild<QPushButton *>(QStringLiteral("exporter"))->click();
    QCOMPARE(filtres, (QStringList{QStringLiteral("Image PNG (*.png)"), QStringLiteral("Image vectorielle SVG (*.svg)"),
                                   QStringLiteral("Tableau CSV (*.csv)")}));
    QFile fichier(dossier.filePath(QStringLiteral("essai.csv")));
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(fichier.readAll(),
             QByteArray::fromStdString(BOM_UTF8 + texteCsvVitesse(f.resultat(), formatCsv(QLocale()))));
    QVERIFY(f.messages.isEmpty());
}

void TestFenetreVitesse::jouerSurLeBanc_data()
{
    QTest::addColumn<bool>("parEchap");
    QTest::newRow("Arrêter") << false;
    QTest::newRow("Échap") << true;
}

// The chosen point's period on the port as "Exécuter" plays it, with its
// rules: the hint in the title, only Escape and "Arrêter" act, 0 at the end.
void TestFenetreVitesse::jouerSurLeBanc()
{
    // Point 0 steps every 2 s, so the play lasts until stopped. Its rules: the hint in the title,
    // the "arreter" button shown, new sweeps refused, and either Escape or the button ending it
    // with Arretee and a final 0 on the port.
    QFETCH(bool, parEchap);
    FenetreNotee f(FenetreVitesse::SequenceFenetre{});
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    petitEssai(f);
    QVERIFY(essayer(f));
    f.findChild<QComboBox *>(QStringLiteral("point"))->setCurrentIndex(0); // 2 s a step: lasts until stopped
    QSignalSpy fin(&f.pilote(), &PiloteExecution::terminee);
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("jouer")), Qt::LeftButton);
    QVERIFY(f.jeuEnCours());
    // Waits for exactly one write of 2: the first step, with no other write before it.
    QTRY_COMPARE(dorsal->ecritures(), std::vector<int>{2});
    QVERIFY(f.windowTitle().startsWith(QStringLiteral("Échap pour arrêter")));
    auto *arreter = f.findChild<QPushButton *>(QStringLiteral("arreter"));
    QVERIFY(arreter->isVisible());
    // Input refused: no new sweep, the values stay.
    QVERIFY(!f.lancerEssai());
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("lancer")), Qt::LeftButton);
    QVERIFY(!f.essaiEnCours());
    if (parEchap)
        QTest::keyClick(&f, Qt::Key_Escape);
    else
        QTest::mouseClick(arreter, Qt::LeftButton);
    QVERIFY(fin.wait(5000));
    QCOMPARE(fin.constFirst().constFirst().value<FinSequence>(), FinSequence::Arretee);
    QCOMPARE(dorsal->ecritures(), (std::vector<int>{2, 0}));
    QVERIFY(!arreter->isVisible());
    QCOMPARE(f.windowTitle(), QStringLiteral("Essai de vitesse"));
}

// A sweep from 2 ms to 0.4 ms on two points; playing point 1, at 0.4 ms, is refused with a message
// requiring 1 ms, and nothing is written to the port.
void TestFenetreVitesse::pointTropCourtPourLeBanc()
{
    FenetreNotee f(FenetreVitesse::SequenceFenetre{});
    saisir(f, "periodeLongue", QStringLiteral("2"));
    saisir(f, "periodeCourte", QStringLiteral("0,4"));
    saisir(f, "points", QStringLiteral("2"));
    QVERIFY(essayer(f));
    f.findChild<QComboBox *>(QStringLiteral("point"))->setCurrentIndex(1);
    QVERIFY(!f.jouerPoint());
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.constFirst().contains(QStringLiteral("1 ms au moins")));
    QVERIFY(dorsal->ecritures().empty());
}

QTEST_MAIN(TestFenetreVitesse)
#include "test_fenetre_vitesse.moc"
