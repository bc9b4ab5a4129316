/*
 * Qt Test suite for the guide window. It checks that every page renders with its pictures, and
 * that F1 or "?" opens the page for the window they were pressed in. It checks that action links
 * fill the sequence window or write or print a worksheet, that those actions wait while a run goes
 * on but reading does not, and that the guide is placed clear of the other windows. Before each
 * test, init installs a fresh FauxDorsal and keeps a raw pointer to it in `dorsal`, and its record
 * of writes shows whether anything reached the port. GuideEssai answers the guide's dialogs from
 * plain fields.
 */
#include "commun/faux_dorsal.h"
#include "fenetres/banc/banc_simule.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/commande/commande.h"
#include "fenetres/dispositif/dispositif.h"
#include "fenetres/commun.h"
#include "fenetres/disposition.h"
#include "fenetres/form1/form1.h"
#include "fenetres/guide/guide.h"
#include "modele/modes_pas.h"
#include "port/port.h"
#include "texte/pages_guide.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using namespace moteur;

namespace {

// Set by init and cleared by cleanup; ownership goes to installerDorsal, so it is only valid
// inside a test function.
FauxDorsal *dorsal = nullptr;

QString texte(QWidget &fenetre, const QString &nom)
{
    auto *t = fenetre.findChild<QLineEdit *>(nom);
    // A missing box gives "(absent)", so a wrong name fails the comparison with a readable value
    // instead of dereferencing null.
    return t ? t->text() : QStringLiteral("(absent)");
}

// The guide with its dialogs answered by the test.
class GuideEssai : public Guide
{
public:
    // What the file dialog "returns"; a test sets it before following a worksheet link.
    QString fichier;
    // Answer to the replace prompt; false keeps the existing file.
    bool remplacer = false;
    // Messages that would have been shown, in order.
    QStringList erreurs;
    // Counts print requests; nothing is printed.
    int impressions = 0;

protected:
    // Each override answers at once from the fields above, so no modal dialog stops the test.
    QString demanderFichierFiche(bool) override { return fichier; }
    bool confirmerRemplacement(const QString &) override { return remplacer; }
    void signalerErreur(const QString &message) override { erreurs << message; }
    void imprimerFiche(bool) override { ++impressions; }
};

void activer(QWidget *fenetre)
{
    fenetre->show();
    // Key clicks go to the window under test, so it must be active before F1 is sent.
    QApplication::setActiveWindow(fenetre);
    QVERIFY(QTest::qWaitForWindowActive(fenetre));
}

} // namespace

class TestGuide : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesEtImages_data();
    void pagesEtImages();
    void f1DansChaqueFenetre_data();
    void f1DansChaqueFenetre();
    void actionsRefuseesPendantUneExecution();
    void remplirLaSequence_data();
    void remplirLaSequence();
    void pendantUneExecution();
    void liensHorsDuGuideIgnores();
    void ficheEnregistree();
    void ficheRefuseeSansRienEcrire();
    void placement_data();
    void placement();
};

void TestGuide::initTestCase()
{
    // Done once, before any test builds a window.
    appliquerApparence();
}

void TestGuide::init()
{
    // A new back end for every test, so each one's record of writes starts fresh; the raw pointer
    // is taken before ownership moves.
    auto d = std::make_unique<FauxDorsal>();
    dorsal = d.get();
    installerDorsal(std::move(d));
}

void TestGuide::cleanup()
{
    // The pointer is cleared along with the installed back end so no later code reads a stale one.
    installerDorsal(nullptr);
    dorsal = nullptr;
}

void TestGuide::pagesEtImages_data()
{
    QTest::addColumn<QString>("fichier");
    // One row per page that pagesGuide lists, named after its file.
    for (const PageGuide &page : pagesGuide())
        QTest::newRow(qPrintable(page.fichier)) << page.fichier;
}

// Each page shows in the window with its title and every picture it names,
// at its logical size whatever the screen's ratio.
void TestGuide::pagesEtImages()
{
    QFETCH(QString, fichier);
    Guide guide;
    guide.afficherPage(fichier);
    QCOMPARE(guide.pageCourante(), adressePage(fichier));
    QTextDocument *document = guide.navigateur()->document();
    // Over 200 characters and no "{{" left, so the page has text and every placeholder was filled
    // in.
    QVERIFY(document->toPlainText().size() > 200);
    QVERIFY(!document->toPlainText().contains(QStringLiteral("{{")));
    // Walks every fragment of every block; only image fragments are checked, each by loading its
    // name through the browser itself.
    for (QTextBlock bloc = document->begin(); bloc.isValid(); bloc = bloc.next()) {
        for (auto it = bloc.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString nom = format.toImageFormat().name();
            const QVariant image = guide.navigateur()->loadResource(QTextDocument::ImageResource, QUrl(nom));
            QVERIFY2(image.canConvert<QImage>() && !image.value<QImage>().isNull(), qPrintable(nom));
            const QImage i = image.value<QImage>();
            // The picture's pixel ratio must equal the window's, which is what makes it draw at
            // its logical size.
            QCOMPARE(i.devicePixelRatio(), guide.devicePixelRatioF());
        }
    }
}

void TestGuide::f1DansChaqueFenetre_data()
{
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<bool>("bouton"); // "?" rather than F1
    QTest::addColumn<QString>("page");
    // Three windows get an F1 row and a "?" row each, and the device window an F1 row only: seven
    // rows in all.
    for (bool bouton : {false, true}) {
        const char *par = bouton ? ", ?" : ", F1";
        QTest::addRow("principale%s", par) << "Form1" << bouton << "sommaire.html";
        QTest::addRow("séquence%s", par) << "Commande" << bouton << "pas.html";
        QTest::addRow("chronogramme%s", par) << "Chronogramme" << bouton << "observer.html";
    }
    QTest::newRow("dispositif, F1") << "Dispositif" << false << "sommaire.html";
}

// F1 in any window, and "?" where there is one, open the guide at the page
// about that window; nothing reaches the port.
void TestGuide::f1DansChaqueFenetre()
{
    QFETCH(QString, fenetre);
    QFETCH(bool, bouton);
    QFETCH(QString, page);
    Form1 form1;
    activer(&form1);
    QWidget *w = &form1;
    // The sequence and device windows open through the main window's buttons, the timing diagram
    // through its method.
    if (fenetre == QLatin1String("Commande")) {
        form1.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        w = form1.commande();
    } else if (fenetre == QLatin1String("Chronogramme")) {
        form1.ouvrirChronogramme();
        w = form1.chronogramme();
    } else if (fenetre == QLatin1String("Dispositif")) {
        form1.findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        w = form1.dispositif();
    }
    // The target window is activated again, as opening it may not leave it active.
    activer(w);
    if (bouton)
        w->findChild<QPushButton *>(QStringLiteral("aide"))->click();
    else
        QTest::keyClick(w, Qt::Key_F1);
    // The guide is checked for null before use, since only a help request is expected to create
    // it.
    QVERIFY(form1.guide() && form1.guide()->isVisible());
    QCOMPARE(form1.guide()->windowTitle(), QStringLiteral("Guide — Moteur pas à pas"));
    QCOMPARE(form1.guide()->pageCourante(), adressePage(page));
    // The record must still be the lone initial 0, so opening help wrote nothing.
    QCOMPARE(dorsal->ecritures(), std::vector<int>{0});
}

void TestGuide::remplirLaSequence_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<bool>("demiPas");
    QTest::addColumn<QStringList>("valeurs");
    // The values the guide gives, checked against the README's.
    QTest::newRow("une phase") << "une-phase" << false << QStringList{"2", "4", "3", "12"};
    // Rows are the guide's key, whether the half-step option is on, and the step values in order.
    QTest::newRow("deux phases") << "deux-phases" << false << QStringList{"6", "7", "15", "14"};
    // Half-step has eight values, so it fills every box.
    QTest::newRow("demi-pas") << "demi-pas" << true << QStringList{"2", "6", "4", "7", "3", "15", "12", "14"};
}

// "Remplir la séquence" opens the sequence window with the mode, its values,
// its delay and cycles; nothing is written until "Exécuter", which plays them.
void TestGuide::remplirLaSequence()
{
    QFETCH(QString, cle);
    QFETCH(bool, demiPas);
    QFETCH(QStringList, valeurs);
    // The mode's delay and cycle count are what boxes Text2 and Text3 must show.
    const ModeLecon *mode = modeLecon(cle.toStdString());
    QVERIFY(mode);

    Form1 form1;
    form1.show();
    form1.ouvrirGuide(cle + QStringLiteral(".html"));
    // Something typed before is replaced.
    form1.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    // A 9 left in box 7 must be overwritten: for one phase, box 7 reads "0" and is hidden.
    form1.commande()->findChild<QLineEdit *>(QStringLiteral("Text1_7"))->setText(QStringLiteral("9"));
    form1.guide()->suivreLien(QUrl(QStringLiteral("action:remplir/") + cle));

    Commande *commande = form1.commande();
    QVERIFY(commande && commande->isVisible());
    QCOMPARE(commande->findChild<QRadioButton *>(QStringLiteral("Option1_1"))->isChecked(), demiPas);
    // Boxes past the mode's values read "0" and are hidden; for one phase that is boxes 4 to 7.
    for (int n = 0; n < 8; ++n) {
        const QString attendu = n < valeurs.size() ? valeurs[n] : QStringLiteral("0");
        QCOMPARE(texte(*commande, nomIndice("Text1", n)), attendu);
        QCOMPARE(commande->findChild<QLineEdit *>(nomIndice("Text1", n))->isVisible(), n < valeurs.size());
    }
    QCOMPARE(texte(*commande, QStringLiteral("Text2")), QString::number(mode->delaiMs));
    QCOMPARE(texte(*commande, QStringLiteral("Text3")), QString::number(mode->cycles));
    QCOMPARE(dorsal->ecritures(), std::vector<int>{0});

    // One quick cycle: the values, the first again, then 0.
    commande->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("0"));
    commande->findChild<QLineEdit *>(QStringLiteral("Text3"))->setText(QStringLiteral("1"));
    QSignalSpy fin(commande, &Commande::executionTerminee);
    commande->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    // The run may end during the click, so the count is checked before waiting.
    QVERIFY(fin.count() == 1 || fin.wait());
    // For one phase the trace is 0, 2, 4, 3, 12, then 2 again, then 0.
    std::vector<int> attendu{0};
    for (const QString &v : valeurs)
        attendu.push_back(v.toInt());
    attendu.push_back(valeurs.first().toInt());
    attendu.push_back(0);
    QCOMPARE(dorsal->ecritures(), attendu);
}

// During a run: F1, "?" and the guide's buttons and actions are refused,
// the page still scrolls, and Escape stops the run.
void TestGuide::pendantUneExecution()
{
    Form1 form1;
    activer(&form1);
    form1.ouvrirGuide(QStringLiteral("messages.html"));
    Guide *guide = form1.guide();
    // Only 200 pixels high, so messages.html overflows and the scroll bar gets a range.
    guide->resize(guide->width(), 200); // room to scroll
    form1.remplirSequence(QStringLiteral("une-phase"));
    Commande *commande = form1.commande();
    activer(commande);
    // Closed before the run, so a refused F1 or "?" shows up as the guide staying hidden.
    form1.guide()->close();
    QSignalSpy fin(commande, &Commande::executionTerminee);
    commande->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QVERIFY(commande->executionEnCours());

    QTest::keyClick(commande, Qt::Key_F1);
    QVERIFY(!guide->isVisible());
    // The main window's "?" is refused the same way.
    QTest::mouseClick(form1.findChild<QPushButton *>(QStringLiteral("aide")), Qt::LeftButton);
    QVERIFY(!guide->isVisible());

    // Opened before the run (as a user may have it open): read, not acted on.
    guide->show();
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    const QUrl page = guide->pageCourante();
    // The contents button is refused: the page does not change.
    QTest::mouseClick(guide->findChild<QPushButton *>(QStringLiteral("sommaire")), Qt::LeftButton);
    QCOMPARE(guide->pageCourante(), page);
    QScrollBar *barre = guide->navigateur()->verticalScrollBar();
    QVERIFY(barre->maximum() > 0);
    QWidget *vue = guide->navigateur()->viewport();
    // One wheel notch down, sent straight to the viewport; the bar must still move.
    QWheelEvent molette(QPointF(50, 50), vue->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vue, &molette);
    QVERIFY(barre->value() > 0);
    // Both the main window's call and the guide's link are refused. Box 1 keeps one phase's 4,
    // where half-step would have put 6.
    form1.remplirSequence(QStringLiteral("demi-pas"));
    guide->suivreLien(QUrl(QStringLiteral("action:remplir/demi-pas")));
    QCOMPARE(texte(*commande, QStringLiteral("Text1_0")), QStringLiteral("2"));
    QCOMPARE(texte(*commande, QStringLiteral("Text1_1")), QStringLiteral("4"));

    QTest::keyClick(commande, Qt::Key_Escape);
    QVERIFY(fin.count() == 1 || fin.wait());
    // Escape ends the run as stopped, and the last byte written is 0.
    QCOMPARE(commande->derniereFin(), FinSequence::Arretee);
    QCOMPARE(dorsal->ecritures().back(), 0);

    // After the run, the same input acts again.
    activer(commande);
    // F1 from the sequence window works again and lands on its page.
    QTest::keyClick(commande, Qt::Key_F1);
    QCOMPARE(guide->pageCourante(), adressePage(QStringLiteral("pas.html")));
}

// Whatever starts a run, the worksheet's and the sequence's links wait for
// its end.
void TestGuide::actionsRefuseesPendantUneExecution()
{
    QTemporaryDir dossier;
    GuideEssai guide;
    guide.fichier = dossier.filePath(QStringLiteral("fiche.pdf"));
    QSignalSpy remplir(&guide, &Guide::remplirDemande);
    QWidget fenetre;
    // A run started with no main window, so the refusal depends on a run being under way and not
    // on where it came from.
    PiloteExecution pilote(&fenetre);
    QSignalSpy fin(&pilote, &PiloteExecution::terminee);
    // The run must still be going while the links below are followed.
    QVERIFY(pilote.demarrer(PlanSequence{{2, 4}, 1000, std::chrono::milliseconds(1000)}));
    for (const char *lien : {"action:fiche-pdf/eleve", "action:fiche-imprimer/corrigee", "action:remplir/une-phase"})
        guide.suivreLien(QUrl(QString::fromLatin1(lien)));
    // A plain page link is still followed during the run.
    guide.suivreLien(QUrl(QStringLiteral("pas.html")));
    pilote.arreter();
    QVERIFY(fin.count() == 1 || fin.wait());
    // No file written, no print, no fill requested.
    QVERIFY(!QFileInfo::exists(guide.fichier));
    QCOMPARE(guide.impressions, 0);
    QCOMPARE(remplir.count(), 0);
    // Reading goes on: a page's link is followed.
    QCOMPARE(guide.pageCourante(), adressePage(QStringLiteral("pas.html")));
    // Once the run has ended, the same link writes the file.
    guide.suivreLien(QUrl(QStringLiteral("action:fiche-pdf/eleve")));
    QVERIFY(QFileInfo::exists(guide.fichier));
}

// Links lead to the guide's own pages only; an unknown action does nothing.
void TestGuide::liensHorsDuGuideIgnores()
{
    GuideEssai guide;
    // Each refused link must leave this starting page in place.
    const QUrl depart = guide.pageCourante();
    QSignalSpy remplir(&guide, &Guide::remplirDemande);
    // A web address, a local file, a missing page, an unknown fill key, an unknown action and an
    // unknown worksheet kind.
    for (const char *lien : {"https://exemple.fr/", "file:///etc/passwd", "absente.html", "action:remplir/quart",
                             "action:effacer/tout", "action:fiche-pdf/autre"}) {
        guide.suivreLien(QUrl(QString::fromLatin1(lien)));
        QCOMPARE(guide.pageCourante(), depart);
    }
    QCOMPARE(remplir.count(), 0);
    QCOMPARE(guide.impressions, 0);
    // A known page and a known print action still work afterwards, so the guide is not simply
    // inert.
    guide.suivreLien(QUrl(QStringLiteral("banc.html")));
    QCOMPARE(guide.pageCourante(), adressePage(QStringLiteral("banc.html")));
    guide.suivreLien(QUrl(QStringLiteral("action:fiche-imprimer/eleve")));
    QCOMPARE(guide.impressions, 1);
}

// The worksheet's link writes a PDF; an existing file is replaced only once
// the user agrees.
void TestGuide::ficheEnregistree()
{
    QTemporaryDir dossier;
    GuideEssai guide;
    guide.fichier = dossier.filePath(QStringLiteral("fiche.pdf"));
    guide.suivreLien(QUrl(QStringLiteral("action:fiche-pdf/eleve")));
    QVERIFY2(guide.erreurs.isEmpty(), qPrintable(guide.erreurs.join('\n')));
    QFile pdf(guide.fichier);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The file must start with a PDF header.
    QVERIFY(pdf.readAll().startsWith("%PDF-"));
    pdf.close();

    // Cut to 3 bytes as a marker. After a refusal it is still 3 bytes; after agreement it is
    // rewritten at over 1000.
    QVERIFY(QFile::resize(guide.fichier, 3));
    guide.remplacer = false;
    guide.suivreLien(QUrl(QStringLiteral("action:fiche-pdf/corrigee")));
    QCOMPARE(QFileInfo(guide.fichier).size(), 3);
    guide.remplacer = true;
    guide.suivreLien(QUrl(QStringLiteral("action:fiche-pdf/corrigee")));
    QVERIFY(QFileInfo(guide.fichier).size() > 1000);
}

// A file that cannot be written is said, and nothing is left behind.
void TestGuide::ficheRefuseeSansRienEcrire()
{
    QTemporaryDir dossier;
    GuideEssai guide;
    // The folder in this path does not exist, so writing must fail.
    const QString absent = dossier.filePath(QStringLiteral("absent/fiche.pdf"));
    QVERIFY(!guide.enregistrerFiche(false, absent));
    QCOMPARE(guide.erreurs.size(), 1);
    QVERIFY(guide.erreurs[0].contains(QStringLiteral("fiche.pdf")));
    QVERIFY(!QFileInfo::exists(absent));
    // The folder's own path is not a writable file either; a second error follows.
    QVERIFY(!guide.enregistrerFiche(false, dossier.path()));
    QCOMPARE(guide.erreurs.size(), 2);
    // The temporary folder stays empty, so no partial file was left behind.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestGuide::placement_data()
{
    // Screen size, whether the bench view is shown, and whether the guide must get its full size.
    QTest::addColumn<QSize>("ecran");
    QTest::addColumn<bool>("bancVisible");
    QTest::addColumn<bool>("pleineTaille");
    // The main window and the bench view where the start puts them; on
    // small screens the guide may find no room, then the window manager
    // places it.
    QTest::newRow("800x600") << QSize(800, 600) << false << false;
    QTest::newRow("1024x768") << QSize(1024, 768) << true << false;
    QTest::newRow("1280x1024") << QSize(1280, 1024) << true << false;
    QTest::newRow("1366x768") << QSize(1366, 768) << true << false;
    QTest::newRow("1600x900") << QSize(1600, 900) << true << false;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << true << true;
    QTest::newRow("1920x1080 sans banc") << QSize(1920, 1080) << false << true;
}

// Where there is room the guide covers neither the main window nor the bench
// view, and stays on the screen, no smaller than its least size.
void TestGuide::placement()
{
    QFETCH(QSize, ecran);
    QFETCH(bool, bancVisible);
    QFETCH(bool, pleineTaille);
    const QRect surface(QPoint(0, 0), ecran);
    const QRect principale = Form1::zoneClient();
    const QSize tailleBanc(BancSimule::LARGEUR, BancSimule::HAUTEUR);
    // The bench view is placed clear of the main window, or left as an invalid rectangle when
    // hidden.
    const QRect banc = bancVisible ? placerSansCouvrir(surface, {principale}, {tailleBanc, tailleBanc * 0.6, true})
                                   : QRect();
    // An invalid rectangle means the guide found no room.
    const QRect guide = placeGuide(surface, principale, banc, Guide::tailleClient(), Guide::ECHELLE_MIN);
    if (pleineTaille)
        QCOMPARE(guide.size(), Guide::tailleClient());
    // When the guide found no room, the window manager places it and nothing more is checked.
    if (!guide.isValid())
        return;
    QVERIFY(surface.contains(guide));
    // The width may shrink, but not below the full width times ECHELLE_MIN.
    QVERIFY(guide.width() >= int(Guide::tailleClient().width() * Guide::ECHELLE_MIN));
    // The main window, the guide and, when shown, the bench view must not overlap one another.
    std::vector<QRect> zones{principale, guide};
    if (banc.isValid())
        zones.push_back(banc);
    QVERIFY(!chevauchement(zones));
}

// Builds the application and runs every slot above in order, with init and cleanup around each.
QTEST_MAIN(TestGuide)
#include "test_guide.moc"
